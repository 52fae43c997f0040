// The picture decoder as downloads use it: any bytes give a picture or nothing, and a picture
// given holds exactly its width × height pixels.
#include <cstdlib>

#include "fuzz_input.h"
#include "picture/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    std::optional<carpark::Picture> picture = carpark::decodePicture(bytes);
    if (!picture) return 0;
    if (picture->width <= 0 || picture->height <= 0 ||
        picture->pixels.size() != size_t(picture->width) * size_t(picture->height) * 4)
        std::abort();
    picture->pixel(picture->width - 1, picture->height - 1);
    return 0;
}
