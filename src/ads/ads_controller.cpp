#include "ads/ads_controller.h"

#include "ads/ads_data_manager.h"
#include "ads/ads_starter.h"
#include "core/engine.h"
#include "level/saved_keys.h"
#include "types/type_registry.h"

namespace carpark {

PerEngine<Ref<AdsController>> AdsController::Instance;

void AdsController::onCreate() {
    if (!Instance.get())
        Instance = this;
    else if (Instance.get() != this)
        object().engine().destroy(object());
}

void AdsController::HideAllBanners() {
    AdsStarter* starter = AdsStarter::Instance.get();
    if (!starter) return;
    for (const auto* bg : {&starter->BG_For_Large_Banner, &starter->BG_For_Small_Banner,
                           &starter->BG_For_Medium_Banner, &starter->BG_For_Adaptive_Banner})
        if (SceneObject* o = bg->get()) o->setSwitchedOn(false);
    try {
        for (const auto* view : {&starter->smallBanner, &starter->mediumBanner,
                                 &starter->largeBanner, &starter->adaptiveBanner})
            if (*view) (*view)->hide();
    } catch (const std::exception&) {
        return;
    }
    if (AdsDataManager* data = AdsDataManager::Instance.get()) {
        data->SmallBannerShowing = false;
        data->MediumBannerShwoing = false;
        data->LargeBannerShowing = false;
        data->AdaptiveBannerShowing = false;
    }
}

void AdsController::RemoveAds() {
    saved::Ads.set(1);
    AdsStarter* starter = AdsStarter::Instance.get();
    if (!starter) return;
    try {
        starter->DestroySmallBannerAd();
        starter->DestroyMediumBannerAd();
        starter->DestroyLargeBannerAd();
        starter->DestroyAdaptiveBannerAd();
    } catch (const std::exception&) {
        // Removing ads must never stop the purchase that asked for it.
    }
}

namespace {
const bool registered =
    registerComponent<AdsController>("AdsController", [](TypeBuilder<AdsController>& t) {
        t.operation("HideAllBanners", &AdsController::HideAllBanners);
        t.operation("RemoveAds", &AdsController::RemoveAds);
    });
}  // namespace

}  // namespace carpark
