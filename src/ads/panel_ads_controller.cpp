/*
 * Turns a screen being shown, hidden or clicked into at most one walk through its ads. The two
 * screen callbacks and the click listener all end in ShowInterAds, which makes its tests in a
 * fixed order and then stops, runs the splash order itself or passes on to the scene's
 * AdsController. One trace is opened at the start and goes along that path, so an early stop
 * leaves its reason in it.
 */
#include "ads/panel_ads_controller.h"

#include <stdexcept>

#include "ads/ads_starter.h"
#include "core/scene_object.h"
#include "core/type_registry.h"
#include "level/saved_keys.h"
#include "log/log.h"
#include "startup/ads_data_manager.h"
#include "ui/controls.h"

namespace carpark {

void PanelAdsController::onShown() {
    if (showStatus == ShowStatus::OnClick) {
        Button* button = object().component<Button>();
        if (!button) button = &object().addComponent<Button>();
        // The listener holds a Ref and tests it at each click, so a click that comes after this
        // component is gone does nothing.
        Ref<PanelAdsController> self(this);
        button->addListener([self] {
            if (PanelAdsController* trigger = self.get()) trigger->ShowInterAds();
        });
    }
    if (showStatus == ShowStatus::OnShown) ShowInterAds();
}

void PanelAdsController::onHidden() {
    if (showStatus == ShowStatus::OnHidden) ShowInterAds();
}

void PanelAdsController::ShowInterAds() {
    AdsController::Trace trace(AdsController::panelTypeName(panelType));
    if (saved::Ads.get(engine()) != 0) return trace.end("nothing shown, ads are removed");
    if (!AdsDataManager::isAdsInit.in(engine()))
        return trace.end("nothing shown, the primary network has not started yet");
    // Branches off before the controller is looked up: the first two splash ads come from
    // AdsStarter, so they can show in a scene that has no AdsController.
    if (panelType == PanelType::Splash_Loading) return ShowSplashLoadingAds(trace);
    AdsController* controller = AdsController::Instance.get(engine());
    if (!controller) {
        logger().exception("no AdsController in this scene to run the waterfall", describe());
        return trace.end("nothing shown, no AdsController in this scene");
    }
    controller->ShowScreenAds(panelType, trace);
}

// Neither the lock nor the memory gate nor the app-open ad's age applies here, and no
// analytics event is sent.
void PanelAdsController::ShowSplashLoadingAds(AdsController::Trace trace) {
    // A missing starter or controller is thrown to the catch below, which logs it and ends the
    // trace, so the caller sees no standard exception from these steps.
    try {
        AdsStarter* ads = AdsStarter::Instance.get(engine());
        if (!ads) throw std::runtime_error("no AdsStarter holding the splash screen's ads");
        if (ads->interstitialAd && ads->interstitialAd->canShow()) {
            ads->ShowInterstitialAd();
            return trace.end("shown Primo interstitial");
        }
        trace.found("Primo not ready");
        if (ads->appOpenAd && ads->appOpenAd->canShow()) {
            logger().debug("Showing app open ad.");
            // Set before show(), so code that runs during that call already finds the flag up.
            ads->isShowingAppOpenAd = true;
            ads->appOpenAd->show();
            return trace.end("shown app-open ad");
        }
        trace.found("app-open ad not ready");
        logger().error("App open ad is not ready yet.");
        AdsController* controller = AdsController::Instance.get(engine());
        if (!controller) throw std::runtime_error("no AdsController for the level-loading order");
        trace.found("Level_Loading order:");
        // Passes Level_Loading instead of this component's own panelType, with the same trace,
        // which by now names both ads that were not ready.
        controller->ShowScreenAds(PanelType::Level_Loading, trace);
    } catch (const std::exception& e) {
        logger().exception(e.what(), describe());
        trace.end(std::string("nothing shown, ") + e.what());
    }
}

namespace {
using P = PanelAdsController;

}  // namespace

void registerPanelAdsController() {
    registerComponent<P>("PanelAdsController", [](TypeBuilder<P>& t) {
        t.field("panelType", &P::panelType);
        t.field("showStatus", &P::showStatus);
        t.operation("ShowInterAds", &P::ShowInterAds);
    });
}

}  // namespace carpark
