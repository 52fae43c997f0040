/*
 * Calls the registration function of each ads component in turn; the functions are declared by
 * hand below, so a new component type needs both a declaration and a call here.
 */
#include "ads/registration.h"

namespace carpark {

// Each defined beside the types it registers.
void registerAdsController();
void registerAdsStarter();
void registerBannerTransformer();
void registerDozenVideoManager();
void registerKelvoAdsManager();
void registerPanelAdsController();
void registerPerformanceManager();
void registerRewardedVideoManager();

void registerAdsFolder() {
    registerAdsController();
    registerAdsStarter();
    registerBannerTransformer();
    registerDozenVideoManager();
    registerKelvoAdsManager();
    registerPanelAdsController();
    registerPerformanceManager();
    registerRewardedVideoManager();
}

}  // namespace carpark
