// The command line given bad arguments, broken level files and a store that cannot be written:
// a usage error or a failed check that says what is wrong, never a quiet success.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "store/store.h"

namespace {

namespace fs = std::filesystem;
using carpark::Store;

// An exit status with the text printed beside it, so a test can check the code and the wording of
// one run together.
struct Outcome {
    int status;
    std::string output;  // stdout and stderr
};

// The arguments go through the shell, so a case does its own quoting: '' reaches the program as an
// empty argument. The pipe carries stdout alone, which is why 2>&1 joins the error messages to it.
Outcome carpark(const std::string& arguments) {
    const std::string command = std::string(CARPARK_EXE) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 4096> chunk{};
    // Reading to the end before pclose lets the program finish writing; closing early could end it
    // on a broken pipe and lose its own exit status.
    for (std::size_t n; (n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0;)
        output.append(chunk.data(), n);
    // pclose waits for the program and returns a wait status, not the exit code; WEXITSTATUS takes
    // the code out of it.
    return {WEXITSTATUS(pclose(pipe)), output};
}

class BadInput : public ::testing::Test {
protected:
    BadInput() {
        // mkdtemp writes the folder's name over the X's, so the pattern has to be a writable array
        // rather than a pointer to a literal.
        char pattern[] = "/tmp/carpark-bad-XXXXXX";
        top = mkdtemp(pattern);
    }
    ~BadInput() override { fs::remove_all(top); }
    fs::path top;
};

TEST_F(BadInput, ArgumentsOutOfTheirRangeAreUsageErrorsInPlainWords) {
    // The values sit just outside their ranges: modes 0 and 6 around 1 to 5, and a seed of twenty
    // nines, which is above 2^64 - 1 = 18446744073709551615.
    const std::pair<std::string, std::string> cases[] = {
        {"--data-dir '' play", "an empty name names no file or folder"},
        {"--scenes '' scenes", "an empty name names no file or folder"},
        {"level --mode 1 --level 1 --picture ''", "an empty name names no file or folder"},
        {"--seed -1 levels", "the seed must be a whole number from 0 to 18446744073709551615"},
        {"--seed 99999999999999999999 levels", "the seed must be a whole number"},
        {"level --mode 0 --level 1", "mode must be 1 to 5"},
        {"level --mode 6 --level 1", "mode must be 1 to 5"},
        {"level --mode 1 --level 0", "level must be 1 to 2147483647"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(arguments);
        // The temporary data folder comes first and the case's options after it, so the first case
        // gives --data-dir twice and its empty one must still be refused.
        const Outcome o = carpark("--data-dir " + (top / "data").string() + " " + arguments);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.output.find(message), std::string::npos) << o.output;
        EXPECT_LT(o.output.size(), 400u) << o.output;  // a line, not a 309-digit range
    }
    EXPECT_FALSE(fs::exists(top / "data" / Store::kFileName));  // no store was touched
}

TEST_F(BadInput, AStoreThatCannotBeWrittenStopsPlayWithAnError) {
    const fs::path data = top / "data";
    { Store(data / Store::kFileName).setInt("Level", 1); }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data / Store::kFileName).c_str(), &other), SQLITE_OK);
    // A second connection holds the database in an exclusive transaction while the program runs,
    // so the program meets a real SQLite lock.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const Outcome o = carpark("--scenes " + std::string(CARPARK_SOURCE_DIR) +
                              "/scenes --data-dir " + data.string() + " play");
    // The lock may go only now: carpark returns once the program has ended, so play never saw the
    // store free.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(o.status, 2) << o.output;
    EXPECT_NE(o.output.find("locked"), std::string::npos) << o.output;
    EXPECT_EQ(o.output.find("time up"), std::string::npos) << o.output;
}

TEST_F(BadInput, AScriptFolderIsNoScript) {
    // On Linux a folder can be opened for reading and fail only at the first read, so a check of
    // the open alone could take it for an empty script.
    fs::create_directories(top / "scripts");
    const Outcome o = carpark("--scenes " + std::string(CARPARK_SOURCE_DIR) + "/scenes run " +
                              (top / "scripts").string());
    EXPECT_EQ(o.status, 2) << o.output;
    EXPECT_NE(o.output.find("cannot be read"), std::string::npos) << o.output;
}

