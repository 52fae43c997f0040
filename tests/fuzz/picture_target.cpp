// The picture decoder as downloads use it, with a pixel limit: any bytes give a picture or
// nothing, and a picture given holds exactly its width × height pixels, within the limit. The
// limit is a sixteenth of the downloads' own: a few hundred bytes may rightly unpack to a
// picture near that one, which the sanitizers take longer than an input's time to decode.
#include <cstdlib>

#include "fuzz_input.h"
#include "http/http_client.h"
#include "picture/picture.h"

namespace {
const int64_t kMaxPixels = carpark::DownloadLimits{}.maxPicturePixels / 16;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    std::optional<carpark::Picture> picture = carpark::decodePicture(bytes, kMaxPixels);
    if (!picture) return 0;
    if (picture->width <= 0 || picture->height <= 0 ||
        int64_t{picture->width} * picture->height > kMaxPixels ||
        picture->pixels.size() != size_t(picture->width) * size_t(picture->height) * 4)
        std::abort();
    picture->pixel(picture->width - 1, picture->height - 1);
    return 0;
}
