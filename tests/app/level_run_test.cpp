// Level runs on the fixture levels of tests/scenes-levels (a finish behind a checkpoint gate, a
// slot to reverse into between two walls, a wall across the road): outcomes, contacts and
// rewards, the narration of a played level, the picture from above, and the level commands;
// and the game's own first levels, played as `carpark play` plays them, through the menu.
#include "level_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <vector>

#include "analytics/analytics.h"
#include "command_line.h"
#include "engine/engine.h"
#include "level_picture.h"
#include "log/log.h"
#include "run_seed.h"
#include "store/store.h"
#include "support/temp_folder.h"

namespace carpark {
namespace {

namespace fs = std::filesystem;

LevelRunOptions fixture(int mode, int level, bool autopilot = true) {
    LevelRunOptions options;
    options.scenes = fs::path(CARPARK_SOURCE_DIR) / "tests/scenes-levels";
    options.mode = mode;
    options.level = level;
    options.autopilot = autopilot;
    return options;
}

struct Expected {
    int mode, level;
    bool autopilot;
    LevelOutcome outcome;
    int hazardContacts;
    double secondsAtLeast, secondsAtMost;
};

TEST(LevelRun, EachLevelEndsAsItsCourseDemands) {
    const Expected cases[] = {
        {1, 1, true, LevelOutcome::complete, 0, 4.0, 12.0},
        {1, 2, true, LevelOutcome::complete, 0, 6.0, 20.0},
        {2, 1, true, LevelOutcome::failed, 1, 1.0, 5.0},
        {1, 1, false, LevelOutcome::timerFailed, 0, 29.9,
         30.1},  // the car stands; the countdown runs out
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.mode << "-" << c.level << (c.autopilot ? " autopilot" : ""));
        LevelRun run(fixture(c.mode, c.level, c.autopilot));
        const LevelReport r = run.play();
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(r.level, c.level);
        EXPECT_EQ(outcomeName(r.outcome), outcomeName(c.outcome));
        EXPECT_EQ(r.hazardContacts, c.hazardContacts);
        EXPECT_GE(r.seconds, c.secondsAtLeast);
        EXPECT_LE(r.seconds, c.secondsAtMost);
        EXPECT_EQ(r.passed(), c.outcome == LevelOutcome::complete);
        if (r.outcome == LevelOutcome::complete) {
            EXPECT_GE(r.reward, 500);
            EXPECT_LE(r.reward, 999);
            EXPECT_EQ(run.engine().store().getInt("Currency"), r.reward);
        } else {
            EXPECT_EQ(r.reward, 0);
        }
        EXPECT_EQ(run.trace().touches.size(), static_cast<std::size_t>(c.hazardContacts));
        EXPECT_EQ(run.trace().path.size() > 1, c.autopilot);
    }
}

TEST(LevelRun, ALevelPassesOnlyAsAPlayerWouldSeeIt) {
    LevelReport complete;
    complete.outcome = LevelOutcome::complete;
    complete.checkpoints = 3;
    complete.checkpointsTaken = 3;
    struct Case {
        const char* name;
        void (*change)(LevelReport&);
        bool passed;
    };
    const Case cases[] = {
        {"as it should", [](LevelReport&) {}, true},
        {"failed", [](LevelReport& r) { r.outcome = LevelOutcome::failed; }, false},
        {"a hazard touched", [](LevelReport& r) { r.hazardContacts = 1; }, false},
        {"a checkpoint missed", [](LevelReport& r) { r.checkpointsTaken = 2; }, false},
        {"an error line", [](LevelReport& r) { r.errors = {"boom"}; }, false},
    };
    for (const Case& c : cases) {
        LevelReport r = complete;
        c.change(r);
        EXPECT_EQ(r.passed(), c.passed) << c.name;
    }
}

TEST(LevelRun, TheGamesCheckpointLevelsAreTakenInFullAndInOrder) {
    for (auto [mode, level] : {std::pair{3, 1}, std::pair{5, 8}}) {
        LevelRunOptions options;
        options.scenes = fs::path(CARPARK_SOURCE_DIR) / "scenes";
        options.mode = mode;
        options.level = level;
        options.autopilot = true;
        const LevelReport r = LevelRun(options).play();
        EXPECT_GT(r.checkpoints, 0) << mode << "/" << level;
        EXPECT_EQ(r.checkpointsTaken, r.checkpoints) << mode << "/" << level;
        EXPECT_TRUE(r.passed()) << summary(r);
    }
}

TEST(LevelRun, PlayingTheSavedLevelTellsTheStartAndTheCountdown) {
    const testing::TempFolder temp("carpark-level");
    const fs::path& folder = temp.path();
    Store(folder / Store::kFileName).setInt("Level", 2);  // no mode saved: the first
    LevelRunOptions options = fixture(0, 0);
    options.dataDir = folder;
    std::vector<std::string> told;
    const LevelReport r =
        LevelRun(options).play([&](const std::string& line) { told.push_back(line); });
    EXPECT_EQ(r.mode, 1);
    EXPECT_EQ(r.level, 2);
    EXPECT_EQ(r.outcome, LevelOutcome::complete);
    EXPECT_EQ(told,
              (std::vector<std::string>{"mode 1 level 2 with car 0: started, 00:40 on the clock",
                                        "countdown 00:30"}));
    EXPECT_EQ(Store(folder / Store::kFileName).getInt("Currency"), r.reward);
}

TEST(LevelRun, ALevelTheSceneDoesNotHaveIsAnError) {
    try {
        LevelRun(fixture(1, 9)).play();
        FAIL() << "played a level that is not there";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "scene \"Game\" has no level 9 in mode 1");
    }
}

