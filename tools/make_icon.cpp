// Draws the game's icon, a red car seen from above in a marked parking slot, into a PNG file
// with a clear background outside its rounded square: make_icon FILE.png SIDE
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "picture/picture.h"

namespace {

using carpark::Color;
using carpark::Picture;

constexpr int kMinSide = 16, kMaxSide = 1024;  // pixels
constexpr int kSamples = 4;                    // per pixel and axis, for smooth edges

// A rounded box: inside when the distance to the box shrunk by the radius is within the radius.
bool inRoundedBox(float x, float y, float cx, float cy, float halfW, float halfH, float r) {
    const float dx = std::max(std::abs(x - cx) - (halfW - r), 0.0f);
    const float dy = std::max(std::abs(y - cy) - (halfH - r), 0.0f);
    return dx * dx + dy * dy <= r * r;
}

// The icon at x, y from 0 to 1 from the top left.
Color iconAt(float x, float y) {
    const Color glass{0.55f, 0.8f, 0.95f, 1}, paint{0.9f, 0.15f, 0.12f, 1};
    if (!inRoundedBox(x, y, 0.5f, 0.5f, 0.48f, 0.48f, 0.12f)) return {0, 0, 0, 0};
    if (inRoundedBox(x, y, 0.5f, 0.5f, 0.21f, 0.36f, 0.09f)) {
        if (inRoundedBox(x, y, 0.5f, 0.42f, 0.16f, 0.12f, 0.04f)) return glass;  // windscreen
        if (inRoundedBox(x, y, 0.5f, 0.68f, 0.15f, 0.06f, 0.03f)) return glass;  // rear window
        return paint;
    }
    for (float wx : {0.28f, 0.72f})
        for (float wy : {0.3f, 0.7f})
            if (inRoundedBox(x, y, wx, wy, 0.035f, 0.08f, 0.02f)) return {0.08f, 0.08f, 0.09f, 1};
    const bool slotLine =
        (std::abs(x - 0.2f) < 0.025f || std::abs(x - 0.8f) < 0.025f) && y > 0.1f && y < 0.9f;
    if (slotLine) return {0.98f, 0.85f, 0.1f, 1};
    return {0.2f, 0.22f, 0.26f, 1};  // asphalt
}

// The mean of the pixel's samples, the colours weighted by their cover.
Color pixelAt(int px, int py, int side) {
    float r = 0, g = 0, b = 0, a = 0;
    for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
            const float step = 1.0f / static_cast<float>(side * kSamples);
            const Color c = iconAt((static_cast<float>(px * kSamples + sx) + 0.5f) * step,
                                   (static_cast<float>(py * kSamples + sy) + 0.5f) * step);
            r += c.r * c.a;
            g += c.g * c.a;
            b += c.b * c.a;
            a += c.a;
        }
    if (a == 0) return {0, 0, 0, 0};
    return {r / a, g / a, b / a, a / static_cast<float>(kSamples * kSamples)};
}

}  // namespace

int main(int argc, char** argv) {
    int side = 0;
    const bool sideGiven =
        argc == 3 && std::from_chars(argv[2], argv[2] + std::strlen(argv[2]), side).ptr ==
                         argv[2] + std::strlen(argv[2]);
    if (!sideGiven || side < kMinSide || side > kMaxSide) {
        std::fprintf(stderr, "usage: make_icon FILE.png SIDE (SIDE from %d to %d pixels)\n",
                     kMinSide, kMaxSide);
        return 2;
    }
    Picture icon(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) icon.setPixel(x, y, pixelAt(x, y, side));
    const std::vector<uint8_t> png = carpark::encodePng(icon);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