// The game's scenes, each mode's level file broken another way: no check may pass them.
TEST_F(BadInput, BrokenLevelFilesFailBothChecks) {
    const fs::path scenes = top / "scenes";
    // Working on a copy leaves the source tree alone and keeps the other scene files as they are,
    // so the load errors counted below come from the five level files.
    fs::copy(fs::path(CARPARK_SOURCE_DIR) / "scenes", scenes, fs::copy_options::recursive);
    const fs::path levels = scenes / "levels";
    const std::string header = "level 1 time 60 torque 1600\n";
    // The NUL is streamed as a single char because inside the literal it would end the text there;
    // it lands third in its row, hence column 3 in the message.
    std::ofstream(levels / "mode1.txt", std::ios::binary)
        << header << "!....\n.." << '\0' << "..\n..@..\n";
    std::ofstream(top / "elsewhere.txt") << header << "!.@..\n";
    // The old file has to go first, since creating a link over an existing name fails. The link's
    // target lies in top, one level above the scenes folder.
    fs::remove(levels / "mode2.txt");
    fs::create_symlink(top / "elsewhere.txt", levels / "mode2.txt");
    std::ofstream(levels / "mode3.txt") << header << "!.@..\n" << std::string(40000, '.') << "\n";
    fs::remove(levels / "mode4.txt");
    // Opening a FIFO that has no writer blocks, so a check that opened this file before looking at
    // its type would hang instead of failing.
    ASSERT_EQ(mkfifo((levels / "mode4.txt").c_str(), 0600), 0);
    std::ofstream(levels / "mode5.txt") << header << "!.@..\n.$...\n";
    const char* faults[] = {
        "levels/mode1.txt:3: level 1: unknown character '\\x00' at column 3",
        "levels/mode2.txt: leads out of the scenes folder through a symbolic link",
        "levels/mode3.txt:3: level 1: the map has more than 200 columns",
        "levels/mode4.txt: not a regular file",
        "levels/mode5.txt:3: level 1: unknown character '$' at column 2",
    };

    const Outcome scenesCheck = carpark("--scenes " + scenes.string() + " scenes --check");
    EXPECT_EQ(scenesCheck.status, 1);
    EXPECT_NE(scenesCheck.output.find("5 load errors"), std::string::npos) << scenesCheck.output;
    // Quiet logging must not swallow the faults: the loop below expects the same five messages
    // from this command as from the scenes check.
    const Outcome levelsCheck =
        carpark("--log-level quiet --scenes " + scenes.string() + " levels --check");
    EXPECT_EQ(levelsCheck.status, 1);
    EXPECT_NE(levelsCheck.output.find("0 passed, 5 failed"), std::string::npos)
        << levelsCheck.output;
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        EXPECT_NE(scenesCheck.output.find(fault), std::string::npos) << scenesCheck.output;
        EXPECT_NE(levelsCheck.output.find("error: "), std::string::npos);
        EXPECT_NE(levelsCheck.output.find(fault), std::string::npos) << levelsCheck.output;
    }
}

TEST_F(BadInput, AnUnreadableNumberInOneSceneIsReportedAndTheOthersAreChecked) {
    const fs::path scenes = top / "scenes";
    fs::create_directories(scenes);
    // Start comes before Menu in the build list, so finding Menu's error shows that the check went
    // on after the first scene failed.
    std::ofstream(scenes / "project.json") << R"({"buildList": ["Start", "Menu"]})";
    // 1e999 is well-formed JSON but beyond the largest double, about 1.8e308, so this scene fails
    // while being parsed; Menu.json parses and fails later, when "x" meets an integer field.
    std::ofstream(scenes / "Start.json") << R"({"objects": [{"name": "A", "layer": 1e999}]})";
    std::ofstream(scenes / "Menu.json") << R"({"objects": [{"name": "B", "layer": "x"}]})";
    const Outcome o = carpark("--scenes " + scenes.string() + " scenes --check");
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.output.find("error: Start.json: not valid JSON"), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("error: Menu.json: /B: expected an integer"), std::string::npos)
        << o.output;
    EXPECT_NE(o.output.find("2 scenes, 2 load errors"), std::string::npos) << o.output;
}

}  // namespace
