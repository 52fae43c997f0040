#include "picture/picture.h"

#include <algorithm>
#include <array>
#include <limits>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace carpark {

namespace {
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

Picture::Picture(int w, int h, Color fill)
    : width(w), height(h), pixels(static_cast<size_t>(w * h) * 4) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) setPixel(x, y, fill);
}

Color Picture::pixel(int x, int y) const {
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Picture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

std::vector<uint8_t> encodePng(const Picture& picture) {
    std::vector<uint8_t> out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<uint8_t>*>(context);
            auto* begin = static_cast<uint8_t*>(data);
            bytes->insert(bytes->end(), begin, begin + size);
        },
        &out, picture.width, picture.height, 4, picture.pixels.data(), picture.width * 4);
    return out;
}

namespace {

// The decoder sets aside a PNG chunk's declared length before reading it, so a few bytes that
// claim a gigabyte-long chunk would cost a gigabyte. A chunk longer than what is left of the
// bytes is a broken file anyway.
bool chunksFit(const std::vector<uint8_t>& bytes) {
    static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < sizeof kSignature ||
        !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
        return true;
    for (size_t at = sizeof kSignature; at + 8 <= bytes.size();) {
        const uint64_t length = uint64_t{bytes[at]} << 24 | uint64_t{bytes[at + 1]} << 16 |
                                uint64_t{bytes[at + 2]} << 8 | uint64_t{bytes[at + 3]};
        if (length + 12 > bytes.size() - at) return false;
        at += static_cast<size_t>(length) + 12;
    }
    return true;
}

// A JPEG code table holds at most 256 symbols, but the decoder trusts a table's sixteen counts
// and writes that many code lengths into room for 256. A list of tables may start at any
// 0xFF 0xC4 in the bytes (after a scan the decoder resumes wherever the scan's data ends): two
// length bytes, then tables of a class byte, sixteen counts and their symbols while length is
// left; bytes past the end read as zero. From any place the tables follow one path, so one
// walk from the end finds, for each place, how much length a list needs to reach a table too
// large.
bool codeTablesFit(const std::vector<uint8_t>& bytes) {
    // The decoder takes any bytes that open with 0xFF bytes then 0xD8 for a JPEG.
    const auto start =
        std::find_if(bytes.begin(), bytes.end(), [](uint8_t b) { return b != 0xFF; });
    if (start == bytes.begin() || start == bytes.end() || *start != 0xD8) return true;
    constexpr int64_t kNever = std::numeric_limits<int64_t>::max();
    constexpr size_t kLongestTable = 17 + 16 * 255;
    // By place modulo the size: the length needed from there; places ahead stay in reach.
    std::array<int64_t, kLongestTable + 1> needed;
    needed.fill(kNever);
    auto at = [&](size_t i) -> int64_t { return i < bytes.size() ? bytes[i] : 0; };
    int64_t symbols = 0;  // the counts of a table starting at the place
    for (size_t place = bytes.size(); place-- > 0;) {
        symbols += at(place + 1) - at(place + 17);
        const size_t next = place + 17 + static_cast<size_t>(symbols);
        int64_t need = kNever;
        if (symbols > 256) {
            need = 0;
        } else if (next < bytes.size() && needed[next % needed.size()] != kNever) {
            need = 17 + symbols + needed[next % needed.size()];
        }
        needed[place % needed.size()] = need;
        if (place >= 4 && bytes[place - 4] == 0xFF && bytes[place - 3] == 0xC4 &&
            (at(place - 2) << 8 | at(place - 1)) - 2 > need)
            return false;
    }
    return true;
}

}  // namespace

std::optional<Picture> decodePicture(const std::vector<uint8_t>& bytes, int64_t maxPixels) {
    int w = 0, h = 0, channels = 0;
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()) || !chunksFit(bytes) ||
        !codeTablesFit(bytes))
        return std::nullopt;
    auto size = static_cast<int>(bytes.size());
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels) ||
        int64_t{w} * int64_t{h} > maxPixels)
        return std::nullopt;
    stbi_uc* data = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4);
    if (!data) return std::nullopt;
    Picture picture;
    picture.width = w;
    picture.height = h;
    picture.pixels.assign(data, data + static_cast<size_t>(w * h) * 4);
    stbi_image_free(data);
    return picture;
}

}  // namespace carpark
