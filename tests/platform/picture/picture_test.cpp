#include "picture/picture.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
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

// A code table of more than 256 symbols, wherever it stands, and a file cut short are broken
// pictures: refused, never half decoded. A full table still decodes.
TEST(Picture, BrokenJpegsAreRefusedAndWholeOnesDecode) {
    const std::vector<uint8_t> jpeg = jpegOf(Picture(5, 3, {0, 1, 0, 1}));
    const std::optional<Picture> whole = decodePicture(jpeg);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->width * whole->height, 15);
    EXPECT_NEAR(whole->pixel(2, 1).g, 1.0f, 0.05f);
    struct Case {
        const char* where;
        std::size_t at;
        int tenBitCodes;
        bool decodes;
    };
    for (const Case& c : {Case{"after the start", 2, 1, true}, Case{"after the start", 2, 2, false},
                          Case{"after the scan", jpeg.size() - 2, 1, true},
                          Case{"after the scan", jpeg.size() - 2, 2, false}}) {
        SCOPED_TRACE(std::string(c.where) + " with " + std::to_string(255 + c.tenBitCodes));
        std::vector<uint8_t> bytes = jpeg;
        const std::vector<uint8_t> table = codeTable(c.tenBitCodes);
        bytes.insert(bytes.begin() + std::ptrdiff_t(c.at), table.begin(), table.end());
        const std::optional<Picture> picture = decodePicture(bytes);
        ASSERT_EQ(picture.has_value(), c.decodes);
        if (picture) {
            EXPECT_EQ(picture->width * picture->height, 15);
        }
    }
    const std::vector<uint8_t> cutShort(jpeg.begin(),
                                        jpeg.begin() + std::ptrdiff_t(jpeg.size() / 2));
    EXPECT_FALSE(decodePicture(cutShort));
    EXPECT_FALSE(decodePicture(jpeg, 14));  // over the pixel limit, refused from the header
}

// An image-data chunk of no bytes is valid and adds nothing; the decoder would copy it from a
// null pointer, so it is left out and the picture decodes whole.
TEST(Picture, AnEmptyImageDataChunkIsLeftOutAndThePictureDecodesWhole) {
    const Picture picture(3, 2, {1, 0, 0, 1});
    std::vector<uint8_t> png = encodePng(picture);
    const uint8_t name[] = {'I', 'D', 'A', 'T'};
    const auto data = std::search(png.begin(), png.end(), std::begin(name), std::end(name)) - 4;
    const uint8_t empty[] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    png.insert(data, std::begin(empty), std::end(empty));
    const std::optional<Picture> decoded = decodePicture(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels, picture.pixels);
}
