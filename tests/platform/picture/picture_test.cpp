#include "picture/picture.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <vector>

using namespace carpark;

namespace {

std::vector<uint8_t> jpegOf(const Picture& picture) {
    std::vector<uint8_t> out;
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<uint8_t>*>(context);
            auto* begin = static_cast<uint8_t*>(data);
            bytes->insert(bytes->end(), begin, begin + size);
        },
        &out, picture.width, picture.height, 4, picture.pixels.data(), 90);
    return out;
}

// A code table for the fourth AC slot, which the encoder's scan never uses: 255 codes of nine
// bits and `tenBitCodes` of ten bits, all of them valid code lengths.
std::vector<uint8_t> codeTable(int tenBitCodes) {
    const int symbols = 255 + tenBitCodes;
    const int length = 2 + 17 + symbols;
    std::vector<uint8_t> table = {0xFF, 0xC4, uint8_t(length >> 8), uint8_t(length & 0xFF), 0x13};
    for (int bits = 1; bits <= 16; ++bits)
        table.push_back(bits == 9 ? 255 : bits == 10 ? uint8_t(tenBitCodes) : 0);
    for (int i = 0; i < symbols; ++i) table.push_back(uint8_t(i));
    return table;
}

}  // namespace

// The decoder would write past the room of a table claiming more than 256 symbols; such a
// table is refused wherever the decoder can meet it, and a full one still decodes.
TEST(Picture, JpegCodeTablesOfMoreThan256SymbolsAreRefusedWhereverTheyStand) {
    const std::vector<uint8_t> jpeg = jpegOf(Picture(5, 3, {0, 1, 0, 1}));
    ASSERT_TRUE(decodePicture(jpeg));
    struct Case {
        const char* where;
        std::size_t at;
        int tenBitCodes;
        bool decodes;
        bool afterFill = false;  // the decoder skips 0xFF bytes before the start too
    };
    for (const Case& c : {Case{"after the start", 2, 1, true}, Case{"after the start", 2, 2, false},
                          Case{"after the scan", jpeg.size() - 2, 1, true},
                          Case{"after the scan", jpeg.size() - 2, 2, false},
                          Case{"after fill and the start", 2, 2, false, true}}) {
        SCOPED_TRACE(std::string(c.where) + " with " + std::to_string(255 + c.tenBitCodes));
        std::vector<uint8_t> bytes = jpeg;
        const std::vector<uint8_t> table = codeTable(c.tenBitCodes);
        bytes.insert(bytes.begin() + std::ptrdiff_t(c.at), table.begin(), table.end());
        if (c.afterFill) bytes.insert(bytes.begin(), 0xFF);
        const std::optional<Picture> picture = decodePicture(bytes);
        ASSERT_EQ(picture.has_value(), c.decodes);
        if (picture) {
            EXPECT_EQ(picture->width * picture->height, 15);
        }
    }
}