bool near(Color found, Color wanted) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(found[k] - wanted[k]) > 0.05f) return false;
    return true;
}

// One level at a time: the game's unique components are unique across engines too.
Picture pictureOf(LevelRun& run) {
    return drawLevelPicture(run.engine(), run.play(), run.trace());
}

TEST(LevelPicture, ShowsTheLevelItsRouteAndTheCarsPath) {
    LevelRun run(fixture(1, 1));
    const Picture p = pictureOf(run);
    // 10 px a metre over x -4.25…4.25 and z 0…31 (the kerbs, the start, the finish), 5 m around.
    ASSERT_EQ(p.width, 185);
    ASSERT_EQ(p.height, 410);
    auto at = [&](float x, float z) {
        return p.pixel(static_cast<int>((x + 9.25f) * 10), static_cast<int>((36.0f - z) * 10));
    };
    EXPECT_TRUE(near(at(-4.0f, 10.0f), {0.85f, 0.2f, 0.2f, 1}));   // a kerb, a "Barrier"
    EXPECT_TRUE(near(at(0.0f, -0.5f), {0.9f, 0.2f, 0.9f, 1}));     // the start point
    EXPECT_TRUE(near(at(0.1f, 20.0f), {1.0f, 0.9f, 0.2f, 1}));     // the route, driven forwards...
    EXPECT_TRUE(near(at(0.0f, 20.0f), {1.0f, 1.0f, 1.0f, 1}));     // ...and the path along it
    EXPECT_TRUE(near(at(0.6f, 28.0f), {0.2f, 0.5f, 1.0f, 1}));     // the car, stopped in the finish
    EXPECT_TRUE(near(at(-7.0f, 2.0f), {0.32f, 0.33f, 0.35f, 1}));  // bare ground
    EXPECT_TRUE(near(at(-3.49f, 15.0f), {0.2f, 0.9f, 0.9f, 1}));   // the checkpoint gate's edge...
    const Color gate = at(-2.0f, 15.0f);                           // ...and its faint inside
    EXPECT_GT(gate.b, gate.r + 0.1f);
}

