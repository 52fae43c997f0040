// Checks a JSON document against a component type's field table, as the JSON object mapping
// would read it, so a document can be checked before it goes on a server. The text is read by
// the mapping's own reader (types/json_text.h), so the verdict is the game's. Errors are what
// the mapping refuses: a text that is not JSON or breaks the reader's limits (with its line and
// column), a top level that is not an object, a value of the wrong type or an enumeration value
// out of range. A blank document is a warning: the game changes nothing. Warnings are
// what it ignores: keys that match no field, at the top or inside records, and keys of fields
// never read from a document (class-wide, pictures, scene references).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/type_registry.h"

namespace carpark {

struct DocumentFinding {
    bool error = false;
    std::string message;  // "line L, column C: ..." for JSON errors, else "KEY: ..."
};

std::vector<DocumentFinding> checkDocument(const ComponentType& type, std::string_view text);

}  // namespace carpark
