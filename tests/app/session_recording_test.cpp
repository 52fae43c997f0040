// Session recordings: the recordings folder keeps the newest ten, and a replay stops at its
// start, naming the line, when the game data changed or a line is damaged or reaches outside.
#include "session_recording.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "scenario/game_data_check.h"
#include "scenario/scenario_runner.h"
#include "support/temp_folder.h"

namespace carpark {
namespace {

namespace fs = std::filesystem;

// Twelve recordings, stamped 10 to 21, must shrink to nine so that the next one makes ten. Stamps
// 10, 11 and 12 therefore go, and 13 becomes the oldest one left.
TEST(SessionRecording, TheRecordingsFolderKeepsTheNewestTen) {
    const testing::TempFolder data;
    fs::create_directories(data.path() / "recordings");
    // Starting at 10 keeps the stamps two digits wide, so the order of the names is also the order
    // of age. The unnamed stream creates an empty file and closes it within the statement.
    for (int k = 10; k < 22; ++k)
        std::ofstream(data.path() / "recordings" /
                      ("session-20260101-0000" + std::to_string(k) + ".scn"));
    std::ofstream(data.path() / "recordings" / "notes.txt");
    // Without a path of the caller's, the call clears room and returns a name in the folder, but
    // leaves creating the file to the caller.
    const fs::path next = recordingFile(data.path(), std::nullopt);
    EXPECT_EQ(next.parent_path(), data.path() / "recordings");
    EXPECT_FALSE(fs::exists(next));
    EXPECT_FALSE(fs::exists(data.path() / "recordings" / "session-20260101-000012.scn"));
    EXPECT_TRUE(fs::exists(data.path() / "recordings" / "session-20260101-000013.scn"));
    EXPECT_TRUE(fs::exists(data.path() / "recordings" / "notes.txt"));
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(data.path() / "recordings"))
        kept += entry.path().extension() == ".scn";
    EXPECT_EQ(kept, kKeptRecordings - 1);  // the new one makes ten
    // A path the caller gives comes back unchanged, even outside the recordings folder.
    EXPECT_EQ(recordingFile(data.path(), data.path() / "mine.scn"), data.path() / "mine.scn");
}

TEST(SessionRecording, AReplayStopsAtALineThatDoesNotFit) {
    const testing::TempFolder data;
    RunOptions options;
    options.scenes = data.path() / "scenes";
    fs::create_directories(options.scenes / "levels");
    std::ofstream(options.scenes / "levels" / "mode1.txt") << "level 1\n";
    // Taken from the file just written, so a script that uses it passes the data check and has to
    // fail for some other reason.
    const std::string print = dataFingerprint(options.scenes / "levels" / "mode1.txt");
    ASSERT_EQ(gameDataFingerprints(options.scenes),
              (std::vector<std::pair<std::string, std::string>>{{"levels/mode1.txt", print}}));
    const struct {
        std::string script, error;
    } cases[] = {
        {"data levels/mode1.txt " + print + "\nexpect nothing\n", ":2: FAIL"},
        {"seed 3\ndata levels/mode1.txt 0123456789abcdef\n",
         ":2: FAIL: data levels/mode1.txt 0123456789abcdef (could not run: the game data has "
         "changed since this recording: levels/mode1.txt differs"},
        {"data levels/mode2.txt 0123456789abcdef\n", "levels/mode2.txt is gone"},
        {"data ../scenes/levels/mode1.txt " + print + "\n", "inside the scenes folder"},
        {"data /etc/passwd 0\n", ":1: FAIL: data /etc/passwd 0 (could not run: data names"},
        {"seed -1\n", "seed takes a whole number"},
        {"\x89PNG\r\n", ":1: FAIL"},
        {"pointer sideways /A 0 0 1 1\n", "pointer takes down, move or up"},
        {"resized 0 600\n", "resized takes sizes from 1 to 16384"},
        {"key Escape\n", ":1: FAIL"},
    };
    // The cases share one file name: opening the stream empties the file, and its end within the
    // statement writes the script out before the replay reads it.
    for (const auto& c : cases) {
        std::ofstream(data.path() / "replay.scn") << c.script;
        std::ostringstream report;
        runScenario(data.path() / "replay.scn", options, report);
        EXPECT_NE(report.str().find(c.error), std::string::npos) << c.script << report.str();
    }
}

}  // namespace
}  // namespace carpark
