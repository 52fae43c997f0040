/*
 * Runs short scripts through the scenario runner and checks how many lines passed and failed and
 * what was reported for them. The fixture's run() returns the counts and leaves the report in
 * output; most scripts boot a scene first and then act on it or state what they expect. One
 * command and one reference head are registered while the program starts, because names are shared
 * by the whole process and a second registration of the same name throws.
 */
#include "scenario/scenario_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "engine/engine.h"
#include "scenario/scenario_registry.h"
#include "support/scenario_fixture.h"

using namespace carpark;
namespace fs = std::filesystem;

namespace {

TEST_F(ScenarioRunner, ChecksReportTheirLineWhatWasExpectedAndWhatWasFound) {
    auto r =
        run("boot\n# a comment\nexpect /Canvas/Continue.TestProbe.count == 2   # wrong\n"
            "expect scene.name != \"Menu\"\nexpect /Canvas/Continue.TestProbe.count < "
            "@/Canvas/Locked.TestProbe.count\n");
    EXPECT_EQ(r.passed, 1);
    EXPECT_EQ(r.failed, 2);
    EXPECT_NE(output.str().find(
                  "test.scn:3: FAIL: expect /Canvas/Continue.TestProbe.count == 2 (found 1)"),
              std::string::npos)
        << output.str();
    EXPECT_NE(output.str().find("test.scn:4: ok"), std::string::npos);
}

TEST_F(ScenarioRunner, ACommandThatCannotRunFailsNamingItsLineAndEndsTheScript) {
    // Besides wrong names, types and word counts, the list holds amounts out of range, such as an
    // int of 1e10 where 2147483647 is the largest, and a value nested 100,000 deep that must be
    // refused without using up the stack.
    const std::string broken[] = {
        "tap /Canvas/Nowhere",          // no such object
        "expect TestProbe.count == 1",  // more than one live TestProbe
        "expect /Canvas/Continue.TestProbe.cuont == 1",
        "expect /Canvas/Continue.TestProbe.count === 1",
        "call /Canvas/Continue.TestProbe Add \"x\"",
        "set /Canvas/Continue.TestProbe.count \"x\"",
        "set /Canvas.name \"x\"",
        "toggle /Canvas/Continue maybe",
        "frames",
        "jump 3",
        "boot",  // twice
        "frames 1e12",
        "frames -5",
        "store int Currency 1e10",
        "expect scene.index == " + std::string(100000, '[') + std::string(100000, ']'),
    };
    for (const std::string& line : broken) {
        // Cuts the trace short, since the last entry is over 200,000 characters long.
        SCOPED_TRACE(line.substr(0, 60));
        auto r = run(std::string("boot\n") + line + "\nexpect scene.index == 0\n");
        EXPECT_EQ(r.failed, 1);
        EXPECT_EQ(r.passed, 0);
        EXPECT_NE(output.str().find("test.scn:2: FAIL"), std::string::npos) << output.str();
    }
}

TEST_F(ScenarioRunner, RefsFollowChildrenObjectsAndListsAndTheTimeScaleCanBeSet) {
    // A child can be reached by index, counted from 0, or by name, and the list can be counted and
    // searched by path.
    const char* holds[] = {
        "expect /Canvas.childCount == 2",
        "expect /Canvas.child[1].name == \"Locked\"",
        "expect /Canvas.child.Locked.Button.clickable == @/Canvas/Locked.Button.clickable",
        "expect /Canvas.child.Continue.TestProbe.object.name == \"Continue\"",
        "expect /Canvas.child.count == 2",
        "expect /Canvas.child contains \"/Canvas/Continue\"",
        "expect log.error !contains \"no such\"",
        "expect /Services.TestProbe.object.childCount == 0",
    };
    for (const char* line : holds) {
        SCOPED_TRACE(line);
        auto r = run(std::string("boot\n") + line + "\n");
        EXPECT_EQ(r.passed, 1) << output.str();
        EXPECT_EQ(r.failed, 0) << output.str();
    }
    // Counterparts that must fail: of two children the last index is 1, none is called Nowhere,
    // and the scene's name does contain "Start".
    for (const char* line :
         {"expect /Canvas.child[2].name == \"x\"", "expect /Canvas.child.Nowhere.name == \"x\"",
          "expect scene.name !contains \"Start\""}) {
        SCOPED_TRACE(line);
        auto r = run(std::string("boot\n") + line + "\n");
        EXPECT_EQ(r.failed, 1) << output.str();
    }
    // The scale of 0.5 is taken and read back, which is the pass; the negative one is refused,
    // which is the failure.
    auto r = run("boot\nset time.scale 0.5\nexpect time.scale == 0.5\nset time.scale -1\n");
    EXPECT_EQ(r.passed, 1) << output.str();
    EXPECT_EQ(r.failed, 1) << output.str();
}

TEST_F(ScenarioRunner, UntilAndWaitGameGiveUpInsteadOfHanging) {
    auto r =
        run("boot Game\nuntil /Level/Complete.active == true within 0.5\nexpect time.frame == 30\n"
            "tap /Level/Finish\nwaitgame 1\n");
    EXPECT_EQ(r.failed, 2);  // the until, then waitgame at a time scale of 0.0001
    EXPECT_NE(output.str().find("when the time ran out"), std::string::npos);
    // At a scale of 0.0001, 10000 frames bring about 10000 / 60 * 0.0001 = 0.017 s of the 1 s
    // asked for. The next script needs 200 * 60 = 12000 frames and must still succeed, so the
    // limit cannot be a plain count of frames.
    EXPECT_NE(output.str().find("10000 frames"), std::string::npos) << output.str();
    // Game time that runs is waited for, however many frames it takes.
    EXPECT_EQ(run("boot Game\nwaitgame 200\nexpect time.game >= 200\n").failed, 0) << output.str();
}

TEST_F(ScenarioRunner, EachScenarioStartsWithAFreshStoreUnlessADataFolderIsGiven) {
    EXPECT_EQ(run("store int Kept 5\nboot\nexpect store.int.Kept == 5\n").failed, 0);
    // A key that is not in the store reads as 0, so this fails if the 5 from the run before were
    // still there.
    EXPECT_EQ(run("boot\nexpect store.int.Kept == 0\n").failed, 0);
    options.dataDir = folder / "data";
    // Now that a data folder is set, the value must reach the next run through that folder.
    run("store int Kept 5\n");
    EXPECT_EQ(run("boot\nexpect store.int.Kept == 5\n").failed, 0);
}

// A subsystem's command sees its words and turns @REF words into values; its head is stepped
// into like any other; a name is taken once.
const std::vector<std::string>* lastWords = nullptr;
json lastValue;
// Initialising this constant registers both names before any test runs, and once only, as a second
// try would throw.
const bool echoRegistered = [] {
    registerScenarioCommand("echo", [](ScenarioLine& line, const ScenarioWords& w) {
        requireWords(w, 2, 2, "echo VALUE");
        static ScenarioWords kept;
        // Copied into a static, so lastWords still points at live words after the command has
        // returned.
        kept = w;
        lastWords = &kept;
        lastValue = line.value(w[1]);
    });
    registerReferenceHead("probe", [](Engine& engine) {
        return resolvedValue({{"scene", engine.activeScene().name}, {"answer", 42}});
    });
    return true;
}();

TEST_F(ScenarioRunner, SubsystemsAddCommandsAndHeadsOnceEach) {
    auto r =
        run("boot\necho @probe.answer\nexpect probe.scene == \"Start\"\n"
            "expect probe.answer >= 42\necho\n");
    EXPECT_EQ(r.passed, 2) << output.str();
    EXPECT_EQ(r.failed, 1);
    EXPECT_NE(output.str().find("test.scn:5: FAIL: echo (could not run: expected echo VALUE)"),
              std::string::npos)
        << output.str();
    ASSERT_NE(lastWords, nullptr);
    // The command gets its words as written, with @probe.answer unresolved; the call to line.value
    // is what turned it into 42.
    EXPECT_EQ(*lastWords, (ScenarioWords{"echo", "@probe.answer"}));
    EXPECT_EQ(lastValue, 42);

    auto nothing = [](ScenarioLine&, const ScenarioWords&) {};
    EXPECT_THROW(registerScenarioCommand("echo", nothing), std::logic_error);
    EXPECT_THROW(registerScenarioCommand("drive", nothing), std::logic_error);   // the car's
    EXPECT_THROW(registerScenarioCommand("expect", nothing), std::logic_error);  // built in
    EXPECT_THROW(registerReferenceHead("store", [](Engine&) { return resolvedValue(0); }),
                 std::logic_error);
}

TEST_F(ScenarioRunner, AnUnreadableScriptIsReported) {
    // A separate stream, because runScenario is called directly here and not through the fixture's
    // run().
    std::ostringstream out;
    EXPECT_TRUE(runScenario(folder / "missing.scn", options, out).unreadable);
    EXPECT_TRUE(runScenario(folder, options, out).unreadable);  // a folder
}

}  // namespace
