// AdsStarter's four banners: their sizes in interface units from the screen's pixel density,
// their requests (each view is made once, loaded and kept hidden until a screen shows it) and
// their events.
#include "ads/ads_starter.h"
#include "analytics/analytics.h"
#include "engine/engine.h"
#include "log/log.h"
#include "startup/ads_data_manager.h"

namespace carpark {

namespace {
constexpr float kBaseDensity = 160.0f;  // dots per inch of one density-independent pixel
}

// One row per banner, made of member pointers: `this->*kind.view` picks the view in AdsStarter and
// `data->*kind.loadedFlag` the flag in AdsDataManager. That lets onFrame and requestBanner serve
// the four banners with the same code. The rows below are filled by position, so a new field or a
// changed order must be carried into each of them.
struct AdsStarter::BannerKind {
    std::shared_ptr<BannerView> AdsStarter::*view;
    std::string AdsDataManager::*liveIdentifier;
    // Set by the `loaded` event in requestBanner; onFrame needs both this and showingFlag before
    // it switches the background on.
    bool AdsDataManager::*loadedFlag;
    bool AdsDataManager::*showingFlag;
    Ref<SceneObject> AdsStarter::*background;
    const char* requestLine;
    const char* loadedLine;
    const char* failedLine;
    const char* eventName;  // the start of its event lines: "Banner view", "Medium Banner", ...
    // Gets the width in pixels, but only the adaptive kind uses it; the others return a fixed
    // size.
    BannerSize (*size)(int screenWidthPixels);
    // Adds one extra log line after the view is made; it has no influence on size or loading.
    bool medium;
};

namespace {
BannerSize small(int) {
    return BannerSize::standardBanner();
}
// Must agree with the 320 by 100 from which CalculateBannerSizes works out the background.
BannerSize medium(int) {
    return BannerSize::custom(320, 100);
}
// The large kind requests the network's medium rectangle, 300 by 250, which is a different thing
// from the medium kind above.
BannerSize large(int) {
    return BannerSize::mediumRectangle();
}
BannerSize adaptive(int screenWidthPixels) {
    return BannerSize::adaptive(screenWidthPixels);
}

using Kind = AdsStarter::BannerKind;
using D = AdsDataManager;
// The four rows live as long as the program, which matters because requestBanner's callbacks keep
// a reference to their row.
const Kind kSmall{&AdsStarter::smallBanner,
                  &D::smallBannerID,
                  &D::SmallBannerLoaded,
                  &D::SmallBannerShowing,
                  &AdsStarter::BG_For_Small_Banner,
                  "Requesting Small Banner ad.",
                  "Small Banner ad loaded.",
                  "Small Banner ad failed to load with error: ",
                  "Banner view",
                  small,
                  false};
const Kind kMedium{&AdsStarter::mediumBanner,
                   &D::mediumBannerID,
                   &D::MediumBannerLoaded,
                   &D::MediumBannerShwoing,
                   &AdsStarter::BG_For_Medium_Banner,
                   "Requesting Medium Banner ad.",
                   "Medium Banner ad loaded.",
                   "Medium Banner ad failed to load with error: ",
                   "Medium Banner",
                   medium,
                   true};
const Kind kLarge{&AdsStarter::largeBanner,
                  &D::largeBannerID,
                  &D::LargeBannerLoaded,
                  &D::LargeBannerShowing,
                  &AdsStarter::BG_For_Large_Banner,
                  "Requesting Large Banner ad.",
                  "Large Banner ad loaded.",
                  "Large Banner ad failed to load with error: ",
                  "Large Banner",
                  large,
                  false};
const Kind kAdaptive{&AdsStarter::adaptiveBanner,
                     &D::adaptiveBannerID,
                     &D::AdaptiveBannerLoaded,
                     &D::AdaptiveBannerShowing,
                     &AdsStarter::BG_For_Adaptive_Banner,
                     "Requesting Adaptive Banner ad.",
                     "Adaptive Banner ad loaded.",
                     "Adaptive Banner ad failed to load with error: ",
                     "Adaptive Banner",
                     adaptive,
                     false};
}  // namespace

// A screen asked for a banner before it came: its slot shows once there is a banner. The
// network tells of the load on a thread of its own, so the slot is switched on here.
void AdsStarter::onFrame() {
    const AdsDataManager* d = AdsDataManager::Instance.get(engine());
    if (!d || object().engine().application().info().isEditor) return;
    // Slots are only ever switched on here: a showing flag that turns false later leaves the slot
    // as it is. A slot that is already on is passed over.
    for (const Kind* kind : {&kSmall, &kMedium, &kLarge, &kAdaptive})
        if (SceneObject* slot = (this->*kind->background).get();
            slot && d->*kind->loadedFlag && d->*kind->showingFlag && !slot->switchedOn())
            slot->setSwitchedOn(true);
}

float AdsStarter::GetDPI() const {
    return object().engine().application().screen().dpi;
}

// Suspends until `dpi` is no longer 0, so the sizes are not computed, or applied, from an unknown
// density.
Routine AdsStarter::CalculateBannerSizes() {
    auto measured = waitFor([this] { return dpi != 0.0f; });
    co_await measured;
    // Pixels per density-independent pixel. At 320 dpi d is 2, and with a canvas scale of 1.6 the
    // small banner becomes 320 * 2 / 1.6 = 400 by 50 * 2 / 1.6 = 62.5 interface units.
    const float d = dpi / kBaseDensity;
    const Canvas* c = canvas.get();
    // A missing canvas or a scale of 0 counts as 1, which avoids dividing by zero.
    const float s = c && c->scaleFactor != 0.0f ? c->scaleFactor : 1.0f;
    const auto screenWidth = static_cast<float>(object().engine().application().screen().width);
    smallBannerSize = Vec2(320.0f * d / s, 50.0f * d / s);
    mediumBannerSize = Vec2(320.0f * d / s, 100.0f * d / s);
    largeBannerSize = Vec2(300.0f * d / s, 250.0f * d / s);
    adaptiveBannerSize = Vec2(screenWidth, 60.0f * d / s);
    ApplyBannerSizes();
}

// Adds the safety margins to the computed sizes: the small margin goes to the small and adaptive
// backgrounds, the large one to the medium and large. Without an AdsDataManager the margins are
// zero. A margin of (0, 10) turns 400 by 62.5 into 400 by 72.5.
void AdsStarter::ApplyBannerSizes() {
    AdsDataManager* data = AdsDataManager::Instance.get(engine());
    const Vec2 small = data ? data->safetyMarginForSmallBanners : Vec2(0.0f);
    const Vec2 large = data ? data->safetyMarginForLargeBanners : Vec2(0.0f);
    // A background that is gone or has no InterfaceRect is skipped, and the others are still
    // sized.
    auto size = [](const Ref<SceneObject>& background, Vec2 value) {
        if (SceneObject* bg = background.get())
            if (auto* rect = bg->component<InterfaceRect>()) rect->size = value;
    };
    size(BG_For_Small_Banner, smallBannerSize + small);
    size(BG_For_Medium_Banner, mediumBannerSize + large);
    size(BG_For_Large_Banner, largeBannerSize + large);
    size(BG_For_Adaptive_Banner, adaptiveBannerSize + small);
}

// Replaces the kind's view with a new one, destroying the previous view first. Needs a live
// AdsDataManager for the identifiers and throws without one.
void AdsStarter::requestBanner(const BannerKind& kind) {
    logger().debug(kind.requestLine);
    // A reference to the member itself, so the assignment from makeBanner below fills AdsStarter's
    // own slot.
    std::shared_ptr<BannerView>& view = this->*kind.view;
    if (view) view->destroy();
    AdsDataManager* data = AdsDataManager::Instance.get(engine());
    if (!data) throw std::runtime_error("no AdsDataManager to request banners for");
    // A copy, because the callbacks below outlive this call. The request uses what unitIdentifier
    // returns, while analytics are keyed by this live identifier.
    const std::string liveUnit = data->*kind.liveIdentifier;
    const std::string unit = unitIdentifier(data->primoBannerTestId, liveUnit);
    BannerSize size = kind.size(object().engine().application().screen().width);
    view = network().makeBanner(unit, size, BannerPosition::Top);
    if (kind.medium) logger().debug("Completed Medium Banner ad Request.");

    Engine& engine = object().engine();
    const std::string name = kind.eventName;
    BannerEvents& events = view->events;
    // Looks the data manager up again when the event arrives, since it may be gone by then. Only
    // the flag is set; onFrame does the switching.
    events.loaded = [&kind, &engine] {
        logger().debug(kind.loadedLine);
        if (AdsDataManager* d = AdsDataManager::Instance.get(engine)) d->*kind.loadedFlag = true;
    };
    // Logs only: the loaded flag is not touched and no new request is started.
    events.loadFailed = [&kind](const AdError& error) {
        logger().debug(kind.failedLine + error.message);
    };
    events.fullScreenOpened = [name] { logger().debug(name + " full screen content opened."); };
    events.fullScreenClosed = [name] { logger().debug(name + " full screen content closed."); };
    // Only logs the payment; the watchRevenue callback at the end passes it to analytics.
    events.paid = [name](int64_t value, const std::string& currency) {
        logger().debug(name + " paid " + std::to_string(value) + " " + currency + ".");
    };
    events.impressionRecorded = [name] { logger().debug(name + " recorded an impression."); };
    events.clicked = [&engine, name, liveUnit] {
        logger().debug(name + " was clicked.");
        Analytics::of(engine).adEvent(AdAction::clicked, AdType::banner, kNetworkName, liveUnit);
    };
    // The handlers are attached before loading starts, so an early result finds them in place.
    view->load(CreateAdRequest());
    // Hides the network's view, which is separate from the background object that onFrame switches
    // on.
    view->hide();
    Analytics& analytics = Analytics::of(engine);
    // The unit is subscribed before the view can report a payment for it.
    analytics.subscribeRevenue(liveUnit);
    view->watchRevenue([&analytics, liveUnit](int64_t value, const std::string& currency) {
        analytics.paid(liveUnit, value, currency);
    });
}

namespace {
// Takes the member by reference so that it ends up null; a second call, or one before any request,
// does nothing.
void destroyBanner(std::shared_ptr<BannerView>& view) {
    if (!view) return;
    view->destroy();
    view = nullptr;
}
}  // namespace

// Calling this or one of its three siblings again discards the current view and loads a new one.
void AdsStarter::RequestSmallBannerAd() {
    requestBanner(kSmall);
}
void AdsStarter::RequestMediumBannerAd() {
    requestBanner(kMedium);
}
void AdsStarter::RequestLargeBannerAd() {
    requestBanner(kLarge);
}
void AdsStarter::RequestAdaptiveBannerAd() {
    requestBanner(kAdaptive);
}
void AdsStarter::DestroySmallBannerAd() {
    destroyBanner(smallBanner);
}
void AdsStarter::DestroyMediumBannerAd() {
    destroyBanner(mediumBanner);
}
void AdsStarter::DestroyLargeBannerAd() {
    destroyBanner(largeBanner);
}
void AdsStarter::DestroyAdaptiveBannerAd() {
    destroyBanner(adaptiveBanner);
}

}  // namespace carpark
