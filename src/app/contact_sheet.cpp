/*
 * Scales pictures down into equal tiles on one sheet, and saves a picture as a PNG file. The
 * sheet's size follows from the number of pictures, then each one is resampled into the tile its
 * index gives, so the input order is the reading order. Nothing is kept between calls.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace carpark {

namespace {

constexpr int kGap = 8;  // pixels between tiles and around them
const Color kBackground{0.08f, 0.08f, 0.10f, 1.0f};

void drawTile(Picture& sheet, const Picture& picture, int left, int top) {
    if (picture.width <= 0 || picture.height <= 0) return;
    // The cap of 1 leaves small pictures at their own size. A 480x120 picture gets 0.5, becomes
    // 240x60 and sits 90 pixels below its tile's top.
    const float scale =
        std::min(1.0f, static_cast<float>(kSheetTile) /
                           static_cast<float>(std::max(picture.width, picture.height)));
    // A very thin picture could scale to zero pixels, so at least one remains.
    const int w = std::max(1, static_cast<int>(static_cast<float>(picture.width) * scale));
    const int h = std::max(1, static_cast<int>(static_cast<float>(picture.height) * scale));
    const int x0 = left + (kSheetTile - w) / 2, y0 = top + (kSheetTile - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            sheet.setPixel(x0 + x, y0 + y,
                           picture.pixel(std::min(picture.width - 1, x * picture.width / w),
                                         std::min(picture.height - 1, y * picture.height / h)));
}

}  // namespace

Picture contactSheet(const std::vector<Picture>& pictures) {
    if (pictures.empty()) return Picture();
    const int count = static_cast<int>(pictures.size());
    const int columns = std::min(count, kSheetColumns);
    // Rounds up, so 7 pictures in 6 columns take 2 rows. Fewer than 6 pictures narrow the sheet.
    const int rows = (count + columns - 1) / columns;
    Picture sheet(kGap + columns * (kSheetTile + kGap), kGap + rows * (kSheetTile + kGap),
                  kBackground);
    for (int k = 0; k < count; ++k)
        drawTile(sheet, pictures[static_cast<std::size_t>(k)],
                 kGap + (k % columns) * (kSheetTile + kGap),
                 kGap + (k / columns) * (kSheetTile + kGap));
    return sheet;
}

void writePicture(const Picture& picture, const std::string& file) {
    const std::vector<uint8_t> png = encodePng(picture);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out) throw std::runtime_error("cannot write the picture " + file);
    std::cout << "picture: " << file << " (" << picture.width << "x" << picture.height << ")\n";
}

}  // namespace carpark
