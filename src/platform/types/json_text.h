// Reading JSON text from files, scripts and servers that anyone may have written, by one set of
// rules for every reader: nesting is bounded before the parser sees the text (a deep value would
// exhaust the stack of every routine that walks it), a NUL byte is refused (the parser would
// take it for the end and accept what came before), and every failure, a number out of range
// included, is a ConversionError that gives the place in the text and at most a short excerpt
// of what stood there.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "types/codec.h"

namespace carpark {

inline constexpr int kMaxJsonNesting = 128;                              // arrays and objects
inline constexpr std::size_t kMaxDocumentBytes = std::size_t{16} << 20;  // a remote document

// Messages: "not valid JSON: line L, column C: ...", "line L: values nested more than 128 deep".
json parseJsonText(std::string_view text);

// A remote configuration document, read by the rules above and at most kMaxDocumentBytes long.
// A blank text is no document: it changes nothing. Read once (on a download's own thread, say)
// and applied later by the JSON object mapping, which can tell by the text that it is the same.
struct JsonDocument {
    std::string text;
    std::optional<json> value;  // none for a blank text, and when refused
    std::string error;          // why the text is refused; empty when it is not
};
std::shared_ptr<const JsonDocument> readJsonDocument(std::string text);

// At most a few dozen characters of `text`, "…" marking what was cut.
std::string excerpt(std::string_view text);

}  // namespace carpark
