// The stand-in for the primary ad network's SDK, one per engine: request configuration,
// start-up, a main-thread dispatcher, the application-state notifier, banner views, the three
// full-screen formats and app-open ads, and the ad inspector.
//
// Like a real SDK it answers later and elsewhere: every callback (start-up done, a load's
// result, a shown ad's events, an application-state change) is raised on the network's own
// thread (one per network, started on first use), at the end of the frame in which it falls
// due (load and start-up answers `delaySeconds` of real time after the call). The main thread
// waits for that thread, which borrows its thread context (log/thread_context.h) so handlers
// log to the run's log, and a run stays deterministic; actions handed to `runOnMainThread` run
// at the end of the next frame.
//
// Scriptable for tests and QA, from the project settings' "primaryAds" and from scenarios:
// fill or no fill per format, the text of a load error, the delay, and what each shown ad
// does next (close, fail to show, click, pay). A shown full-screen ad puts a placeholder
// screen saying it is a test ad over the game until it closes, `showSeconds` of real time on.
//
// Every call the game makes and every callback raised is one line of `journal()`, fields
// joined by "|" (see README.md, "ads.primary").
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/ref.h"
#include "engine/engine.h"
#include "sdk/helper_thread.h"

namespace carpark {

class PrimaryAdNetwork;

enum class PrimaryAdFormat : int32_t {
    banner,
    interstitial,
    rewarded,
    rewardedInterstitial,
    appOpen
};
enum class ShownAdOutcome : int32_t { close, fail, click, pay };
enum class BannerPosition : int32_t {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};
enum class AppState : int32_t { Background, Foreground };

const char* primaryAdFormatName(PrimaryAdFormat format);
const char* bannerPositionName(BannerPosition position);
const char* appStateName(AppState state);
std::optional<PrimaryAdFormat> primaryAdFormatNamed(const std::string& name);
std::optional<ShownAdOutcome> shownAdOutcomeNamed(const std::string& name);

struct RequestConfiguration {
    std::optional<bool> childDirected;  // empty: left unspecified
    std::vector<std::string> testDeviceIds;
};

struct AdRequest {
    std::vector<std::string> keywords;
};

struct AdError {
    std::string message;
};

struct AdReward {
    std::string type;
    double amount = 0.0;
};

// The events every ad raises; any may be left empty.
struct AdEvents {
    std::function<void(int64_t value, const std::string& currency)> paid;
    std::function<void()> impressionRecorded;
    std::function<void()> clicked;
    std::function<void()> fullScreenOpened;
    std::function<void()> fullScreenClosed;
    std::function<void(const AdError&)> fullScreenFailed;
};

// What an ad earned, for whoever watches revenue (an analytics service).
using RevenueWatcher = std::function<void(int64_t value, const std::string& currency)>;

// An interstitial, rewarded, rewarded-interstitial or app-open ad.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    FullScreenAd(PrimaryAdNetwork& network, PrimaryAdFormat format, std::string unit);

    PrimaryAdFormat format() const { return format_; }
    const std::string& unit() const { return unit_; }
    std::string responseInfo() const;
    bool canShow() const;
    // On the main thread: it may put the test-ad screen up. Rewarded formats call `reward`
    // when the viewer has earned it; other formats ignore it.
    void show(std::function<void(const AdReward&)> reward = {});
    void destroy();
    void watchRevenue(RevenueWatcher watcher);

    AdEvents events;

private:
    friend class PrimaryAdNetwork;
    PrimaryAdNetwork& network_;
    PrimaryAdFormat format_;
    std::string unit_;
    bool loaded_ = false;  // guarded by the network's mutex
    bool used_ = false;    // shown or destroyed: a full-screen ad shows once
    std::function<void(const AdReward&)> reward_;
    std::vector<RevenueWatcher> revenueWatchers_;
};

// A banner's size: the standard 320 x 50, the 300 x 250 rectangle, a custom size, or the
// anchored adaptive size at a width.
struct BannerSize {
    enum class Kind : int32_t { standard, rectangle, custom, adaptive };
    Kind kind = Kind::standard;
    int width = 320;
    int height = 50;
    static BannerSize standardBanner() { return {Kind::standard, 320, 50}; }
    static BannerSize mediumRectangle() { return {Kind::rectangle, 300, 250}; }
    static BannerSize custom(int width, int height) { return {Kind::custom, width, height}; }
    static BannerSize adaptive(int width) { return {Kind::adaptive, width, 60}; }
    // "small", "large", "adaptive", or "WxH" for a custom size.
    std::string name() const;
};

