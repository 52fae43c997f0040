/*
 * Checks the event record that belongs to each engine. Every report becomes a line of text joined
 * by bars, kept in memory, and once writeTo has named a file also a JSON line appended there by a
 * background writer. Times come from the frames the engine has run, so the tests control them
 * exactly. A file that fails costs only the file: the events in memory stay complete, and
 * failure() and linesWritten() tell how far the writing got.
 */
#include "analytics/analytics.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "log/log.h"
#include "support/temp_folder.h"

namespace carpark {
namespace {

using Texts = std::vector<std::string>;

TEST(Analytics, EachEventReadsAsItsFieldsJoinedByBars) {
    Engine engine;
    Analytics& a = Analytics::of(engine);
    a.initialize();
    // An optional field that is not given leaves no empty place behind: this event ends after the
    // first name, with no trailing bar.
    a.progression(ProgressionStatus::start, "New User Has Started");
    a.progression(ProgressionStatus::fail, "Parking Lot", "7");
    a.progression(ProgressionStatus::undefined, "Drive and Park", "1");
    a.adEvent(AdAction::failed_show, AdType::interstitial, "primo", "unit-1");
    a.adEvent(AdAction::show, AdType::rewarded_video, "kelvo", "rewardedVideo", 30000);
    EXPECT_TRUE(a.initialized());
    EXPECT_EQ(
        a.events(),
        (Texts{"init", "progression|start|New User Has Started", "progression|fail|Parking Lot|7",
               "progression|undefined|Drive and Park|1", "ad|failed_show|interstitial|primo|unit-1",
               "ad|show|rewarded_video|kelvo|rewardedVideo|30000"}));
}

TEST(Analytics, TimersCountRealTimeAndLeavePausesOut) {
    Engine engine;
    Analytics& a = Analytics::of(engine);
    // Counts frames of a tenth of a second, so 10 is one second.
    auto seconds = [&](int frames) {
        for (int i = 0; i < frames; ++i) engine.runFrame(0.1);
    };
    engine.setTimeScale(0.0f);  // game time stands; timers do not care
    a.startTimer("video");
    seconds(10);
    a.pauseTimer("video");
    a.pauseTimer("video");  // already paused: nothing
    seconds(50);
    a.resumeTimer("video");
    seconds(5);
    // Ten frames before the pause and five after it make 1000 + 500 ms; the 50 frames in between
    // do not count.
    EXPECT_EQ(a.stopTimer("video"), 1500);
    EXPECT_EQ(a.stopTimer("video"), 0);  // stopped timers are forgotten
    EXPECT_EQ(a.events(), (Texts{"timer|start|video", "timer|pause|video", "timer|resume|video",
                                 "timer|stop|video|1500", "timer|stop|video|0"}));
}

TEST(Analytics, RevenueIsRecordedForSubscribedPlacementsOnly) {
    Engine engine;
    Analytics& a = Analytics::of(engine);
    // Comes before the subscription, so it is dropped and not made up for later.
    a.paid("banner-unit", 120, "USD");
    a.subscribeRevenue("banner-unit");
    a.paid("banner-unit", 120, "USD");
    a.paid("other-unit", 5, "EUR");
    EXPECT_EQ(a.events(),
              (Texts{"revenue|subscribe|banner-unit", "revenue|paid|banner-unit|120|USD"}));
}

TEST(Analytics, AppendsEveryEventInOrderAsJsonLinesAcrossRuns) {
    const carpark::testing::TempFolder temp("carpark-analytics");
    const auto file = temp.path() / Analytics::kFileName;
    for (int run = 0; run < 2; ++run) {
        // The engine lives for one pass of the loop. Its end flushes the writer, so the second run
        // appends after complete lines and the file can be read once the loop is done.
        Engine engine;
        Analytics& a = Analytics::of(engine);
        a.initialize();  // sent before the file is known: still written
        a.writeTo(file);
        engine.runFrame(0.5);
        a.progression(ProgressionStatus::complete, "Driving School", "3");
        a.adEvent(AdAction::clicked, AdType::banner, "primo", "unit|with bar");
    }  // the writer finishes what is queued before its engine goes
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    // Three events from each of two runs; the second run must not empty the file.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], (nlohmann::json{{"event", "init"}, {"time_ms", 0}}));
    // The time is 500 ms because one frame of 0.5 s ran after init.
    EXPECT_EQ(lines[1], (nlohmann::json{{"event", "progression"},
                                        {"time_ms", 500},
                                        {"status", "complete"},
                                        {"name1", "Driving School"},
                                        {"name2", "3"}}));
    // In JSON the fields stay separate, so a bar inside a value survives, whereas in the joined
    // text it would look like a separator.
    EXPECT_EQ(lines[2]["placement"], "unit|with bar");
    EXPECT_EQ(lines[3]["event"], "init");
}

TEST(Analytics, AFileThatCannotBeOpenedKeepsTheEventsInMemory) {
    Engine engine;
    Analytics& a = Analytics::of(engine);
    // No folder can be made under /proc, so opening fails whatever rights the test runs with.
    a.writeTo("/proc/no-such-folder/analytics.jsonl");
    a.initialize();
    EXPECT_EQ(a.events(), Texts{"init"});
    EXPECT_NE(a.failure().find("no-such-folder"), std::string::npos) << a.failure();
    EXPECT_EQ(a.linesWritten(), 0u);
}

// A file-size limit stands for a full disk: the write that meets it is cut short.
TEST(Analytics, AFileThatStopsTakingLinesKeepsWholeLinesAndTellsItOnce) {
    const carpark::testing::TempFolder temp("carpark-analytics");
    const auto file = temp.path() / Analytics::kFileName;
    logger().clear();
    // The limit holds for the whole process, so the old one is kept and put back below. Between
    // the two only EXPECT is used: a failing ASSERT would return early and leave the small limit
    // to later tests.
    rlimit was{};
    getrlimit(RLIMIT_FSIZE, &was);
    rlimit small = was;
    // Room for a few lines but far from all twenty, so the limit falls in the middle of the
    // writing.
    small.rlim_cur = 300;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    {
        Engine engine;
        Analytics& a = Analytics::of(engine);
        a.writeTo(file);
        for (int i = 0; i < 20; ++i) {
            a.progression(ProgressionStatus::start, "Driving School", std::to_string(i));
            engine.runFrame(0.1);
        }
        EXPECT_EQ(a.events().size(), 20u);  // all kept in memory
        // Writing happens on another thread, so the failure shows up some time after the events;
        // this waits up to 10 s for it.
        for (int wait = 0; wait < 1000 && a.failure().empty(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(a.failure().empty());
        // What a front end that copies the folder goes by: the lines the file holds whole.
        std::ifstream in(file);
        const auto whole =
            std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
        // Once the failure is known no more lines are added, so the file can be compared while the
        // engine still lives.
        EXPECT_EQ(a.linesWritten(), static_cast<uint64_t>(whole));
        EXPECT_GT(whole, 0);
    }
    setrlimit(RLIMIT_FSIZE, &was);
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    EXPECT_LE(text.size(), 300u);
    // The line cut short by the limit has to be taken off again, or the file would end in half an
    // event.
    EXPECT_EQ(text.back(), '\n');  // no torn line
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    const auto& errors = logger().errorLines();
    // Many lines go unwritten, yet the log gets one message for the whole failure.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& l) {
                                return l.find("Analytics: cannot append to") != std::string::npos;
                            }),
              1);
}

TEST(Analytics, ReportsFromOtherThreadsAreAllKept) {
    Engine engine;
    Analytics& a = Analytics::of(engine);
    std::vector<std::thread> networks;
    for (int n = 0; n < 4; ++n)
        networks.emplace_back([&a] {
            for (int i = 0; i < 100; ++i)
                a.adEvent(AdAction::show, AdType::banner, "primo", "unit");
        });
    // All threads must be done before the events are counted: 4 × 100 = 400, and an unprotected
    // list would lose some or crash.
    for (auto& t : networks) t.join();
    EXPECT_EQ(a.events().size(), 400u);
}

}  // namespace
}  // namespace carpark
