// Sound files: what the clip maker writes reads back; stereo is mixed down; anything else is
// refused with the file named.
#include "audio/wav_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace carpark {
namespace {

struct WavFiles : ::testing::Test {
    // The process id keeps test processes that run at the same time from deleting each other's
    // files.
    std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("wav-" + std::to_string(::getpid()));
    WavFiles() { std::filesystem::create_directories(folder); }
    ~WavFiles() override { std::filesystem::remove_all(folder); }

    std::filesystem::path raw(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path goes to a reader.
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return folder / name;
    }
};

// Writes the lowest byte first, as WAV files store numbers: le(16384, 2) gives the bytes 00 40. At
// most 4 bytes may be asked for, since a shift by 32 would be undefined.
std::string le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>(v >> (8 * i) & 0xff));
    return s;
}

// A RIFF file with a format chunk of these values and `data` as its sound.
std::string wav(int encoding, int channels, int rate, int bits, const std::string& data) {
    // The fields add up to 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes, the chunk length written below. The
    // byte rate and the frame size are left at 0, so these tests also need a reader that works
    // without them.
    const std::string format = le(static_cast<uint32_t>(encoding), 2) +
                               le(static_cast<uint32_t>(channels), 2) +
                               le(static_cast<uint32_t>(rate), 4) + le(0, 4) + le(0, 2) +
                               le(static_cast<uint32_t>(bits), 2);
    const std::string body =
        "WAVEfmt " + le(16, 4) + format + "data" + le(static_cast<uint32_t>(data.size()), 4) + data;
    // The RIFF length counts what follows it, which is the file size less 8.
    return "RIFF" + le(static_cast<uint32_t>(body.size()), 4) + body;
}

TEST_F(WavFiles, WhatIsWrittenReadsBack) {
    const ClipSamples clip{22050, {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f}};
    writeWav(folder / "a.wav", clip);
    const ClipSamples back = readWav(folder / "a.wav");
    EXPECT_EQ(back.rate, 22050);
    const std::vector<float> want = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.0f};  // clipped
    // The tolerance leaves room for rounding to 16 bits, where one step is about 0.00003.
    ASSERT_EQ(back.samples.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(back.samples[i], want[i], 1e-4f);
}

TEST_F(WavFiles, StereoIsMixedDownAndOddChunksAreSkipped) {
    // Two frames of left and right: 0.5 with 0 averages to 0.25, and -0.5 with -0.5 stays -0.5.
    // The cast to uint16_t keeps the two's complement bits of the negative values.
    const std::string frames = le(16384, 2) + le(0, 2) + le(static_cast<uint16_t>(-16384), 2) +
                               le(static_cast<uint16_t>(-16384), 2);
    std::string file = wav(1, 2, 8000, 16, frames);
    // Offset 12 is just after "WAVE", ahead of the format chunk. The chunk states 3 bytes but
    // takes up 4, so a reader that forgets the padding byte looks for the next chunk one byte too
    // early.
    file.insert(12, "LIST" + le(3, 4) + "abc" + std::string(1, '\0'));  // padded to even
    file.replace(4, 4, le(static_cast<uint32_t>(file.size() - 8), 4));
    const ClipSamples clip = readWav(raw("stereo.wav", file));
    EXPECT_EQ(clip.rate, 8000);
    ASSERT_EQ(clip.samples.size(), 2u);
    EXPECT_FLOAT_EQ(clip.samples[0], 0.25f);
    EXPECT_FLOAT_EQ(clip.samples[1], -0.5f);
}

TEST_F(WavFiles, OtherFilesAreRefusedWithTheFileAndTheReason) {
    // The cut points follow from the layout: 12 bytes of header, 24 of format chunk, 8 of data
    // header and 4 of sound make 48. Cutting at 46 loses half the sound, and cutting at 36 ends
    // the file before the data chunk.
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"text.wav", "hello, not a sound", "not a WAV file"},
        {"eight.wav", wav(1, 1, 8000, 8, "abcd"), "only 16-bit PCM"},
        {"float.wav", wav(3, 1, 8000, 16, "abcd"), "only 16-bit PCM"},
        {"six.wav", wav(1, 6, 8000, 16, "abcd"), "one or two channels"},
        {"slow.wav", wav(1, 1, 10, 16, "abcd"), "odd sample rate"},
        {"cut.wav", wav(1, 1, 8000, 16, "abcd").substr(0, 46), "runs past the end"},
        {"nodata.wav", wav(1, 1, 8000, 16, "").substr(0, 36), "no sound data"},
        {"noformat.wav", "RIFF" + le(12, 4) + "WAVEdata" + le(0, 4), "before its format"},
    };
    for (const auto& c : cases) {
        try {
            readWav(raw(c.name, c.bytes));
            // This failure doesn't end the test, so the remaining cases still run.
            ADD_FAILURE() << c.name << " was read";
        } catch (const WavError& e) {
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(readWav(folder / "missing.wav"), WavError);
    EXPECT_THROW(readWav(folder), WavError);  // a folder
}

}  // namespace
}  // namespace carpark
