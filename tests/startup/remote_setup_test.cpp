/*
 * Drives the fetch of remote documents against a loopback server and checks what reaches the live
 * objects. A test lists its entries, setUp brings a RemoteSetup to life with them, and runSeconds
 * steps frames until the downloads should be through. The server's handlers run on threads of
 * their own, so the record of requests sits behind a mutex. RemoteSetup::isValuesFetched is one
 * static flag for all setups, so tests that run several fetches one after another clear it before
 * starting again.
 */
#include "startup/remote_setup.h"

#include <gtest/gtest.h>
#include <time.h>

#include <mutex>

#include "http/http_client.h"
#include "level/game_tunner.h"
#include "log/log.h"
#include "startup/ads_data_manager.h"
#include "startup/offline_ad_dealer.h"
#include "support/loopback_server.h"

using namespace carpark;
using carpark::testing::LoopbackServer;

namespace {

// Holds an unknown key, which must be passed over, and leaves out levelToUnlockSandMode, whose
// scene value must survive.
constexpr const char* kTunerDocument = R"({"tries": 5, "isTimerOn": true, "noSuchField": 1})";
// Enum values travel as numbers: [2, 0] is read as CrossPromo, then Primo.
constexpr const char* kAdsDocument = R"({"interstitialID": "live-inter", "LoadingAds": [2, 0]})";
// The picture address is on the loopback interface, so a dealer that follows it reaches no outside
// host.
constexpr const char* kDealerDocument =
    R"({"corssPrmotionFrequencyOnFail": 40, "cross_Promotion_Data": [{"gameName": "Trucks",
        "promotionFrequency": 50, "targetLink": "com.example.trucks", "GameAdsData": [
        {"adType": 4, "downloadingAddress": "http://127.0.0.1:1/inter.png"}]}]})";

// A tuning document of `keys` keys the game does not know, then the one it does.
std::string manyKeys(int keys) {
    // A comma can follow each unknown key because the known one closes the object: manyKeys(1)
    // gives {"key0": 0, "tries": 6}.
    std::string text = "{";
    for (int i = 0; i < keys; ++i)
        text += "\"key" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    return text + "\"tries\": 6}";
}

// Processor time of the calling thread, not elapsed time: waiting and work on other threads are
// left out, so it must be called on the thread to be measured.
double mainThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The document server: every request is recorded, and the most that were in flight at once.
class DocumentServer {
public:
    DocumentServer() {
        serve("/tuner", kTunerDocument);
        serve("/ads", kAdsDocument);
        serve("/dealer", kDealerDocument);
        serve("/ping", "pong");
        // The next three documents fail in different ways: broken JSON, a number where a string
        // belongs, and a list value outside the enum.
        serve("/invalid", R"({"tries": 4,)");
        serve("/wrong-type", R"({"interstitialID": 7})");
        serve("/out-of-range", R"({"LoadingAds": [0, 3]})");
        // This is 904 bytes over the fixture's limit of 4096.
        serve("/huge", std::string(5000, ' '));
        serve("/many", manyKeys(60000));
        auto& r = server.routes();
        r.Get("/missing", [this](const auto& req, auto& res) {
            note(req.path);
            res.status = 404;
            done();
        });
        r.Get("/silent", [this](const auto& req, auto&) {
            note(req.path);
            // Holds the answer back past the fixture's one-second stall limit, so the client gives
            // up first.
            server.hold(10);
            done();
        });
        server.start();
    }

    std::string address(const std::string& path) const { return server.address(path); }
    // Returns a copy made under the lock, as handlers may still be adding to the list on the
    // server's threads.
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    int mostAtOnce() {
        std::lock_guard lock(mutex_);
        return mostAtOnce_;
    }

private:
    void serve(const std::string& path, std::string body) {
        // The body is captured by value because the handler outlives this call.
        server.routes().Get(path, [this, body](const auto& req, auto& res) {
            note(req.path);
            server.hold(0.05);  // long enough for an overlapping request to show
            res.set_content(body, "application/json");
            // Counted out before the handler returns and the answer leaves, so a client that asks
            // again on receipt is not taken for an overlap.
            done();
        });
    }
    void done() {
        std::lock_guard lock(mutex_);
        --inFlight_;
    }
    void note(const std::string& path) {
        std::lock_guard lock(mutex_);
        requests_.push_back(path);
        mostAtOnce_ = std::max(mostAtOnce_, ++inFlight_);
    }

    LoopbackServer server;
    std::mutex mutex_;
    std::vector<std::string> requests_;
    int inFlight_ = 0;
    int mostAtOnce_ = 0;
};

