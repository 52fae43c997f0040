/*
 * Turns 16-bit PCM WAV bytes into one channel of floats and back. readWav loads the whole file and
 * gives the bytes to a Reader, which walks the chunks, remembers the format and decodes the first
 * data chunk it meets. writeWav builds the complete file in memory and then writes it in one call.
 */
#include "audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

#include "device/regular_file.h"

namespace carpark {

namespace {

constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

// Lowest byte first: 44 AC 00 00 in hex reads as 0xAC44, which is 44100. There is no bounds check
// here, so the caller must know that four bytes follow `at`.
uint32_t le32(const std::vector<uint8_t>& b, std::size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, std::size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
bool tagAt(const std::vector<uint8_t>& b, std::size_t at, const char* tag) {
    return std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

struct Format {
    int channels = 0;
    int rate = 0;
    int bits = 0;
};

class Reader {
public:
    Reader(const std::filesystem::path& file, std::vector<uint8_t> bytes)
        : file_(file), bytes_(std::move(bytes)) {}

    ClipSamples read() {
        // Twelve bytes hold the two tags and, between them, a size field that is not looked at;
        // the chunks start right after.
        if (bytes_.size() < 12 || !tagAt(bytes_, 0, "RIFF") || !tagAt(bytes_, 8, "WAVE"))
            fail("not a WAV file");
        Format format;
        for (std::size_t at = 12; at + 8 <= bytes_.size();) {
            const std::size_t size = le32(bytes_, at + 4);
            const std::size_t body = at + 8;
            // Compared by subtraction because body + size could wrap where size_t has 32 bits. The
            // loop condition keeps body within the file, so the difference cannot go below zero.
            if (size > bytes_.size() - body) fail("a chunk runs past the end of the file");
            if (tagAt(bytes_, at, "fmt ")) format = readFormat(body, size);
            if (tagAt(bytes_, at, "data")) return samples(format, body, size);
            // Chunks start at even offsets, so an odd size is followed by a padding byte: a chunk
            // at 12 with 5 bytes has its body at 20 and the next chunk at 26.
            at = body + size + (size & 1);
        }
        fail("no sound data");
    }

private:
    [[noreturn]] void fail(const std::string& why) const {
        throw WavError(file_.string() + ": " + why);
    }

    Format readFormat(std::size_t at, std::size_t size) const {
        if (size < 16) fail("the format chunk is too short");
        const uint16_t encoding = le16(bytes_, at);
        Format format{le16(bytes_, at + 2), static_cast<int>(le32(bytes_, at + 4)),
                      le16(bytes_, at + 14)};
        if (encoding != 1 || format.bits != 16) fail("only 16-bit PCM is read");
        if (format.channels < 1 || format.channels > 2) fail("only one or two channels are read");
        // This also catches a rate too big for int, which the cast in practice turns negative.
        if (format.rate < 1000 || format.rate > 192000) fail("odd sample rate");
        return format;
    }

    ClipSamples samples(const Format& format, std::size_t at, std::size_t size) const {
        // Zero channels means no format chunk came first, as readFormat lets through only one or
        // two.
        if (format.channels == 0) fail("sound data before its format");
        const std::size_t frameBytes = 2 * static_cast<std::size_t>(format.channels);
        // The division drops an incomplete last frame: 7 bytes of two-channel sound give one frame
        // of 4 bytes.
        ClipSamples clip{format.rate, std::vector<float>(size / frameBytes)};
        for (std::size_t i = 0; i < clip.samples.size(); ++i) {
            float sum = 0.0f;
            for (int c = 0; c < format.channels; ++c) {
                // The cast brings back the sign: 0xC000 becomes -16384, and so -0.5.
                const auto s = static_cast<int16_t>(
                    le16(bytes_, at + i * frameBytes + 2 * static_cast<std::size_t>(c)));
                sum += static_cast<float>(s) / 32768.0f;
            }
            // The mean of the channels stays in range where a sum might not: 0.5 and -0.25 give
            // 0.125.
            clip.samples[i] = sum / static_cast<float>(format.channels);
        }
        return clip;
    }

    const std::filesystem::path& file_;
    std::vector<uint8_t> bytes_;
};

void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xff));
}
void put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

ClipSamples readWav(const std::filesystem::path& file) {
    std::string text;
    try {
        text = readRegularFile(file, kMaxFileBytes);
    } catch (const FileError& e) {
        // Rethrown as WavError so that callers have one type to catch, as ClipLibrary does.
        throw WavError(e.what());
    }
    return Reader(file, std::vector<uint8_t>(text.begin(), text.end())).read();
}

void writeWav(const std::filesystem::path& file, const ClipSamples& clip) {
    const auto dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    std::string out = "RIFF";
    // This size counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8 for the
    // data chunk's header, then the samples.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // one channel
    put32(out, static_cast<uint32_t>(clip.rate));
    put32(out, static_cast<uint32_t>(clip.rate) * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    // Scaled by 32767 because 32768 would not fit in 16 bits. Reading divides by 32768, so a 1
    // comes back as about 0.99997.
    for (float s : clip.samples)
        put16(out, static_cast<uint16_t>(
                       static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
    std::ofstream to(file, std::ios::binary);
    to.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!to) throw WavError(file.string() + ": cannot be written");
}

}  // namespace carpark
