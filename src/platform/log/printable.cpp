/*
 * Escapes text byte by byte for logs and messages, passing multi-byte UTF-8 sequences through
 * whole.
 */
#include "log/printable.h"

#include <cstdint>

namespace carpark {

namespace {
// The length of the valid UTF-8 sequence of two to four bytes at `at`, or 0.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    // C0, C1 and F5 to FF start no UTF-8 sequence, so they give 0, as does a sequence cut off by
    // the end of the text.
    const auto lead = static_cast<uint8_t>(text[at]);
    std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<uint8_t>(text[at + k]) & 0xC0) != 0x80) return 0;
    return length;
}
}  // namespace

std::string printable(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (byte >= 0x80) {
            if (std::size_t length = sequenceLength(text, i)) {
                out.append(text.substr(i, length));
                i += length;
                continue;
            }
        } else if (byte >= 0x20 && byte != 0x7F) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        } else if (byte == '\n' || byte == '\t') {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        // Only the one byte is escaped, and scanning resumes at the next. The bytes E2 82 41 thus
        // give \xe2\x82A: the third byte does not continue the sequence, yet the A survives.
        out += "\\x";
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
        ++i;
    }
    return out;
}

}  // namespace carpark
