// The game's own scenes with the project settings pointed at a loopback server: the scenarios
// of tests/scenarios-remote play the start-up, the menu and a level on what it serves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "scenario/scenario_runner.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

using namespace carpark;
using carpark::testing::LoopbackServer;

namespace {

const std::filesystem::path kSource(CARPARK_SOURCE_DIR);

// A copy of the game's scenes whose project settings name `servers`.
class ScenesWithServers {
public:
    explicit ScenesWithServers(const nlohmann::json& servers) {
        std::filesystem::copy(kSource / "scenes", folder(),
                              std::filesystem::copy_options::recursive);
        std::ifstream in(folder() / "project.json");
        nlohmann::json project = nlohmann::json::parse(in);
        project["serverAddresses"] = servers;
        std::ofstream(folder() / "project.json") << project.dump(2);
    }
    const std::filesystem::path& folder() const { return temp_.path(); }

private:
    carpark::testing::TempFolder temp_{"carpark-remote-scenes"};
};

int failedChecks(const std::filesystem::path& scenes, const char* script, std::string& output) {
    RunOptions options;
    options.scenes = scenes;
    std::ostringstream out;
    ScenarioResult result = runScenario(kSource / "tests/scenarios-remote" / script, options, out);
    output = out.str();
    return result.failed + (result.unreadable ? 1 : 0);
}

std::string exampleDocument(const char* kind, const nlohmann::json& changes) {
    std::ifstream in(kSource / "docs" / (std::string(kind) + ".json"));
    nlohmann::json doc = nlohmann::json::parse(in);
    doc.update(changes);
    return doc.dump();
}

TEST(RemoteStart, TheMenuAndALevelRunWithTheFetchedTuning) {
    LoopbackServer server;
    const std::string tuner = exampleDocument("GameTunner", {{"tries", 7}, {"isTimerOn", false}});
    const std::string ads = exampleDocument(
        "AdsDataManager", {{"interstitialID", "fetched-interstitial"}, {"FailAds", {2, 1}}});
    const std::string dealer =
        exampleDocument("OfflineAdsData", {{"corssPrmotionFrequencyOnFail", 60}});
    for (auto [path, body] : {std::pair{"/tuner.json", tuner}, std::pair{"/ads.json", ads},
                              std::pair{"/dealer.json", dealer}})
        server.routes().Get(
            path, [body](const auto&, auto& res) { res.set_content(body, "application/json"); });
    server.routes().Get("/ping",
                        [](const auto&, auto& res) { res.set_content("ok", "text/plain"); });
    server.start();
    ScenesWithServers scenes({{"GameTunner", server.address("/tuner.json")},
                              {"AdsDataManager", server.address("/ads.json")},
                              {"OfflineAdsData", server.address("/dealer.json")},
                              {"connectionTest", server.address("/ping")}});
    std::string output;
    EXPECT_EQ(failedChecks(scenes.folder(), "fetched_tuning.scn", output), 0) << output;
}

TEST(RemoteStart, ADeadServerLeavesTheGameOnItsSceneValues) {
    const std::string dead =
        "http://127.0.0.1:" + std::to_string(carpark::testing::refusedPort()) + "/";
    ScenesWithServers scenes({{"GameTunner", dead + "tuner.json"},
                              {"AdsDataManager", dead + "ads.json"},
                              {"OfflineAdsData", dead + "dealer.json"}});
    std::string output;
    EXPECT_EQ(failedChecks(scenes.folder(), "dead_server.scn", output), 0) << output;
}

}  // namespace
