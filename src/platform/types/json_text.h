// Reading JSON text from files and scripts that anyone may have written: nesting is bounded
// before the parser sees the text (a deep value would exhaust the stack of every routine that
// walks it), and every parser failure, a number out of range included, is a ConversionError
// with the parser's place in the text.
#pragma once
#include <string_view>

#include "types/codec.h"

namespace carpark {

inline constexpr int kMaxJsonNesting = 128;  // arrays and objects inside each other

json parseJsonText(std::string_view text);

}  // namespace carpark
