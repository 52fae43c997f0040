// The game's own scenes with the project settings pointed at a loopback server: the scenarios
// of tests/scenarios-remote play the start-up, the menu and a level on what it serves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "picture/picture.h"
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
    // Works on a copy, so the source tree stays untouched, and replaces the whole
    // `serverAddresses` value: a name left out of `servers` has no entry, as with `connectionTest`
    // in the last two tests. The folder goes with `temp_`, so this object must outlive the run.
    explicit ScenesWithServers(const nlohmann::json& servers) {
        std::filesystem::copy(kSource / "scenes", folder(),
                              std::filesystem::copy_options::recursive);
        std::ifstream in(folder() / "project.json");
        nlohmann::json project = nlohmann::json::parse(in);
        project["serverAddresses"] = servers;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a run reads it. `project` is already parsed into memory, so truncating
        // the file loses nothing.
        std::ofstream(folder() / "project.json") << project.dump(2);
    }
    const std::filesystem::path& folder() const { return temp_.path(); }

private:
    carpark::testing::TempFolder temp_{"carpark-remote-scenes"};
};

// A script that could not be read counts as one failure, so it cannot pass as zero failed checks.
// Callers stream `output` into the assertion message, which is evaluated after this call has
// filled it.
int failedChecks(const std::filesystem::path& scenes, const char* script, std::string& output) {
    RunOptions options;
    options.scenes = scenes;
    std::ostringstream out;
    ScenarioResult result = runScenario(kSource / "tests/scenarios-remote" / script, options, out);
    output = out.str();
    return result.failed + (result.unreadable ? 1 : 0);
}

// The changes replace top-level keys whole and leave the others as the example has them: `FailAds`
// given as {2, 1} becomes the list [2, 1]. A missing or malformed example makes the parse throw,
// which fails the test.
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
    // Each handler keeps its own copy of the body, because it runs on the server's thread after
    // the loop's pairs are gone.
    for (auto [path, body] : {std::pair{"/tuner.json", tuner}, std::pair{"/ads.json", ads},
                              std::pair{"/dealer.json", dealer}})
        server.routes().Get(
            path, [body](const auto&, auto& res) { res.set_content(body, "application/json"); });
    server.routes().Get("/ping",
                        [](const auto&, auto& res) { res.set_content("ok", "text/plain"); });
    server.start();
    // The addresses carry the port, which is 0 until `start()` has bound the socket, so they are
    // built only now.
    ScenesWithServers scenes({{"GameTunner", server.address("/tuner.json")},
                              {"AdsDataManager", server.address("/ads.json")},
                              {"OfflineAdsData", server.address("/dealer.json")},
                              {"connectionTest", server.address("/ping")}});
    std::string output;
    EXPECT_EQ(failedChecks(scenes.folder(), "fetched_tuning.scn", output), 0) << output;
}

TEST(RemoteStart, TheQuitScreenShowsTheDownloadedCrossPromotionPictureUntilItIsClosed) {
    LoopbackServer server;
    const std::vector<uint8_t> png = encodePng(Picture(4, 4, Color(0, 0, 1, 1)));
    const std::string picture(png.begin(), png.end());
    server.routes().Get(
        "/inter.png", [picture](const auto&, auto& res) { res.set_content(picture, "image/png"); });
    auto dealer = std::make_shared<std::string>();  // names the picture's address once known
    // The document must name the picture's port, yet its route is set before the port is known.
    // The handler therefore shares the string and reads it per request; it is filled before the
    // scenario runs and starts asking for it.
    server.routes().Get("/dealer.json", [dealer](const auto&, auto& res) {
        res.set_content(*dealer, "application/json");
    });
    const std::string ads = exampleDocument("AdsDataManager", {{"ExitAds", {2, 0}}});
    server.routes().Get(
        "/ads.json", [ads](const auto&, auto& res) { res.set_content(ads, "application/json"); });
    server.start();
    nlohmann::json games = nlohmann::json::parse(R"([{"gameName": "Truck Park",
        "promotionFrequency": 1, "targetLink": "com.carparkstudio.truckpark",
        "GameAdsData": [{"adType": 4}], "accumulatedChance": 0}])");
    games[0]["GameAdsData"][0]["downloadingAddress"] = server.address("/inter.png");
    *dealer = exampleDocument("OfflineAdsData", {{"cross_Promotion_Data", games}});
    ScenesWithServers scenes({{"AdsDataManager", server.address("/ads.json")},
                              {"OfflineAdsData", server.address("/dealer.json")}});
    std::string output;
    EXPECT_EQ(failedChecks(scenes.folder(), "cross_promotion_interstitial.scn", output), 0)
        << output;
}

// The port was bound and closed again, so a connection to it is refused at once and the test
// doesn't sit through a timeout.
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
