/*
 * Checks the advertising configuration object and the memory gate that decides whether ads may
 * show. The configuration tests look at its JSON form, at how a bad document is refused and at
 * which instance stays when a second is made. The gate tests compare device memory with a minimum
 * and follow a low-memory notice through to a frame stage. Every test builds its own Engine, and
 * what a component does on starting is checked after runFrame.
 */
#include <gtest/gtest.h>

#include "ads/performance_manager.h"
#include "core/json_mapping.h"
#include "engine/engine.h"
#include "startup/ads_data_manager.h"

using namespace carpark;

namespace {

TEST(AdsDataManager, AFreshObjectHoldsOnlyTheSevenTestIdentifiers) {
    Engine engine;
    auto& ads = engine.createObject("Ads").addComponent<AdsDataManager>();
    json fields = toJson(ads);
    const json builtIn = {{"primoTestAppId", "primo-test-app~0000000000"},
                          {"primoBannerTestId", "primo-test/banner"},
                          {"primoInterTestId", "primo-test/interstitial"},
                          {"primoRewardedTestId", "primo-test/rewarded"},
                          {"primoRewardedInterstitialTestID", "primo-test/rewarded-interstitial"},
                          {"nativeTestId", "primo-test/native"},
                          {"appOpenAdTestId", "primo-test/app-open"}};
    // Seven built-in identifiers and 50 empty fields; a field added to the JSON form has to be
    // counted here.
    EXPECT_EQ(fields.size(), 57u);
    for (const auto& [key, value] : fields.items()) {
        SCOPED_TRACE(key);
        if (builtIn.contains(key))
            EXPECT_EQ(value, builtIn[key]);
        else
            EXPECT_TRUE(value == false || value == "" || value == json::array() ||
                        value == json({{"x", 0.0}, {"y", 0.0}}))
                << value.dump();
    }
    // The readiness flag is a static of the class and stays out of the object's JSON.
    EXPECT_FALSE(fields.contains("isAdsInit"));
}

TEST(AdsDataManager, TheFirstObjectSurvivesScenesAndADuplicateDestroysItsObject) {
    Engine engine;
    auto& first = engine.createObject("Ads").addComponent<AdsDataManager>();
    // Both values differ from a fresh object's, so a reset or a replacement by the duplicate would
    // show in the checks at the end.
    first.kelvoVideoLoaded = true;
    AdsDataManager::isAdsInit = true;
    engine.unloadScene();
    ASSERT_EQ(AdsDataManager::Instance.get(), &first);

    auto& duplicate = engine.createObject("Ads again");
    duplicate.addComponent<AdsDataManager>();
    // The Ref reads false once its object is destroyed, whereas the plain reference must not be
    // used after the frame.
    Ref<SceneObject> duplicateRef(duplicate);
    engine.runFrame(1.0 / 60);
    EXPECT_FALSE(duplicateRef);
    EXPECT_EQ(AdsDataManager::Instance.get(), &first);
    EXPECT_TRUE(first.kelvoVideoLoaded);
    EXPECT_TRUE(AdsDataManager::isAdsInit);
}

TEST(AdsDataManager, NetworkOrdersAcceptOnlyTheThreeNetworks) {
    Engine engine;
    auto& ads = engine.createObject("Ads").addComponent<AdsDataManager>();
    // The numbers are the enum's values, and the list order is kept: 1 is Kelvo, 2 is CrossPromo,
    // 0 is Primo.
    overwriteFromJson(ads, R"({"FailAds": [1, 2, 0]})");
    EXPECT_EQ(ads.FailAds, (std::vector<AdsPriority>{AdsPriority::Kelvo, AdsPriority::CrossPromo,
                                                     AdsPriority::Primo}));
    // One past the last network, one below the first, and a fraction that must not be rounded to 1
    // or 2.
    for (const char* bad :
         {R"({"FailAds": [3]})", R"({"FailAds": [-1]})", R"({"FailAds": [1.5]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(overwriteFromJson(ads, bad), MappingError);
        // Each bad list has one element, so a size of 3 shows that the refused text left the
        // earlier list in place.
        EXPECT_EQ(ads.FailAds.size(), 3u);
    }
}

TEST(PerformanceManager, TheGateOpensOnlyAboveTheMinimum) {
    struct Case {
        int32_t memory, minimum;
        bool canShow;
    };
    // The comparison is strict: 2048 MB against 2048 is refused, 2049 is accepted.
    const Case cases[] = {
        {2048, 2048, false}, {2049, 2048, true}, {512, 0, true}, {1024, 4096, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.memory) + " MB against " + std::to_string(c.minimum));
        Engine engine;
        ProjectSettings settings;
        settings.device.memoryMegabytes = c.memory;
        // Replaced before the gate exists, since the gate takes its memory figure from the
        // application's device settings.
        engine.application() = Application(settings);
        auto& gate = engine.createObject("Gate").addComponent<PerformanceManager>();
        gate.minimum_Memeory_Allowing_Ads = c.minimum;
        engine.runFrame(1.0 / 60);
        EXPECT_EQ(gate.systemMemory, c.memory);
        EXPECT_EQ(gate.Check_If_System_Can_Handle_An_Ad(), c.canShow);
    }
}

// A frame stage that counts the engine's requests to unload unused assets.
struct UnloadCounter : FrameStage {
    int unloads = 0;
    void unloadUnusedAssets() override { ++unloads; }
};

TEST(PerformanceManager, LowMemoryUnloadsUnusedAssetsOnceItHasRunAndKeepsTheFirstInstance) {
    Engine engine;
    UnloadCounter counter;
    engine.addStage(counter);
    auto& first = engine.createObject("Gate").addComponent<PerformanceManager>();
    engine.notifyLowMemory();
    EXPECT_EQ(counter.unloads, 0);  // not yet registered: it has not run
    engine.runFrame(1.0 / 60);
    engine.notifyLowMemory();
    EXPECT_EQ(counter.unloads, 1);

    auto& second = engine.createObject("Gate 2").addComponent<PerformanceManager>();
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(PerformanceManager::Instance.get(), &first);
    EXPECT_NE(&second, &first);
    // The counter is declared after the engine and so destroyed before it; removing it keeps the
    // engine from holding a dead stage.
    engine.removeStage(counter);
}

}  // namespace
