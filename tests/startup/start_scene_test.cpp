// The shipped start scene's loading screen and loaders, on the engine's clocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "ads/ads_starter.h"
#include "ads/kelvo_ads_manager.h"
#include "level/level_analytics.h"
#include "level/saved_keys.h"
#include "log/log.h"
#include "scene/headless_run.h"
#include "sdk/primary_ad_network.h"
#include "sdk/video_ad_network.h"
#include "startup/ads_data_manager.h"
#include "startup/gdpr_compliance.h"
#include "startup/loading_screen.h"
#include "startup/offline_ad_dealer.h"
#include "support/game_scenes.h"
#include "ui/toolkit.h"

using namespace carpark;

namespace {

const std::filesystem::path kScenes = std::filesystem::path(CARPARK_SOURCE_DIR) / "scenes";

struct StartRun {
    // The saved privacy value is in the store before scene 0 loads, so the start-up code finds it
    // from the beginning. Clearing the log first limits the log checks to this run.
    explicit StartRun(int privacy) {
        logger().clear();
        saved::Privacy.set(engine, privacy);
        loader.loadNow(0);
    }
    void frame() { engine.runFrame(1.0 / 60); }
    void seconds(double s) {
        // Adding 0.5 rounds to the nearest frame, so a product landing just under a whole number
        // doesn't lose one: 7.9 s gives 474 frames, 0.2 s gives 12.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) frame();
    }
    std::string text(const char* path) { return engine.findByPath(path)->component<Text>()->text; }