// The props fixture's first level: a sandy ground, and a boom whose arm is partly lifted when
// the picture is drawn, so it covers the ground only as far as it reaches over it.
TEST(LevelPicture, TintsTheGroundAndDrawsATiltedArmAsItLies) {
    LevelRunOptions options;
    options.scenes = fs::path(CARPARK_SOURCE_DIR) / "tests/scenes-props";
    options.mode = 1;
    options.level = 1;
    options.autopilot = true;
    LevelRun run(options);
    const Picture p = pictureOf(run);
    // 10 px a metre over x -5.25…5.25 and z -8.25…8.25, 5 m around.
    ASSERT_EQ(p.width, 205);
    ASSERT_EQ(p.height, 265);
    auto at = [&](float x, float z) {
        return p.pixel(static_cast<int>((x + 10.25f) * 10), static_cast<int>((13.25f - z) * 10));
    };
    EXPECT_TRUE(near(at(-8.0f, 1.0f), {0.54f, 0.49f, 0.42f, 1}));   // sand, a little grey
    EXPECT_TRUE(near(at(3.0f, -0.1f), {0.95f, 0.95f, 0.9f, 1}));    // the arm near its post...
    EXPECT_TRUE(near(at(-3.0f, -0.1f), {0.54f, 0.49f, 0.42f, 1}));  // ...lifted off the far side
}

TEST(LevelPicture, RingsWhereTheCarTouchedAHazard) {
    LevelRun run(fixture(2, 1));
    const Picture p = pictureOf(run);
    ASSERT_EQ(run.trace().touches.size(), 1u);
    EXPECT_NEAR(run.trace().touches.front().position.z, 11.75f, 0.1f);  // the wall's near face
    int red = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (near(p.pixel(x, y), {1.0f, 0.1f, 0.1f, 1})) ++red;
    EXPECT_GT(red, 20);
}

TEST(LevelPicture, ACarFlungFarAwayKeepsThePictureSmallAndQuick) {
    LevelRun run(fixture(1, 1));
    const LevelReport report = run.play();
    const float inf = std::numeric_limits<float>::infinity();
    for (Vec3 far : {Vec3(1e8f, 0, 1e8f), Vec3(5e5f, 0, -5e5f), Vec3(inf, 0, 0)}) {
        SCOPED_TRACE(far.x);
        LevelTrace trace = run.trace();
        trace.path.push_back(far);
        trace.touches.push_back({far, "Barrier", true});
        const Picture p = drawLevelPicture(run.engine(), report, trace);
        EXPECT_GT(p.width, 0);
        EXPECT_LE(p.width, 2001);
        EXPECT_LE(p.height, 2001);
    }
}

int command(std::vector<std::string> arguments, std::string& output,
            const fs::path& scenes = fixture(1, 1).scenes) {
    arguments.insert(arguments.begin(), {"carpark", "--scenes", scenes.string()});
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    ::testing::internal::CaptureStdout();
    const int status = runCommandLine(static_cast<int>(argv.size()), argv.data());
    output = ::testing::internal::GetCapturedStdout();
    return status;
}

TEST(LevelCommands, TheCheckDrivesEveryLevelAndFailsWhenOneDoesNotPass) {
    std::string out;
    EXPECT_EQ(command({"levels", "--check"}, out), 1);
    EXPECT_NE(out.find("   1     2  complete"), std::string::npos) << out;
    EXPECT_NE(out.find("   2     1  failed            2.6         1       -  FAILED"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("2 passed, 1 failed\n"), std::string::npos) << out;
    std::string oneAtATime;
    EXPECT_EQ(command({"levels", "--check", "-j", "1"}, oneAtATime), 1);
    EXPECT_EQ(oneAtATime, out);

    // A saved game in the data folder: levels run side by side never share its store, and
    // the check neither reads nor changes it.
    const testing::TempFolder temp("carpark-check");
    const fs::path storeFile = temp.path() / Store::kFileName;
    {
        Store store(storeFile);
        store.setInt("Currency", 42);
        store.commit();
    }
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        std::string withData;
        EXPECT_EQ(command({"--data-dir", temp.path().string(), "levels", "--check", "-j", jobs},
                          withData),
                  1);
        EXPECT_EQ(withData, out);
    }
    const Store saved(storeFile);
    EXPECT_EQ(saved.getInt("Currency"), 42);
    EXPECT_EQ(saved.getInt("LevelPassed1"), 0);
    EXPECT_FALSE(fs::exists(temp.path() / Analytics::kFileName));

    EXPECT_EQ(command({"levels"}, out), 0);
    EXPECT_EQ(out, "mode 1: 2 levels\nmode 2: 1 levels\n");
    EXPECT_EQ(command({"level", "--mode", "1", "--level", "2", "--autopilot"}, out), 0);
    EXPECT_EQ(out.rfind("mode 1 level 2: complete in ", 0), 0u) << out;
    EXPECT_EQ(command({"level", "--mode", "1", "--level", "3"}, out), 2);
    EXPECT_EQ(
        command({"level", "--mode", "1", "--level", "1", "--picture", "/nonexistent/a.png"}, out),
        2);
}

