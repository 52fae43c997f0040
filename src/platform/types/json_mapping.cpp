/*
 * Writes an object's fields as JSON and overwrites them from JSON text, with component versions
 * that supply the type's field table and the component's address. A ConversionError from parsing
 * or preparing leaves as a MappingError.
 */
#include "types/json_mapping.h"

#include <algorithm>
#include <cctype>

#include "types/json_text.h"

namespace carpark {

json fieldsToJson(const std::vector<FieldInfo>& fields, const void* owner) {
    return writeFields(fields, owner);
}

void overwriteFieldsFromJson(const std::vector<FieldInfo>& fields, void* owner,
                             std::string_view text) {
    // An empty text passes this test too, so it changes nothing instead of failing in the parser.
    if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }))
        return;
    json doc;
    try {
        doc = parseJsonText(text);
    } catch (const ConversionError& e) {
        throw MappingError(e.what());
    }
    std::function<void(void*)> assign;
    try {
        // prepareFields is not given the owner, so a value refused here leaves the owner's fields
        // untouched.
        assign = prepareFields(fields, doc);
    } catch (const ConversionError& e) {
        throw MappingError(e.what());
    }
    assign(owner);
}

json toJson(const Component& component) {
    return fieldsToJson(component.type().fields, &component);
}

void overwriteFromJson(Component& component, std::string_view text) {
    overwriteFieldsFromJson(component.type().fields, &component, text);
}

}  // namespace carpark