    // `engine` and `loader` refer into `run`, so it has to stay declared before them; all three
    // are ready when the constructor's body runs.
    HeadlessRun run{gameScenes(), {}};
    Engine& engine = run.engine();
    SceneLoader& loader = run.loader();
};

// With the scale at 0 a wait on game time would never end, so reaching the menu shows that real
// time counts. The checks bracket the 8 s: 474 frames after the tap make 7.9 s, 486 make 8.1 s.
TEST(StartScene, TheMenuComesEightSecondsOfRealTimeAfterConsentWhateverTheTimeScale) {
    StartRun run(0);
    run.frame();
    run.engine.setTimeScale(0.0f);
    EventDispatcher::live()->tap(*run.engine.findByPath("/Canvas/ConsentPanel/Agree"));
    run.seconds(7.9);
    EXPECT_EQ(run.engine.activeScene().name, "Start");
    run.seconds(0.2);
    EXPECT_EQ(run.engine.activeScene().name, "Menu");
    EXPECT_EQ(run.engine.application().screen().sleepTimeout, -1);
}

// The start scene's run-wide objects: after a reload, still the first of each and the only one.
template <class T>
void expectTheFirstAlone(Engine& engine, const Ref<T>& first, const char* type) {
    // The three checks catch different failures: a first object destroyed by the reload,
    // `Instance` moved to a newcomer, and a duplicate left beside the first.
    EXPECT_TRUE(first) << type;
    EXPECT_EQ(T::Instance.get(engine), first.get()) << type;
    EXPECT_EQ(engine.findAll<T>(true).size(), 1u) << type;
}

TEST(StartScene, WithdrawingConsentKeepsTheFirstRunWideObjectsAndStartsTheAdNetworksOnce) {
    StartRun run(1);
    run.frame();
    Engine& engine = run.engine;
    const Ref<AdsStarter> ads = AdsStarter::Instance.get(engine);
    const Ref<AdsDataManager> data = AdsDataManager::Instance.get(engine);
    const Ref<KelvoAdsManager> kelvo = KelvoAdsManager::Instance.get(engine);
    const Ref<OfflineAdDealer> dealer = OfflineAdDealer::Instance.get(engine);
    const Ref<Game_AnalyticsStarter> analytics = Game_AnalyticsStarter::Instance.get(engine);
    for (int withdrawal = 0; withdrawal < 2; ++withdrawal) {
        // Looked up again on each pass, since a withdrawal reloads the scene and this object isn't
        // among those checked to survive it.
        GDPRCompliance::Instance.get(engine)->ConsentWithDrawn();
        run.seconds(1.0);  // past the primary network's answer to a start-up
        EXPECT_EQ(engine.activeScene().buildIndex, 0);
    }
    expectTheFirstAlone(engine, ads, "AdsStarter");
    expectTheFirstAlone(engine, data, "AdsDataManager");
    expectTheFirstAlone(engine, kelvo, "KelvoAdsManager");
    expectTheFirstAlone(engine, dealer, "OfflineAdDealer");
    expectTheFirstAlone(engine, analytics, "Game_AnalyticsStarter");
    const auto primary = PrimaryAdNetwork::of(engine).journal();
    EXPECT_EQ(std::count(primary.begin(), primary.end(), "init"), 1);
    const auto& second = VideoAdNetwork::of(engine).journal();
    // The primary network's journal is searched for a bare `init` line; here the line goes on
    // after a bar, so the prefix is counted.
    EXPECT_EQ(std::count_if(second.begin(), second.end(),
                            [](const std::string& line) { return line.starts_with("init|"); }),
              1);
    EXPECT_TRUE(logger().errorLines().empty());
}

TEST(StartScene, OneLoadingTextStopsAtThreeDotsWhileTheOtherCyclesFive) {
    StartRun run(1);
    std::set<std::string> once, cycling;
    std::string cycle;
    for (int frame = 0; frame < 234; ++frame) {
        run.frame();
        once.insert(run.text("/Canvas/LoadingScreen/LoadingText"));
        const std::string shown = run.text("/Canvas/LoadingScreen/Hint");
        // Adds a text only when it differs from the last word of `cycle`, so one shown for many
        // frames counts once while a return to `Loading` is kept. Five texts in 1.25 s take about
        // 15 frames each, so 234 frames show 16 texts.
        if (cycle.empty() || cycle.substr(cycle.rfind(' ') + 1) != shown) cycle += " " + shown;
    }
    EXPECT_EQ(once, (std::set<std::string>{"Loading", "Loading.", "Loading..", "Loading..."}));
    EXPECT_EQ(run.text("/Canvas/LoadingScreen/LoadingText"), "Loading...");
    // 3.9 s of 1.25 s cycles: three whole ones and the start of a fourth.
    const std::string one = " Loading Loading. Loading.. Loading... Loading....";
    EXPECT_EQ(cycle, one + one + one + " Loading");
}

TEST(StartScene, TheBarFillsOverTheLoadingWait) {
    StartRun run(1);
    Image& bar = *run.engine.findByPath("/Canvas/LoadingScreen/BarBack/Bar")->component<Image>();
    run.seconds(4.0);
    EXPECT_NEAR(bar.fill(), 0.5f, 0.01f);
    // 7.9 s of 8 fills 0.9875, inside the 0.02 margin. Running past 8 s would change the scene, to
    // which `bar` belongs.
    run.seconds(3.9);
    EXPECT_NEAR(bar.fill(), 1.0f, 0.02f);
}

// A direct loader of the gameplay scene, as a scene would place one.
struct DealerRun : StartRun {
    DealerRun() : StartRun(0) {
        SceneObject& panel = engine.createObject("Dealer");
        label = &panel.addComponent<Text>();
        button = &panel.addComponent<Button>();
        dealer = &panel.addComponent<SceneDealer>();
        dealer->m_Text = label;
        dealer->m_Button = button;
        frame();
    }
    Text* label;
    Button* button;
    SceneDealer* dealer;
};

TEST(SceneDealer, ShowsProgressThenWaitsAtNinetyPercentForTheGoAhead) {
    DealerRun run;
    EventDispatcher::live()->tap(run.button->object());
    run.frame();  // the routine waits a frame before it starts the load
    const auto& lines = logger().debugLines();  // the ad networks' start-up logs alongside
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("Pro :0") != std::string::npos;
    }));
    run.frame();
    EXPECT_EQ(run.label->text, "Loading progress: 3%");
    std::set<std::string> shown;
    // Runs well past `kLoadFrames`, so the scene still being `Start` afterwards shows a load held
    // back, not one still going.
    for (int i = 0; i < 2 * SceneLoader::kLoadFrames; ++i) {
        run.frame();
        shown.insert(run.label->text);
    }
    // The float next above 60, which 0.6f * 100 gives, prints this way; rounding the label would
    // break the check.
    EXPECT_TRUE(shown.contains("Loading progress: 60.000004%")) << "floats as they print";
    EXPECT_EQ(run.label->text, "Press the space bar to continue");
    EXPECT_EQ(run.engine.activeScene().name, "Start");
    run.dealer->ActuallyLoadScene();
    run.frame();
    run.frame();
    EXPECT_EQ(run.engine.activeScene().name, "Game");
}

TEST(PrivacyController, OnlyAnOptOutIsLogged) {
    Engine engine;
    auto& privacy = engine.createObject("Privacy").addComponent<PrivacyController>();
    // Cleared after the component is made, so that only lines logged from the calls below are
    // counted.
    logger().clear();
    privacy.OnOptOutStatus(false);
    EXPECT_TRUE(logger().debugLines().empty());
    privacy.OnOptOutStatus(true);
    ASSERT_EQ(logger().debugLines().size(), 1u);
    EXPECT_NE(logger().debugLines()[0].find("Player has opted-out of personal data collection."),
              std::string::npos);
}

}  // namespace
