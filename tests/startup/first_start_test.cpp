// A fresh install played by a scenario leaves its analytics in the data folder, in order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "analytics/analytics.h"
#include "scenario/scenario_runner.h"
#include "support/temp_folder.h"

using namespace carpark;

namespace {

TEST(FirstStart, TheDataFolderHoldsTheStartUpEventsThenOnePerPanelShown) {
    const std::filesystem::path source(CARPARK_SOURCE_DIR);
    RunOptions options;
    options.scenes = source / "scenes";
    // A new folder has no saved progress, which makes this a first start; it must last until the
    // events have been read back.
    const carpark::testing::TempFolder temp("carpark-first-start");
    options.dataDir = temp.path();
    std::ostringstream out;
    const ScenarioResult result =
        runScenario(source / "tests/scenarios-game/first_start.scn", options, out);
    // On failure the runner's captured output goes with the message.
    EXPECT_EQ(result.failed, 0) << out.str();

    std::ifstream in(options.dataDir / Analytics::kFileName);
    std::vector<std::string> events;
    // The file holds one JSON document per line; a broken line throws in parse and fails the test.
    for (std::string line; std::getline(in, line);) {
        const auto event = nlohmann::json::parse(line);
        std::string text = event["event"];
        if (text == "ad" || text == "revenue") continue;  // the banners' own reports
        // The fixed key order gives an event one text: progression, start, Driving School and 1
        // become progression|start|Driving School|1, while init has none of the keys and stays
        // bare.
        for (const char* key : {"status", "name1", "name2"})
            if (event.contains(key)) text.append("|").append(event[key].get<std::string>());
        events.push_back(text);
    }
    // Comparing whole lists checks order and number, so an extra or repeated event fails too.
    EXPECT_EQ(events, (std::vector<std::string>{"init", "progression|start|New User Has Started",
                                                "progression|complete|New User Has Completed",
                                                "progression|start|Driving School|1",
                                                "progression|complete|Driving School|1"}));
}

}  // namespace
