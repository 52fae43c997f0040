/*
 * Converts between encoded images and RGBA bytes stored four to a pixel, top row first. Decoding
 * checks the input's length and PNG chunk layout, then sends bytes that start like a JPEG to
 * TurboJPEG and the rest to stb_image, built here for PNG only. Both routes read the dimensions
 * from the header and hold them against the pixel limit before unpacking. Encoding collects the
 * PNG writer's output through a callback.
 */
#include "picture/picture.h"

#include <turbojpeg.h>

#include <algorithm>
#include <limits>
#include <memory>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace carpark {

namespace {
// Clamping keeps the cast within 0 to 255, and adding 0.5 makes the truncating cast round to
// nearest: 0.5 gives 127.5 + 0.5, so 128.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

Picture::Picture(int w, int h, Color colour)
    : width(w), height(h), pixels(static_cast<size_t>(w * h) * 4) {
    // The vector starts out zeroed, which already is transparent black, so only another colour
    // needs a fill.
    if (colour != Color{0, 0, 0, 0}) fill(colour);
}

void Picture::fill(Color colour) {
    const uint8_t bytes[4] = {toByte(colour.r), toByte(colour.g), toByte(colour.b),
                              toByte(colour.a)};
    for (std::size_t k = 0; k < pixels.size(); k += 4) std::copy_n(bytes, 4, &pixels[k]);
}

Picture shownFrame(const std::vector<uint8_t>& bottomUpRows, int width, int height) {
    Picture picture(width, height);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Row y comes from source row height − 1 − y: with three rows, row 0 is read from row 2. The
    // source must hold height × stride bytes.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUpRows.data() + static_cast<std::size_t>(height - 1 - y) * stride, stride,
                    picture.pixels.data() + static_cast<std::size_t>(y) * stride);
    // Alpha is the fourth byte of a pixel (3, 7, 11 and so on); whatever the frame held there is
    // overwritten.
    for (std::size_t i = 3; i < picture.pixels.size(); i += 4) picture.pixels[i] = 255;
    return picture;
}

// The coordinates must lie inside the picture, as there is no range check here. In a picture 10
// wide, pixel (3, 2) is number 23 and starts at byte 92.
Color Picture::pixel(int x, int y) const {
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Picture::setPixel(int x, int y, Color c) {
    // Writes outside the picture are dropped, so a caller may draw a shape that hangs over an
    // edge.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

std::vector<uint8_t> encodePng(const Picture& picture) {
    std::vector<uint8_t> out;
    // The writer takes a plain function pointer, so the lambda captures nothing and reaches the
    // vector through the context argument. Appending keeps the result right however many pieces
    // the output arrives in.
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
// bytes is a broken file anyway. `emptyData` gets where the image-data chunks of no bytes are.
bool chunksFit(const std::vector<uint8_t>& bytes, std::vector<size_t>& emptyData) {
    static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr uint8_t kImageData[] = {'I', 'D', 'A', 'T'};
    // Bytes without the PNG signature pass, since there are no chunks to check; the decoders judge
    // them later.
    if (bytes.size() < sizeof kSignature ||
        !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
        return true;
    for (size_t at = sizeof kSignature; at + 8 <= bytes.size();) {
        // The length is big-endian: bytes 0, 0, 1, 2 make 258. Holding it in 64 bits keeps the +
        // 12 below (length, type and checksum, four bytes each) from wrapping round.
        const uint64_t length = uint64_t{bytes[at]} << 24 | uint64_t{bytes[at + 1]} << 16 |
                                uint64_t{bytes[at + 2]} << 8 | uint64_t{bytes[at + 3]};
        if (length + 12 > bytes.size() - at) return false;
        if (length == 0 && std::equal(std::begin(kImageData), std::end(kImageData),
                                      bytes.begin() + std::ptrdiff_t(at + 4)))
            emptyData.push_back(at);
        at += static_cast<size_t>(length) + 12;
    }
    return true;
}

// The decoder copies a first image-data chunk of no bytes from a null pointer, which the
// language leaves undefined; such chunks add nothing to the picture, so they are left out.
std::vector<uint8_t> withoutEmptyChunks(const std::vector<uint8_t>& bytes,
                                        const std::vector<size_t>& chunks) {
    std::vector<uint8_t> kept;
    kept.reserve(bytes.size());
    size_t from = 0;
    // The offsets must be ascending, as chunksFit collects them. An empty chunk takes 12 bytes, so
    // for one at 33 the bytes before 33 are kept and copying resumes at 45.
    for (size_t chunk : chunks) {
        kept.insert(kept.end(), bytes.begin() + std::ptrdiff_t(from),
                    bytes.begin() + std::ptrdiff_t(chunk));
        from = chunk + 12;
    }
    kept.insert(kept.end(), bytes.begin() + std::ptrdiff_t(from), bytes.end());
    return kept;
}

bool isJpeg(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// JPEG goes to the system's JPEG library, which is built to meet hostile files; a warning
// (damaged or cut-short data) refuses the picture rather than show it half decoded.
std::optional<Picture> decodeJpeg(const std::vector<uint8_t>& bytes, int64_t maxPixels) {
    // The handle is destroyed on every return path, including the refusals below.
    std::unique_ptr<void, int (*)(tjhandle)> decoder(tjInitDecompress(), tjDestroy);
    if (!decoder) return std::nullopt;
    const auto size = static_cast<unsigned long>(bytes.size());
    int w = 0, h = 0, subsampling = 0, colourSpace = 0;
    // The product is taken in 64 bits, because two int dimensions can overflow an int.
    if (tjDecompressHeader3(decoder.get(), bytes.data(), size, &w, &h, &subsampling,
                            &colourSpace) != 0 ||
        w <= 0 || h <= 0 || int64_t{w} * int64_t{h} > maxPixels)
        return std::nullopt;
    Picture picture;
    picture.width = w;
    picture.height = h;
    picture.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // A pitch of 0 means rows packed without padding, which matches the buffer sized above.
    if (tjDecompress2(decoder.get(), bytes.data(), size, picture.pixels.data(), w, 0, h, TJPF_RGBA,
                      TJFLAG_STOPONWARNING) != 0)
        return std::nullopt;
    return picture;
}

}  // namespace

std::optional<Picture> decodePicture(const std::vector<uint8_t>& bytes, int64_t maxPixels) {
    int w = 0, h = 0, channels = 0;
    std::vector<size_t> emptyData;
    // The PNG decoder takes the length as an int, so longer input is refused before the cast
    // below.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
        !chunksFit(bytes, emptyData))
        return std::nullopt;
    if (isJpeg(bytes)) return decodeJpeg(bytes, maxPixels);
    // The filtered copy has no empty image-data chunks left, so this calls itself at most once.
    if (!emptyData.empty()) return decodePicture(withoutEmptyChunks(bytes, emptyData), maxPixels);
    auto size = static_cast<int>(bytes.size());
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels) ||
        int64_t{w} * int64_t{h} > maxPixels)
        return std::nullopt;
    // The last argument asks for four channels whatever the file holds; `channels` reports the
    // file's own count and is not used.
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
