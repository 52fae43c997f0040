#include "types/json_text.h"

#include <algorithm>
#include <cctype>

namespace carpark {

namespace {
constexpr std::size_t kExcerptBytes = 60;

std::string placeOf(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const auto line = 1 + std::count(before.begin(), before.end(), '\n');
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t column =
        offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

[[noreturn]] void notJson(std::string_view text, std::size_t offset, std::string_view why) {
    throw ConversionError("not valid JSON: " + placeOf(text, offset) + ": " + std::string(why));
}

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

// The library's own tree builder, told to say where it failed instead of throwing without a
// place (as it does for a number out of range).
class TreeBuilder : public nlohmann::detail::json_sax_dom_parser<json> {
public:
    explicit TreeBuilder(json& value) : json_sax_dom_parser(value, false) {}
    // The place is the last byte read, as the library counts it.
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) {
        failedAt = position > 0 ? position - 1 : 0;
        why = e.what();
        return false;
    }
    std::size_t failedAt = 0;
    std::string why;
};

// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ...; last
// read: 'TOKEN'" without the library's prefixes, which repeat the place, and with an excerpt of
// the token, which may be a whole string of megabytes.
std::string parserMessage(std::string what) {
    if (what.starts_with("[json.exception.")) what.erase(0, what.find("] ") + 2);
    if (what.starts_with("parse error") && what.find(": ") != std::string::npos)
        what.erase(0, what.find(": ") + 2);
    const std::size_t open = what.find('\''), close = what.rfind('\'');
    if (open == std::string::npos || close <= open) return what;
    return what.substr(0, open + 1) +
           excerpt(std::string_view(what).substr(open + 1, close - open - 1)) + what.substr(close);
}
}  // namespace

std::string excerpt(std::string_view text) {
    if (text.size() <= kExcerptBytes) return std::string(text);
    std::size_t cut = kExcerptBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "…";
}

json parseJsonText(std::string_view text) {
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        notJson(text, nul, "a NUL byte");
    checkNesting(text);
    json value;
    TreeBuilder builder(value);
    if (!json::sax_parse(text.begin(), text.end(), &builder))
        notJson(text, builder.failedAt, parserMessage(builder.why));
    return value;
}

std::shared_ptr<const JsonDocument> readJsonDocument(std::string text) {
    auto document = std::make_shared<JsonDocument>();
    document->text = std::move(text);
    const std::string& t = document->text;
    if (t.size() > kMaxDocumentBytes) {
        document->error = "larger than the limit of " + std::to_string(kMaxDocumentBytes >> 20) +
                          " MiB for a document";
    } else if (!std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isspace(c); })) {
        try {
            document->value = parseJsonText(t);
        } catch (const ConversionError& e) {
            document->error = e.what();
        }
    }
    return document;
}

}  // namespace carpark
