/*
 * Checks what the program refuses, once inside the process and once from outside. The scenario
 * test points the fixture's options at a scenes folder, runs a script and reads the message from
 * the fixture's output. The other test starts the built program and sees only its exit status: 0
 * for success, 1 for a failed check, 2 for a command that could not be carried out.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/scenario_fixture.h"

using namespace carpark;
namespace fs = std::filesystem;

namespace {

TEST_F(ScenarioRunner, CarCommandsRefuseWhatADriverCannotDo) {
    options.scenes = fs::path(CARPARK_SOURCE_DIR) / "tests/scenes-levels";
    const std::pair<const char*, const char*> broken[] = {
        {"drive 1.5 0", "throttle 1.5 is not a number from 0 to 1"},
        {"drive 0 -2", "steer -2 is not a number from -1 to 1"},
        {"drive 0 0 \"hard\"", "brake \"hard\" is not a number"},
        {"drive 1", "expected drive THROTTLE STEER [BRAKE]"},
        {"gear fast", "gear takes drive, neutral or reverse"},
        {"autopilot maybe", "autopilot takes on or off"},
        {"set /Routes.TestRoutes.routes []\nautopilot on",
         "no route source in the scene offers a route"},
        {"expect car.horn == 1", "has no field \"horn\""},
    };
    for (auto [lines, message] : broken) {
        SCOPED_TRACE(lines);
        // Exactly one failure is expected, so the four setup lines must pass, and so must the set
        // line that empties the routes before autopilot is refused.
        auto r = run(std::string("store int Mode 1\nstore int Level 1\nboot Game\nframes 1\n") +
                     lines + "\n");
        EXPECT_EQ(r.failed, 1);
        EXPECT_NE(output.str().find(message), std::string::npos) << output.str();
    }
    // The drive command is well formed here, so the refusal can only come from the scene having no
    // car.
    options.scenes = fs::path(CARPARK_SOURCE_DIR) / "tests/scenes";
    EXPECT_EQ(run("boot Game\ndrive 1 0\n").failed, 1);
    EXPECT_NE(output.str().find("0 active car controllers in the scene, not one"),
              std::string::npos)
        << output.str();
}

int exitStatus(const std::string& arguments) {
    int status =
        std::system((std::string(CARPARK_EXE) + " " + arguments + " >/dev/null 2>&1").c_str());
    return WEXITSTATUS(status);
}

TEST(CommandLine, ExitStatusTellsSuccessFailedChecksAndUsageErrors) {
    const carpark::testing::TempFolder temp("carpark-cli");
    const fs::path& folder = temp.path();
    std::ofstream(folder / "project.json") << R"({"buildList": ["Start"]})";
    std::ofstream(folder / "Start.json") << R"({"objects": [{"name": "A"}]})";
    EXPECT_EQ(exitStatus("--scenes " + folder.string() + " scenes --check"), 0);
    // The same folder has just passed the scenes check, yet play needs more than its one bare
    // scene and must say so with 2.
    EXPECT_EQ(exitStatus("--data-dir " + (folder / "data").string() + " --scenes " +
                         folder.string() + " play"),
              2);
    // Opening the file again replaces its content; the unknown component type alone turns the
    // check's 0 into 1.
    std::ofstream(folder / "Start.json")
        << R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})";
    EXPECT_EQ(exitStatus("--scenes " + folder.string() + " scenes --check"), 1);
    EXPECT_EQ(exitStatus("--frobnicate"), 2);
    EXPECT_EQ(exitStatus("--scenes " + folder.string() + " run " + (folder / "none.scn").string()),
              2);
    EXPECT_EQ(exitStatus("--help"), 0);
}

}  // namespace