struct Entry {
    RemoteData kind;
    std::string address;
    std::string standBy = "";
};

class RemoteSetupTest : public ::testing::Test {
protected:
    RemoteSetupTest() {
        logger().clear();
        // Tight limits make the failures come quickly: one stalled second, or a body above 4096
        // bytes, ends a download.
        DownloadLimits limits;
        limits.connectMilliseconds = 1000;
        limits.stallSeconds = 1;
        limits.maxBodyBytes = 4096;
        engine.subsystem<HttpClient>().setLimits(limits);
        // The scene values differ from the documents' values, so a check can tell an object that
        // was overwritten from one left alone.
        tuner.tries = 1;
        tuner.levelToUnlockSandMode = 7;
        ads.interstitialID = "scene-inter";
        ads.LoadingAds = {AdsPriority::Primo};
        dealer.corssPrmotionFrequencyOnFail = 10;
    }

    // Builds the remote setup with its entries; its fetch starts at once.
    RemoteSetup& setUp(const std::vector<Entry>& entries, const std::string& testAddress = "") {
        // Made dormant by the third argument, so that the entries and the test address are in
        // place before the component starts.
        auto& object = engine.createObject("Remote", nullptr, true);
        auto& remote = object.addComponent<RemoteSetup>();
        for (const auto& e : entries)
            remote.stringsRetirvialData.push_back({e.kind, e.address, e.standBy});
        remote.testString = testAddress;
        engine.bringToLife(object);
        return remote;
    }

    std::string at(const std::string& path) const { return server.address(path); }
    void runSeconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine.runFrame(1.0 / 60);
    }
    bool logged(const std::vector<std::string>& lines, const std::string& part) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const auto& l) { return l.find(part) != std::string::npos; });
    }

    // Declared before the engine and so destroyed after it: a download still running at the end
    // keeps its server.
    DocumentServer server;
    Engine engine;
    GameTunner& tuner = engine.createObject("Tuner").addComponent<GameTunner>();
    AdsDataManager& ads = engine.createObject("Ads").addComponent<AdsDataManager>();
    OfflineAdDealer& dealer = engine.createObject("Dealer").addComponent<OfflineAdDealer>();
};

TEST_F(RemoteSetupTest, DocumentsAreFetchedInListOrderOneAtATimeAndOverwriteTheirObjects) {
    setUp({{RemoteData::OfflineAdsData, at("/dealer")},
           {RemoteData::AdsDataManager, at("/ads")},
           {RemoteData::GameTunner, at("/tuner")}});
    runSeconds(2);

    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/dealer", "/ads", "/tuner"}));
    EXPECT_EQ(server.mostAtOnce(), 1);
    EXPECT_TRUE(RemoteSetup::isValuesFetched);
    EXPECT_EQ(tuner.tries, 5);
    EXPECT_TRUE(tuner.isTimerOn);
    EXPECT_EQ(tuner.levelToUnlockSandMode, 7);  // not in the document: kept
    EXPECT_EQ(ads.interstitialID, "live-inter");
    EXPECT_EQ(ads.LoadingAds,
              (std::vector<AdsPriority>{AdsPriority::CrossPromo, AdsPriority::Primo}));
    EXPECT_EQ(ads.primoInterTestId, "primo-test/interstitial");
    EXPECT_EQ(dealer.corssPrmotionFrequencyOnFail, 40.0f);
    ASSERT_EQ(dealer.cross_Promotion_Data.size(), 1u);
    EXPECT_EQ(dealer.cross_Promotion_Data[0].GameAdsData[0].adType, Cross_Promo_Ad_Type::InterAd);
    // Each object's fields, as a document, are logged before it is overwritten.
    const auto& debug = logger().debugLines();
    EXPECT_TRUE(logged(
        debug,
        R"("levelToUnlockSandMode":7,"levelToUnlockSnowMode":0,"isTimerOn":false,"tries":1})"));
    EXPECT_TRUE(logged(debug, R"({"primoAppID":"","kelvoAppID":"","testDeviceIDs":[])"));
    EXPECT_TRUE(
        logged(debug, R"({"accumulatedFrequency":0.0,"corssPrmotionFrequencyOnFail":10.0,)"));
}

struct FailedDownload {
    const char* name;
    std::string address;
    std::string standBy;
    int triesAfter;
    std::string logPart;
};