struct BannerEvents {
    std::function<void()> loaded;
    std::function<void(const AdError&)> loadFailed;
    std::function<void()> fullScreenOpened;
    std::function<void()> fullScreenClosed;
    std::function<void(int64_t value, const std::string& currency)> paid;
    std::function<void()> impressionRecorded;
    std::function<void()> clicked;
};

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(PrimaryAdNetwork& network, std::string unit, BannerSize size,
               BannerPosition position);

    const std::string& unit() const { return unit_; }
    const BannerSize& size() const { return size_; }
    void load(const AdRequest& request);
    void show();
    void hide();
    void destroy();
    void setPosition(BannerPosition position);
    void setPosition(int x, int y);
    void watchRevenue(RevenueWatcher watcher);
    bool visible() const;

    BannerEvents events;

private:
    friend class PrimaryAdNetwork;
    PrimaryAdNetwork& network_;
    std::string unit_;
    BannerSize size_;
    bool visible_ = true;  // a new view shows at once, as a real one does
    bool destroyed_ = false;
    std::vector<RevenueWatcher> revenueWatchers_;
};

using FullScreenLoaded =
    std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

class PrimaryAdNetwork : public FrameStage {
public:
    explicit PrimaryAdNetwork(Engine& engine);
    ~PrimaryAdNetwork() override;
    static PrimaryAdNetwork& of(Engine& engine) { return engine.subsystem<PrimaryAdNetwork>(); }

    // The game's side.
    void setRequestConfiguration(const RequestConfiguration& configuration);
    void initialize(std::function<void()> completed);
    void runOnMainThread(std::function<void()> action);
    int subscribeAppState(std::function<void(AppState)> listener);
    void unsubscribeAppState(int subscription);
    std::shared_ptr<FullScreenAd> makeInterstitial(const std::string& unit);
    void loadInterstitial(const std::string& unit, const AdRequest& request, FullScreenLoaded done);
    void loadRewarded(const std::string& unit, const AdRequest& request, FullScreenLoaded done);
    void loadRewardedInterstitial(const std::string& unit, const AdRequest& request,
                                  FullScreenLoaded done);
    void loadAppOpen(const std::string& unit, const std::string& orientation,
                     const AdRequest& request, FullScreenLoaded done);
    std::shared_ptr<BannerView> makeBanner(const std::string& unit, BannerSize size,
                                           BannerPosition position);
    void openInspector(std::function<void(std::optional<AdError>)> closed);

    // The script: what the network answers.
    void setFill(PrimaryAdFormat format, bool fill);
    void setLoadError(std::string text);
    void setDelaySeconds(double seconds);
    void queueOutcome(ShownAdOutcome outcome);

    // What happened, one line per call or callback, in order; safe from any thread.
    std::vector<std::string> journal() const;
    bool initialized() const;
    bool testAdScreenShown() const { return static_cast<bool>(testAdScreen_); }

    // The end of the frame: hand-overs first, then every callback that has fallen due.
    void render() override;
    void applicationPaused(bool paused) override;

private:
    friend class FullScreenAd;
    friend class BannerView;
    struct Pending {
        double due = 0.0;  // real time
        std::function<void()> raise;
        bool closesAd = false;  // takes the test-ad screen down first
    };

    void note(std::string line);
    void later(double seconds, std::function<void()> raise, bool closesAd = false);
    void loadFullScreen(PrimaryAdFormat format, const std::string& unit, const AdRequest& request,
                        FullScreenLoaded done);
    void showFullScreen(FullScreenAd& ad);
    double delay() const;
    bool fills(PrimaryAdFormat format) const;
    void raiseOnOtherThread(const std::function<void()>& raise);
    void putUpTestAdScreen(const FullScreenAd& ad);
    void takeDownTestAdScreen();

    Engine& engine_;
    mutable std::mutex mutex_;
    std::vector<std::string> journal_;
    bool fill_[5] = {true, true, true, true, true};
    std::string loadError_ = "No fill.";
    double delaySeconds_ = 0.5;
    double showSeconds_ = 2.0;
    int64_t paidMicros_ = 1000;
    std::string currency_ = "USD";
    std::deque<ShownAdOutcome> outcomes_;
    ShownAdOutcome defaultOutcome_ = ShownAdOutcome::close;
    bool initialized_ = false;
    std::vector<Pending> pending_;
    std::vector<std::pair<int64_t, std::function<void()>>> handedOver_;  // frame handed over
    std::vector<std::pair<int, std::function<void(AppState)>>> appStateListeners_;
    int nextSubscription_ = 1;
    Ref<SceneObject> testAdScreen_;
    HelperThread callbackThread_;  // last: it ends before the rest
};

}  // namespace carpark
