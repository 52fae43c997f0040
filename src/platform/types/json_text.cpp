#include "types/json_text.h"

namespace carpark {

namespace {
// Valid JSON has brackets only as structure or inside strings, so counting them outside
// strings gives its exact depth; an invalid text fails in the parser anyway.
void checkNesting(std::string_view text) {
    int depth = 0, line = 1;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') ++line;
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonNesting)
                throw ConversionError("line " + std::to_string(line) +
                                      ": values nested more than " +
                                      std::to_string(kMaxJsonNesting) + " deep");
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}
}  // namespace

json parseJsonText(std::string_view text) {
    checkNesting(text);
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        throw ConversionError(std::string("not valid JSON: ") + e.what());
    }
}

}  // namespace carpark
