/*
 * Builds a store listing link, decoding the referrer's UTF-8 by character so that multi-byte
 * spaces are dropped whole. The address and application are inserted as given.
 */
#include "common/store_link.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace carpark {

namespace {
bool isWhiteSpace(uint32_t c) {
    static constexpr std::array<uint32_t, 9> kSeparators = {0x20,   0x85,   0xA0,   0x1680, 0x2028,
                                                            0x2029, 0x202F, 0x205F, 0x3000};
    if ((c >= 0x09 && c <= 0x0D) || (c >= 0x2000 && c <= 0x200A)) return true;
    return std::find(kSeparators.begin(), kSeparators.end(), c) != kSeparators.end();
}

// The length of the UTF-8 sequence starting with `lead`, or 1 for a stray byte.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}
}  // namespace

std::string withoutWhiteSpace(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        // Clipped to the bytes left, so a sequence cut off at the end is not read past the text.
        std::size_t length = std::min(sequenceLength(lead), text.size() - i);
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
        // The bytes E2 80 83 give 2, then 0x80, then 0x2003, which is white space and is left out.
        uint32_t code = length == 1 ? lead : lead & (0xFFu >> (length + 1));
        for (std::size_t k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        if (!isWhiteSpace(code)) out.append(text, i, length);
        i += length;
    }
    return out;
}

std::string storeListingLink(const std::string& storeAddress, const std::string& application,
                             const std::string& referrer) {
    return storeAddress + "/store/apps/details?id=" + application +
           "&referrer=utm_source=" + withoutWhiteSpace(referrer);
}

}  // namespace carpark
