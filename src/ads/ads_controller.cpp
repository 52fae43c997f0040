/*
 * Runs a screen's request for an interstitial down an ordered list of ad networks until one entry
 * shows something. A screen operation enters ShowScreenAds, which tests the saved removal flag and
 * the lock, fetches the screen's switch and order from AdsDataManager, and hands both to
 * waterfall. The try methods read readiness from AdsDataManager and AdsStarter, set the lock
 * before they show, and close the Trace on success. SafetyLock frees the lock later. Answers for
 * Kelvo return through a per-engine listener that finds the current Instance, updates the ready
 * flags and reloads placements. Banner hiding and ad removal work on AdsStarter's objects
 * directly.
 */
#include "ads/ads_controller.h"

#include <memory>
#include <optional>
#include <stdexcept>

#include "ads/ads_starter.h"
#include "ads/performance_manager.h"
#include "analytics/analytics.h"
#include "core/type_registry.h"
#include "engine/engine.h"
#include "engine/first_instance.h"
#include "level/saved_keys.h"
#include "log/log.h"
#include "startup/offline_ad_dealer.h"
#include "types/codec.h"

namespace carpark {

PerEngine<Ref<AdsController>> AdsController::Instance;

namespace {

constexpr double kLockRealSeconds = 2.0;
constexpr const char* kPrimo = "primo";
constexpr const char* kKelvo = "kelvo";

// Any non-zero saved value counts as removed; RemoveAds writes 1.
bool adsRemoved(Engine& engine) {
    return saved::Ads.get(engine) != 0;
}

// Throws where the callbacks return quietly: an attempt without a configuration cannot go on, and
// ShowScreenAds turns the exception into the attempt's outcome. The load operations let it pass to
// their caller.
AdsDataManager& configuration(Engine& engine) {
    AdsDataManager* ads = AdsDataManager::Instance.get(engine);
    if (!ads) throw std::runtime_error("no AdsDataManager to read the screen's order from");
    return *ads;
}

// Needed for the Primo interstitial and for the cross-promotion panel, since AdsStarter holds
// both.
AdsStarter& starter(Engine& engine) {
    AdsStarter* ads = AdsStarter::Instance.get(engine);
    if (!ads) throw std::runtime_error("no AdsStarter holding the primary interstitial");
    return *ads;
}

// Each screen's switch and order of networks in the configuration.
struct ScreenOrder {
    bool AdsDataManager::*onOff;
    std::vector<AdsPriority> AdsDataManager::*priority;
};

// Returns pointers to members, not values, so the choice needs no AdsDataManager and the caller
// reads the current lists and switches. Splash_Loading and values outside the enumeration give
// nullopt, which ShowScreenAds reports as a screen without an order.
std::optional<ScreenOrder> orderOf(AdsController::PanelType screen) {
    using P = AdsController::PanelType;
    using D = AdsDataManager;
    switch (screen) {
        case P::Exit:
            return ScreenOrder{&D::ExitAdsOnOff, &D::ExitAds};
        case P::Fail:
            return ScreenOrder{&D::FailAdsOnOff, &D::FailAds};
        case P::Pause:
            return ScreenOrder{&D::PauseAdsOnOff, &D::PauseAds};
        case P::Complete:
            return ScreenOrder{&D::CompleteAdsOnOff, &D::CompleteAds};
        case P::Level_Loading:
            return ScreenOrder{&D::LoadingAdsOnOff, &D::LoadingAds};
        case P::Splash_Loading:
            break;
    }
    return std::nullopt;
}

// The waterfall's listener for the second network, living as long as the run's engine.
class KelvoAnswers : public Tracked, public VideoAdLoadListener, public VideoAdShowListener {
public:
    explicit KelvoAnswers(Engine& engine) : engine_(engine) {}
    // The Instance is looked up when the answer arrives, not when the show or load was asked for,
    // so a controller from an earlier scene is never kept here. With no Instance at that moment
    // the answer is dropped.
    void loaded(const std::string& placement) override {
        if (AdsController* c = AdsController::Instance.get(engine_)) c->loaded(placement);
    }
    void loadFailed(const std::string& placement, const std::string& error,
                    const std::string& message) override {
        if (AdsController* c = AdsController::Instance.get(engine_))
            c->loadFailed(placement, error, message);
    }
    void showFailed(const std::string& placement, const std::string& error,
                    const std::string& message) override {
        if (AdsController* c = AdsController::Instance.get(engine_))
            c->showFailed(placement, error, message);
    }
    void showStarted(const std::string&) override {}
    void clicked(const std::string&) override {}
    void showCompleted(const std::string& placement, ShowCompletionState state) override {
        if (AdsController* c = AdsController::Instance.get(engine_))
            c->showCompleted(placement, state);
    }

private:
    Engine& engine_;
};

// Held per engine instead of inside a controller, because the network is given a reference to the
// listener and may answer after that controller's scene has gone.
const PerEngine<std::unique_ptr<KelvoAnswers>> kelvoAnswers;

// Creates the listener at the first load or show in this engine, then hands out the same object
// for later calls.
KelvoAnswers& answers(Engine& engine) {
    std::unique_ptr<KelvoAnswers>& held = kelvoAnswers.in(engine);
    if (!held) held = std::make_unique<KelvoAnswers>(engine);
    return *held;
}

}  // namespace

// The switch has no default; a number cast to PanelType from outside the enumeration reaches the
// final return, so the result is never null.
const char* AdsController::panelTypeName(PanelType type) {
    switch (type) {
        case PanelType::Exit:
            return "Exit";
        case PanelType::Fail:
            return "Fail";
        case PanelType::Pause:
            return "Pause";
        case PanelType::Complete:
            return "Complete";
        case PanelType::Level_Loading:
            return "Level_Loading";
        case PanelType::Splash_Loading:
            return "Splash_Loading";
    }
    return "an unknown screen";
}

AdsController::Trace::Trace(std::string_view asking)
    : line_("Interstitial waterfall, " + std::string(asking) + ":") {}

// The first finding follows the colon after a space, later ones follow a comma. Two findings for
// the pause screen give "Interstitial waterfall, Pause: Primo not ready, Kelvo video ready".
void AdsController::Trace::found(std::string_view finding) {
    line_ += first_ ? " " : ", ";
    line_ += finding;
    first_ = false;
}

// The arrow separates findings from the outcome, so it is left out when there are none:
// "Interstitial waterfall, Pause: nothing shown, ads are removed". Each call writes a line, so a
// path through the waterfall must end its trace once.
void AdsController::Trace::end(std::string_view outcome) const {
    logger().debug(line_ + (first_ ? " " : " -> ") + std::string(outcome));
}

void AdsController::onCreate() {
    claimFirstInstance(Instance, *this, InstanceLifetime::scene);
}

// Routines run while the component is shown, so the lock starts again at every showing.
void AdsController::onShown() {
    startRoutine(SafetyLock());
}

// Sleeps until a show sets the flag, waits two seconds, clears it and starts over. Nothing else in
// this class clears the lock, so it stays set for as long as this routine is not running.
Routine AdsController::SafetyLock() {
    for (;;) {
        auto locked = waitFor([this] { return interstitial_Safety_Check; });
        co_await locked;
        co_await waitRealSeconds(kLockRealSeconds);
        interstitial_Safety_Check = false;
    }
}

// This and the next four operations pass the same screen as order and as trace name. ShowScreenAds
// takes the two apart so that a caller can borrow one screen's order under another's name.
void AdsController::ShowLevelLoadingAds() {
    ShowScreenAds(PanelType::Level_Loading, Trace(panelTypeName(PanelType::Level_Loading)));
}

void AdsController::ShowFailAds() {
    ShowScreenAds(PanelType::Fail, Trace(panelTypeName(PanelType::Fail)));
}

void AdsController::ShowCompleteAds() {
    ShowScreenAds(PanelType::Complete, Trace(panelTypeName(PanelType::Complete)));
}

void AdsController::ShowPauseAds() {
    ShowScreenAds(PanelType::Pause, Trace(panelTypeName(PanelType::Pause)));
}

void AdsController::ShowExitAds() {
    ShowScreenAds(PanelType::Exit, Trace(panelTypeName(PanelType::Exit)));
}

void AdsController::ShowScreenAds(PanelType screen, Trace trace) {
    if (adsRemoved(engine())) return trace.end("nothing shown, ads are removed");
    // Tested before the configuration is read, so a second trigger within the two seconds neither
    // draws a random number nor records a failed show in analytics.
    if (interstitial_Safety_Check)
        return trace.end("nothing shown, an interstitial started less than 2 s ago");
    const std::optional<ScreenOrder> order = orderOf(screen);
    if (!order) return trace.end("nothing shown, the screen has no order of networks");
    try {
        AdsDataManager& ads = configuration(engine());
        // The arrow binds tighter than the member-pointer operator, so this reads as
        // ads.*(order->priority). Both arguments come from the live configuration.
        waterfall(ads.*order->priority, ads.*order->onOff, screen, trace);
    } catch (const std::exception& e) {
        // The trace still holds the findings made before the exception. If CrossPromo was not
        // loaded and AdsStarter is then missing, the line reads "CrossPromo not loaded -> nothing
        // shown, no AdsStarter holding the primary interstitial".
        logger().exception(e.what(), describe());
        trace.end(std::string("nothing shown, ") + e.what());
    }
}

// Takes the order and switch from the caller instead of the configuration. It has no catch of its
// own, so the exceptions that ShowScreenAds would log reach the caller, and it does not consult
// the lock.
void AdsController::ShowInterstital(const std::vector<AdsPriority>& priority, bool OnOffStatus,
                                    PanelType panelType) {
    Trace trace(panelTypeName(panelType));
    waterfall(priority, OnOffStatus, panelType, trace);
}

void AdsController::waterfall(const std::vector<AdsPriority>& priority, bool OnOffStatus,
                              PanelType panelType, Trace& trace) {
    // Repeated from ShowScreenAds because ShowInterstital comes here directly.
    if (adsRemoved(engine())) return trace.end("nothing shown, ads are removed");
    if (!OnOffStatus) return trace.end("nothing shown, the screen's interstitials are off");
    const PerformanceManager* gate = PerformanceManager::Instance.get(engine());
    if (!gate) throw std::runtime_error("no PerformanceManager to check the device's memory");
    // On a device that fails the memory check the priority list is ignored altogether: either the
    // cross-promotion panel is shown or nothing is. This path leaves the lock alone, so the next
    // trigger is not held back.
    if (!gate->Check_If_System_Can_Handle_An_Ad()) {
        trace.found("memory " + std::to_string(gate->systemMemory) + " MB at or below " +
                    std::to_string(gate->minimum_Memeory_Allowing_Ads) + " MB");
        if (!configuration(engine()).if_Any_Cross_Promo_Inter_Loaded)
            return trace.end("nothing shown, no cross-promotion picture");
        showCrossPromotion();
        return trace.end("shown cross-promotion, lock left free");
    }
    // Entries are tried in list order and the first one that shows ends the attempt. With Kelvo
    // before Primo, Primo is asked only when Kelvo has neither a video nor a still ready.
    for (AdsPriority entry : priority) {
        bool shown = false;
        switch (entry) {
            case AdsPriority::Primo:
                shown = tryPrimo(trace, true);
                break;
            case AdsPriority::Kelvo:
                shown = tryKelvo(trace, true);
                break;
            case AdsPriority::CrossPromo:
                shown = tryCrossPromo(panelType, trace);
                break;
            default:
                // A value outside the known entries is noted and skipped, so the rest of the order
                // still gets its turn.
                trace.found("entry " + std::to_string(static_cast<int32_t>(entry)) + " unknown");
        }
        // The try method that returned true has already ended the trace; ending it here as well
        // would write a second line.
        if (shown) return;
    }
    trace.end(priority.empty() ? "nothing shown, the order is empty"
                               : "nothing shown, no entry had an ad ready");
}

// `report`: the screen's own entries record each failed and started show in analytics; the
// fail screen's fall-back from its cross-promotion draw records nothing.
bool AdsController::tryPrimo(Trace& trace, bool report) {
    const AdsDataManager& ads = configuration(engine());
    // A copy of the shared pointer, not a reference to the slot: AdsStarter empties and refills
    // the slot when an ad closes or fails, and the copy keeps this object allocated until the
    // method returns.
    const std::shared_ptr<FullScreenAd> ad = starter(engine()).interstitialAd;
    Analytics& analytics = Analytics::of(object().engine());
    if (!ad || !ad->canShow()) {
        trace.found("Primo not ready");
        if (report)
            analytics.adEvent(AdAction::failed_show, AdType::interstitial, kPrimo,
                              ads.interstitialID);
        return false;
    }
    trace.found("Primo ready");
    // Set before the show, so triggers raised while show() runs already find the lock taken.
    interstitial_Safety_Check = true;
    ad->show();
    if (report) analytics.adEvent(AdAction::show, AdType::interstitial, kPrimo, ads.interstitialID);
    trace.end("shown Primo interstitial");
    return true;
}

bool AdsController::tryKelvo(Trace& trace, bool report) {
    const AdsDataManager& ads = configuration(engine());
    Analytics& analytics = Analytics::of(object().engine());
    const std::string* placement = nullptr;
    // The video is preferred and the still is the second choice. One entry shows at most one of
    // them.
    if (ads.kelvoVideoLoaded) {
        trace.found("Kelvo video ready");
        placement = &ads.kelvoVideoID;
    } else if (ads.kelvoInterLoaded) {
        trace.found("Kelvo video not ready, Kelvo still ready");
        placement = &ads.kelvoImageID;
    }
    if (!placement) {
        trace.found("Kelvo video and still not ready");
        // Both placements were wanting, so a failed show is recorded for each of them.
        if (report) {
            analytics.adEvent(AdAction::failed_show, AdType::interstitial, kKelvo,
                              ads.kelvoVideoID);
            analytics.adEvent(AdAction::failed_show, AdType::interstitial, kKelvo,
                              ads.kelvoImageID);
        }
        return false;
    }
    // Copied out of AdsDataManager so that the show, the analytics event and the trace line name
    // the same placement whatever happens to the configuration during the show.
    const std::string shown = *placement;
    interstitial_Safety_Check = true;
    VideoAdNetwork::of(object().engine()).show(shown, answers(engine()));
    if (report) analytics.adEvent(AdAction::show, AdType::interstitial, kKelvo, shown);
    trace.end("shown Kelvo " + shown);
    return true;
}

bool AdsController::tryCrossPromo(PanelType panelType, Trace& trace) {
    const bool loaded = configuration(engine()).if_Any_Cross_Promo_Inter_Loaded;
    // Outside the fail screen readiness alone decides. The fail screen draws a number first and
    // compares it with the dealer's frequency.
    if (panelType != PanelType::Fail) {
        if (!loaded) {
            trace.found("CrossPromo not loaded");
            return false;
        }
        trace.found("CrossPromo ready");
    } else {
        const float r = object().engine().random().range(0.0f, 100.0f);
        const OfflineAdDealer* dealer = OfflineAdDealer::Instance.get(engine());
        if (!dealer)
            throw std::runtime_error("no OfflineAdDealer to give the fail screen's chance");
        const float f = dealer->corssPrmotionFrequencyOnFail;
        logger().debug(shortestText(r));
        logger().debug(shortestText(f));
        const std::string draw = "CrossPromo draw " + shortestText(r);
        // With a frequency of 30, a draw of 45.5 goes to the networks, while a draw of exactly 30
        // stays with cross-promotion because only a greater number leaves it.
        if (r > f) {
            trace.found(draw + " over " + shortestText(f) + ", networks instead:");
            // Primo is tried first, then Kelvo, whatever the screen's own order says. If neither
            // has an ad the result is false and the waterfall goes on to the entry after
            // CrossPromo, which may ask the same networks again, this time with reporting.
            return tryPrimo(trace, false) || tryKelvo(trace, false);
        }
        // A draw won without a loaded picture does not fall back on the networks here; returning
        // false leaves that to the remaining entries.
        if (!loaded) {
            trace.found(draw + " within " + shortestText(f) + ", not loaded");
            return false;
        }
        trace.found(draw + " within " + shortestText(f) + ", ready");
    }
    interstitial_Safety_Check = true;
    showCrossPromotion();
    trace.end("shown cross-promotion");
    return true;
}

// Shows the picture by switching the panel's object on. The callers test beforehand that a picture
// is loaded, since this method checks only that the panel exists.
void AdsController::showCrossPromotion() {
    SceneObject* panel = starter(engine()).InterAd.get();
    if (!panel) throw std::runtime_error("AdsStarter has no cross-promotion panel to show");
    panel->setSwitchedOn(true);
}

// The shared listener is passed instead of this controller, so the answer survives a change of
// scene.
void AdsController::loadKelvo(const std::string& placement) {
    VideoAdNetwork::of(object().engine()).load(placement, answers(engine()));
}

void AdsController::LoadKelvoInterAds() {
    logger().debug("LoadingKelvoAds");
    loadKelvo(configuration(engine()).kelvoImageID);
}

void AdsController::LoadKelvoVideoAds() {
    loadKelvo(configuration(engine()).kelvoVideoID);
}

void AdsController::Load_Rewarded_Video() {
    loadKelvo(configuration(engine()).kelvoRewardedID);
}

// The placement text decides which flag changes. The tests run in the order video, still,
// rewarded, so two equal identifiers would update only the first match, and an unknown placement
// changes nothing.
void AdsController::setKelvoLoaded(const std::string& placement, bool isLoaded) {
    AdsDataManager* ads = AdsDataManager::Instance.get(engine());
    if (!ads) return;
    if (placement == ads->kelvoVideoID) {
        ads->kelvoVideoLoaded = isLoaded;
    } else if (placement == ads->kelvoImageID) {
        ads->kelvoInterLoaded = isLoaded;
    } else if (placement == ads->kelvoRewardedID) {
        ads->kelvoRewardedVideoLoaded = isLoaded;
        if (isLoaded) logger().debug("Kelvo Rewarded Video Loaded");
    }
}

void AdsController::loaded(const std::string& placement) {
    setKelvoLoaded(placement, true);
}

void AdsController::loadFailed(const std::string& placement, const std::string&,
                               const std::string&) {
    // A failed load only clears the flag; it is not asked for again here, unlike a failed show.
    setKelvoLoaded(placement, false);
}

void AdsController::showFailed(const std::string& placement, const std::string& error,
                               const std::string& message) {
    logger().debug("Interstitial waterfall: " + placement + " failed to show [" + error +
                   "]: " + message + "; loading it again");
    // The flag is cleared before the reload is requested. In the opposite order, a load answered
    // at once would have its fresh ready flag wiped out.
    setKelvoLoaded(placement, false);
    loadKelvo(placement);
}

// The completion state is ignored, so a placement is loaded again however its show ended. A
// placement that matches none of the three is left alone.
void AdsController::showCompleted(const std::string& placement, ShowCompletionState) {
    const AdsDataManager* ads = AdsDataManager::Instance.get(engine());
    if (!ads) return;
    if (placement == ads->kelvoImageID)
        LoadKelvoInterAds();
    else if (placement == ads->kelvoVideoID)
        LoadKelvoVideoAds();
    else if (placement == ads->kelvoRewardedID)
        Load_Rewarded_Video();
}

void AdsController::HideAllBanners() {
    AdsStarter* ads = AdsStarter::Instance.get(engine());
    if (!ads) return;
    for (const auto* bg : {&ads->BG_For_Large_Banner, &ads->BG_For_Small_Banner,
                           &ads->BG_For_Medium_Banner, &ads->BG_For_Adaptive_Banner})
        if (SceneObject* o = bg->get()) o->setSwitchedOn(false);
    // The views are hidden in the order small, medium, large, adaptive. If the medium one throws,
    // the small one is already hidden, the last two are not reached, and the backgrounds are
    // already off.
    try {
        for (const auto* view :
             {&ads->smallBanner, &ads->mediumBanner, &ads->largeBanner, &ads->adaptiveBanner})
            if (*view) (*view)->hide();
    } catch (const std::exception&) {
        return;
    }
    if (AdsDataManager* data = AdsDataManager::Instance.get(engine())) {
        data->SmallBannerShowing = false;
        data->MediumBannerShwoing = false;
        data->LargeBannerShowing = false;
        data->AdaptiveBannerShowing = false;
    }
}

void AdsController::RemoveAds() {
    // Saved before the banners are touched, so a failing destroy call cannot lose the removal, and
    // later attempts stop at adsRemoved even when AdsStarter is absent.
    saved::Ads.set(engine(), 1);
    AdsStarter* ads = AdsStarter::Instance.get(engine());
    if (!ads) return;
    try {
        ads->DestroySmallBannerAd();
        ads->DestroyMediumBannerAd();
        ads->DestroyLargeBannerAd();
        ads->DestroyAdaptiveBannerAd();
    } catch (const std::exception&) {
        // Removing ads must never stop the purchase that asked for it.
    }
}

namespace {
using C = AdsController;

}  // namespace

void registerAdsController() {
    // The strings are separate from the C++ identifiers: renaming a member leaves its registered
    // name as it was, and a new operation is not registered until it gets a line here.
    registerComponent<C>("AdsController", [](TypeBuilder<C>& t) {
        t.field("interstitial_Safety_Check", &C::interstitial_Safety_Check);
        t.operation("ShowLevelLoadingAds", &C::ShowLevelLoadingAds);
        t.operation("ShowFailAds", &C::ShowFailAds);
        t.operation("ShowCompleteAds", &C::ShowCompleteAds);
        t.operation("ShowPauseAds", &C::ShowPauseAds);
        t.operation("ShowExitAds", &C::ShowExitAds);
        t.operation("ShowInterstital", &C::ShowInterstital);
        t.operation("HideAllBanners", &C::HideAllBanners);
        t.operation("RemoveAds", &C::RemoveAds);
        t.operation("LoadKelvoInterAds", &C::LoadKelvoInterAds);
        t.operation("LoadKelvoVideoAds", &C::LoadKelvoVideoAds);
        t.operation("Load_Rewarded_Video", &C::Load_Rewarded_Video);
    });
}

}  // namespace carpark
