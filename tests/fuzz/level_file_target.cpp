// The level-file reader on any text: a malformed map must be a LevelFileError, nothing worse.
#include "fuzz_input.h"
#include "level/level_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        carpark::readLevelFile(text, "fuzz.txt");
    } catch (const carpark::LevelFileError&) {
    }
    return 0;
}