TEST_F(RemoteSetupTest, AFailedDownloadIsLoggedAndLeavesTheSceneValueOrTheStandByText) {
    std::string refused = "http://127.0.0.1:" + std::to_string(carpark::testing::refusedPort());
    // triesAfter tells the source of the value: 1 is the scene's, 9 the stand-by text's. Without a
    // stand-by text the object stays as it was.
    const FailedDownload cases[] = {
        {"HTTP error", at("/missing"), "", 1, "HTTP status 404"},
        {"HTTP error, stand-by text", at("/missing"), R"({"tries": 9})", 9, "HTTP status 404"},
        {"refused connection", refused, R"({"tries": 9})", 9, refused},
        {"server never answers", at("/silent"), "", 1, "/silent"},
        {"body over the size limit", at("/huge"), R"({"tries": 9})", 9, "larger than 4096 bytes"},
        {"no address", "", "", 1, "only http and https"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logger().clear();
        RemoteSetup::isValuesFetched = false;
        tuner.tries = 1;
        auto& remote = setUp({{RemoteData::GameTunner, c.address, c.standBy}});
        runSeconds(3);
        // A download that fails still lets the fetch finish, in contrast to a document that cannot
        // be applied.
        EXPECT_TRUE(RemoteSetup::isValuesFetched);
        EXPECT_EQ(tuner.tries, c.triesAfter);
        EXPECT_EQ(remote.stringsRetirvialData[0].data, c.standBy);
        EXPECT_TRUE(logged(logger().debugLines(), c.logPart));
        engine.destroy(remote.object());
    }
}

TEST_F(RemoteSetupTest, ABadDocumentEndsTheFetchAndLaterDocumentsAreNotApplied) {
    const char* paths[] = {"/invalid", "/wrong-type", "/out-of-range"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        logger().clear();
        RemoteSetup::isValuesFetched = false;
        // The bad document comes first, so tries still at 1 shows that the good one after it was
        // not applied.
        auto& remote =
            setUp({{RemoteData::AdsDataManager, at(path)}, {RemoteData::GameTunner, at("/tuner")}});
        runSeconds(2);
        EXPECT_FALSE(RemoteSetup::isValuesFetched);
        EXPECT_EQ(tuner.tries, 1);
        EXPECT_EQ(ads.interstitialID, "scene-inter");
        // In [0, 3] the 0 is valid, yet it is not applied either: the list is replaced whole or
        // not at all.
        EXPECT_EQ(ads.LoadingAds, std::vector<AdsPriority>{AdsPriority::Primo});
        EXPECT_FALSE(logger().errorLines().empty());
        engine.destroy(remote.object());
    }
}

TEST_F(RemoteSetupTest, ADocumentWithNoLiveObjectToOverwriteEndsTheFetch) {
    engine.destroy(dealer.object());
    // Runs a frame so that the destruction takes effect before the setup looks for its object.
    engine.runFrame(1.0 / 60);
    // With no address to fetch from, the stand-by text is the document, and the missing object is
    // what ends the fetch.
    setUp({{RemoteData::OfflineAdsData, "", R"({"accumulatedFrequency": 1})"},
           {RemoteData::GameTunner, at("/tuner")}});
    runSeconds(1);
    EXPECT_FALSE(RemoteSetup::isValuesFetched);
    EXPECT_EQ(tuner.tries, 1);
    EXPECT_TRUE(logged(logger().errorLines(), "no live OfflineAdsData"));
}

TEST_F(RemoteSetupTest, TwoEntriesWithOneAddressBothFillTheFirst) {
    auto& remote = setUp({{RemoteData::GameTunner, at("/tuner")},
                          {RemoteData::GameTunner, at("/tuner"), R"({"tries": 2})"}});
    runSeconds(2);
    EXPECT_EQ(server.requests().size(), 2u);
    // A downloaded text is filed by address, and the first match takes it; the second entry keeps
    // its stand-by text.
    EXPECT_EQ(remote.stringsRetirvialData[0].data, kTunerDocument);
    EXPECT_EQ(remote.stringsRetirvialData[1].data, R"({"tries": 2})");
    EXPECT_EQ(tuner.tries, 2);  // the second entry's text is applied last
}

TEST_F(RemoteSetupTest, AnEmptyListIsAppliedInTheFirstFrameWithoutARequest) {
    setUp({});
    engine.runFrame(1.0 / 60);
    EXPECT_TRUE(RemoteSetup::isValuesFetched);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(RemoteSetupTest, TheConnectionTestWaitsForAnAnswerFromTheTestAddress) {
    setUp({{RemoteData::GameTunner, at("/tuner")}}, at("/ping"));
    runSeconds(1);
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/ping", "/tuner"}));
    EXPECT_EQ(tuner.tries, 5);

    // An unreachable test address holds the documents back, probing once a second.
    RemoteSetup::isValuesFetched = false;
    setUp({{RemoteData::GameTunner, at("/tuner")}},
          "http://127.0.0.1:" + std::to_string(carpark::testing::refusedPort()));
    runSeconds(3);
    EXPECT_FALSE(RemoteSetup::isValuesFetched);
    // The count is still the two requests of the first setup, so the second has asked for no
    // document.
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(RemoteSetupTest, EntriesWithoutAnAddressTakeTheSettingsServerOfTheirKind) {
    ProjectSettings settings;
    settings.serverAddresses = {{"GameTunner", server.address("/tuner")},
                                {"connectionTest", server.address("/ping")}};
    // The settings must be in place before setUp, because the entries take their addresses when
    // the setup starts.
    engine.application() = Application(settings);
    auto& remote = setUp({{RemoteData::GameTunner, ""}, {RemoteData::AdsDataManager, ""}});
    runSeconds(1);
    EXPECT_EQ(remote.testString, server.address("/ping"));
    EXPECT_EQ(remote.stringsRetirvialData[0].address, server.address("/tuner"));
    // No server is set for this kind, so the address stays empty, which does not keep the fetch
    // from finishing.
    EXPECT_EQ(remote.stringsRetirvialData[1].address, "");
    EXPECT_EQ(tuner.tries, 5);
    EXPECT_TRUE(RemoteSetup::isValuesFetched);
}

TEST_F(RemoteSetupTest, TheFirstRemoteSetupStaysTheInstanceAndEveryOneFetches) {
    auto& first = setUp({});
    auto& second = setUp({{RemoteData::GameTunner, at("/tuner")}});
    runSeconds(1);
    EXPECT_EQ(RemoteSetup::Instance.get(), &first);
    EXPECT_NE(&first, &second);
    EXPECT_EQ(tuner.tries, 5);
}

TEST(RemoteSetupTestMode, BothModesFollowTheApplicationIdentifierWhateverTheSceneSet) {
    struct Case {
        const char* identifier;
        bool sceneModes;
        bool expected;
    };
    // The scene's modes are the opposite of the expected ones, so a decision that left them alone
    // would fail.
    const Case cases[] = {
        {ApplicationInfo::kDefaultIdentifier, false, true},
        // The game's own listing identifier is a release: it used to be the unconfigured one.
        {"com.carparkstudio.carpark", true, false},
        {"com.carparkstudio.carpark.live", true, false},
        {"COM.CARPARKSTUDIO.CARPARK", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        Engine engine;
        auto& remote = engine.createObject("Remote").addComponent<RemoteSetup>();
        remote.primoTestMode = remote.kelvoTestMode = c.sceneModes;
        remote.decideTestMode(c.identifier);
        EXPECT_EQ(remote.primoTestMode, c.expected);
        EXPECT_EQ(remote.kelvoTestMode, c.expected);
    }
}

// An empty component that owns the routine, so that it runs outside the setup it belongs to.
class Host : public Component {};

TEST(RemoteSetupLoading, WithoutControlOfTheLoadingTheRoutineWaitsAndDoesNothing) {
    logger().clear();
    Engine engine;
    auto& remote = engine.createObject("Remote").addComponent<RemoteSetup>();
    auto& host = engine.createObject("Host").addComponent<Host>();
    host.startRoutine(remote.LoadingRoutine());
    for (int i = 0; i < 60 * 8; ++i) engine.runFrame(1.0 / 60);
    EXPECT_FALSE(engine.sceneChangePending());
    EXPECT_TRUE(logger().errorLines().empty());
}

// The document is read on the download's thread: no frame, the one that applies it included,
// takes the main thread long, however many keys it holds.
TEST_F(RemoteSetupTest, ADocumentOfManyKeysFreezesNoFrame) {
    // The document is about 1.1 million bytes, far over the fixture's 4096, so the default limits
    // are put back.
    engine.subsystem<HttpClient>().setLimits(DownloadLimits{});
    setUp({{RemoteData::GameTunner, at("/many")}});
    double longest = 0;
    // The flag is tested before a frame, so the frame that applies the document is still measured,
    // as the last one.
    for (int i = 0; i < 60 * 20 && !RemoteSetup::isValuesFetched; ++i) {
        const double before = mainThreadSeconds();
        engine.runFrame(1.0 / 60);
        longest = std::max(longest, mainThreadSeconds() - before);
    }
    EXPECT_TRUE(RemoteSetup::isValuesFetched);
    EXPECT_EQ(tuner.tries, 6);
    EXPECT_LT(longest, 0.1);
    RecordProperty("longest_frame_us", static_cast<int>(longest * 1e6));
}

}  // namespace
