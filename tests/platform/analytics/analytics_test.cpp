#include "analytics/analytics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace carpark {
namespace {

using Texts = std::vector<std::string>;

TEST(Analytics, EachEventReadsAsItsFieldsJoinedByBars) {
    Engine engine;
    Analytics& a = Analytics::of(engine);
    a.initialize();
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
    EXPECT_EQ(a.stopTimer("video"), 1500);
    EXPECT_EQ(a.stopTimer("video"), 0);  // stopped timers are forgotten
    EXPECT_EQ(a.events(), (Texts{"timer|start|video", "timer|pause|video", "timer|resume|video",
                                 "timer|stop|video|1500", "timer|stop|video|0"}));
}

TEST(Analytics, RevenueIsRecordedForSubscribedPlacementsOnly) {
    Engine engine;
    Analytics& a = Analytics::of(engine);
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
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], (nlohmann::json{{"event", "init"}, {"time_ms", 0}}));
    EXPECT_EQ(lines[1], (nlohmann::json{{"event", "progression"},
                                        {"time_ms", 500},
                                        {"status", "complete"},
                                        {"name1", "Driving School"},
                                        {"name2", "3"}}));
    EXPECT_EQ(lines[2]["placement"], "unit|with bar");
    EXPECT_EQ(lines[3]["event"], "init");
}

TEST(Analytics, AFileThatCannotBeOpenedKeepsTheEventsInMemory) {
    Engine engine;
    Analytics& a = Analytics::of(engine);
    a.writeTo("/proc/no-such-folder/analytics.jsonl");
    a.initialize();
    EXPECT_EQ(a.events(), Texts{"init"});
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
    for (auto& t : networks) t.join();
    EXPECT_EQ(a.events().size(), 400u);
}

}  // namespace
}  // namespace carpark
