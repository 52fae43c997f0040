// Pictures: RGBA32 pixels in rows from the top, with PNG encoding and PNG and JPEG decoding.
// Cameras read render targets into pictures; raw images show them; downloads decode into them.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "math/math.h"

namespace carpark {

struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width × height × 4 bytes

    Picture() = default;
    Picture(int w, int h, Color colour = {0, 0, 0, 0});
    // Every pixel `colour`, in place.
    void fill(Color colour);
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color color);
};

using PictureRef = std::shared_ptr<Picture>;

// A frame as shown, from RGBA rows read back as GL keeps them (from the bottom): opaque.
Picture shownFrame(const std::vector<uint8_t>& bottomUpRows, int width, int height);

std::vector<uint8_t> encodePng(const Picture& picture);
// Empty when the bytes are not a whole PNG or JPEG picture, or one of more than `maxPixels` pixels
// (read from its header before anything is unpacked): a broken download never throws.
std::optional<Picture> decodePicture(const std::vector<uint8_t>& bytes,
                                     int64_t maxPixels = int64_t{8192} * 8192);

}  // namespace carpark