TEST(LevelCommands, PlayGoesFromConsentThroughTheMenuToTheNextLevelAndHomeKeepingWhatItPays) {
    const testing::TempFolder temp("carpark-play");
    const fs::path& folder = temp.path();
    const fs::path scenes = fs::path(CARPARK_SOURCE_DIR) / "scenes";
    std::string out;
    for (int level = 1; level <= 2; ++level) {
        ASSERT_EQ(command({"--data-dir", folder.string(), "--seed", "7", "play"}, out, scenes), 0);
        const std::string steps = "play: garage: car 0\nplay: mode 1\nplay: level " +
                                  std::to_string(level) + "\nplay: mode 1 level " +
                                  std::to_string(level) + " with car 0: started, ";
        // Consent is asked on a fresh install only; an app restart goes straight to loading.
        const std::string start =
            level == 1 ? "play: start: consent asked, the player agrees\n" : "";
        EXPECT_EQ(out.rfind(start + "play: start: loading\nplay: menu: home, wallet ", 0), 0u)
            << out;
        EXPECT_NE(out.find(steps), std::string::npos) << out;
        EXPECT_NE(out.find("\nplay: complete in "), std::string::npos) << out;
        const Store store(folder / Store::kFileName);
        EXPECT_EQ(store.getInt("LevelPassed1"), level);
        EXPECT_TRUE(
            out.ends_with("play: home: wallet " + std::to_string(store.getInt("Currency")) + "\n"))
            << out;
    }
}

// A wallet that cannot grow any more still sees its level completed, as the game says it is.
TEST(LevelCommands, PlayReportsACompletedLevelWithAFullWallet) {
    const testing::TempFolder temp("carpark-full-wallet");
    const fs::path scenes = fs::path(CARPARK_SOURCE_DIR) / "scenes";
    {
        Store store(temp.path() / Store::kFileName);
        store.setInt("Currency", std::numeric_limits<int32_t>::max());
        store.commit();
    }
    std::string out;
    ASSERT_EQ(command({"--data-dir", temp.path().string(), "--seed", "7", "play"}, out, scenes), 0);
    EXPECT_NE(out.find("\nplay: complete in "), std::string::npos) << out;
    EXPECT_TRUE(out.ends_with("play: home: wallet 2147483647\n")) << out;
    EXPECT_EQ(Store(temp.path() / Store::kFileName).getInt("LevelPassed1"), 1);
}

TEST(LevelCommands, PlaySeedsFreshUnlessToldWhileChecksKeepTheFixedSeed) {
    logger().clear();
    const uint64_t first = playSeed(std::nullopt), second = playSeed(std::nullopt);
    EXPECT_NE(first, second);
    EXPECT_EQ(playSeed(42), 42u);
    const auto& lines = logger().debugLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("seed " + std::to_string(first) + " (replay with --seed " +
                            std::to_string(first) + ")"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[2].find("seed 42 "), std::string::npos) << lines[2];

    std::string once, again;
    ASSERT_EQ(command({"level", "--mode", "1", "--level", "2", "--autopilot"}, once), 0);
    ASSERT_EQ(command({"level", "--mode", "1", "--level", "2", "--autopilot"}, again), 0);
    EXPECT_EQ(once, again);
}

}  // namespace
}  // namespace carpark
