#include "picture/picture.h"

#include <algorithm>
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

std::optional<Picture> decodePicture(const std::vector<uint8_t>& bytes, int64_t maxPixels) {
    int w = 0, h = 0, channels = 0;
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return std::nullopt;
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
