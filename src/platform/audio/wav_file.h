// Sound files: 16-bit PCM WAV, the form the game's own clips are written in. Reading takes one
// or two channels at any rate (two are mixed down to one); anything else is refused with the
// file and the reason.
#pragma once
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace carpark {

// One channel of samples from -1 to 1, at `rate` samples per second.
struct ClipSamples {
    int rate = 44100;
    std::vector<float> samples;

    double seconds() const { return static_cast<double>(samples.size()) / rate; }
};

struct WavError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws WavError naming the file.
ClipSamples readWav(const std::filesystem::path& file);
// One channel, 16 bits; samples beyond -1…1 are clipped. Throws WavError naming the file.
void writeWav(const std::filesystem::path& file, const ClipSamples& clip);

}  // namespace carpark
