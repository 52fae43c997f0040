// Every file the game opens is refused unless it is a regular file, before anything waits on
// it: a FIFO in its place (nobody at the other end) would hang the run.
#include "device/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "analytics/analytics.h"
#include "audio/wav_file.h"
#include "engine/engine.h"
#include "log/log.h"
#include "scene/scene_file.h"
#include "store/store.h"
#include "support/temp_folder.h"

namespace carpark {
namespace {

// The two ways an opener may refuse, a throw or an error line in the log, are both gathered by the
// loop below, so one table serves all the cases.
struct Opener {
    const char* what;
    std::function<void(const std::filesystem::path&)> open;  // throws, or logs an error line
};

TEST(RegularFile, EveryFileTheGameOpensIsRefusedWhenItIsAFifo) {
    const Opener openers[] = {
        {"a file read whole", [](const auto& f) { readRegularFile(f, 1 << 20); }},
        {"a sound clip", [](const auto& f) { readWav(f); }},
        {"a scene file", [](const auto& f) { SceneFiles(f.parent_path()).readText(f.filename()); }},
        {"the store", [](const auto& f) { Store store(f); }},
        {"the analytics file",
         [](const auto& f) {
             Engine engine;
             Analytics::of(engine).writeTo(f);
         }},
    };
    for (const auto& opener : openers) {
        SCOPED_TRACE(opener.what);
        const carpark::testing::TempFolder temp;
        const auto fifo = temp.path() / "file";
        // With no writer at the other end, an ordinary blocking open for reading would wait here,
        // so a missing check shows as a hanging test.
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Cleared for each opener, so that an error line left by the one before cannot pass for
        // this one's refusal.
        logger().clear();
        std::string refusal;
        try {
            opener.open(fifo);
        } catch (const std::exception& e) {
            refusal = e.what();
        }
        for (const auto& line : logger().errorLines()) refusal += line;
        EXPECT_NE(refusal.find("not a regular file"), std::string::npos) << refusal;
    }
}

TEST(RegularFile, ReadingTakesWholeRegularFilesWithinTheLimitOnly) {
    const carpark::testing::TempFolder temp;
    const auto file = temp.path() / "text";
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // it is read.
    std::ofstream(file) << "twelve bytes";
    // The text is 12 bytes long and the limit is inclusive: 12 lets it through, 11 throws.
    EXPECT_EQ(readRegularFile(file, 12), "twelve bytes");
    EXPECT_THROW(readRegularFile(file, 11), FileTooLarge);
    EXPECT_THROW(readRegularFile(temp.path(), 100), FileError);
    // This device never reaches an end, so its size cannot be relied on to refuse it.
    EXPECT_THROW(readRegularFile("/dev/zero", 100), FileError);
    EXPECT_THROW(readRegularFile(temp.path() / "none", 100), FileError);
}

}  // namespace
}  // namespace carpark
