/*
 * Sets up the shared ads settings object and registers its fields by name. On creation each
 * component competes for the engine-wide Instance, which gives other code a single place to read
 * settings and status. Configuration and live status flags sit side by side in the same field
 * table, so both can be reached by name.
 */
#include "startup/ads_data_manager.h"

#include "core/type_registry.h"
#include "engine/engine.h"
#include "engine/first_instance.h"

namespace carpark {

// Held per engine, as a reference that other code has to look up before use.
PerEngine<Ref<AdsDataManager>> AdsDataManager::Instance;
// Starts false and belongs to the engine, not to one component, so replacing the settings object
// does not reset it.
PerEngine<bool> AdsDataManager::isAdsInit{false};

// Claims Instance with the run lifetime, so that the winner outlives a scene change. A duplicate
// loaded with a later scene does not take its place.
void AdsDataManager::onCreate() {
    claimFirstInstance(Instance, *this, InstanceLifetime::run);
}

namespace {
using A = AdsDataManager;

}  // namespace

// Instance is not in the table, as onCreate sets it at run time. The strings serve as keys for
// outside data, so changing one breaks the match with documents that use the old key, even if the
// member keeps its name.
void registerAdsDataManager() {
    registerComponent<A>("AdsDataManager", [](TypeBuilder<A>& t) {
        t.classField("isAdsInit", &A::isAdsInit);
        t.field("primoAppID", &A::primoAppID);
        t.field("kelvoAppID", &A::kelvoAppID);
        t.field("testDeviceIDs", &A::testDeviceIDs);
        t.field("SmallBannerAdsOnOff", &A::SmallBannerAdsOnOff);
        t.field("smallBannerID", &A::smallBannerID);
        // The Loaded and Showing flags are status and start false, unlike the on/off switch and
        // the identifier beside them.
        t.field("SmallBannerLoaded", &A::SmallBannerLoaded);
        t.field("SmallBannerShowing", &A::SmallBannerShowing);
        t.field("MediumBannerAdsOnOff", &A::MediumBannerAdsOnOff);
        t.field("mediumBannerID", &A::mediumBannerID);
        t.field("MediumBannerLoaded", &A::MediumBannerLoaded);
        // The key repeats the member's spelling exactly; data using another spelling would not
        // match it.
        t.field("MediumBannerShwoing", &A::MediumBannerShwoing);
        t.field("LargeBannerAdsOnOff", &A::LargeBannerAdsOnOff);
        t.field("largeBannerID", &A::largeBannerID);
        t.field("LargeBannerLoaded", &A::LargeBannerLoaded);
        t.field("LargeBannerShowing", &A::LargeBannerShowing);
        t.field("AdaptiveBannerAdsOnOff", &A::AdaptiveBannerAdsOnOff);
        t.field("adaptiveBannerID", &A::adaptiveBannerID);
        t.field("AdaptiveBannerLoaded", &A::AdaptiveBannerLoaded);
        t.field("AdaptiveBannerShowing", &A::AdaptiveBannerShowing);
        t.field("interstitialID", &A::interstitialID);
        t.field("LoadingAdsOnOff", &A::LoadingAdsOnOff);
        t.field("FailAdsOnOff", &A::FailAdsOnOff);
        t.field("CompleteAdsOnOff", &A::CompleteAdsOnOff);
        t.field("PauseAdsOnOff", &A::PauseAdsOnOff);
        t.field("ExitAdsOnOff", &A::ExitAdsOnOff);
        t.field("kelvoImageID", &A::kelvoImageID);
        t.field("kelvoVideoID", &A::kelvoVideoID);
        // These lists hold networks in order, stored as numbers: 1, 0 means Kelvo first, then
        // Primo. They start empty, so no network is named until data fills them.
        t.field("LoadingAds", &A::LoadingAds);
        t.field("FailAds", &A::FailAds);
        t.field("CompleteAds", &A::CompleteAds);
        t.field("PauseAds", &A::PauseAds);
        t.field("ExitAds", &A::ExitAds);
        t.field("AppOpenAdsOnOff", &A::AppOpenAdsOnOff);
        t.field("AppOpenAdID", &A::AppOpenAdID);
        t.field("RewardedAdsOnOff", &A::RewardedAdsOnOff);
        t.field("kelvoRewardedID", &A::kelvoRewardedID);
        t.field("RewardedInterstitialAdsOnOff", &A::RewardedInterstitialAdsOnOff);
        t.field("usingPrimoRewarded", &A::usingPrimoRewarded);
        t.field("rewardedVideoID", &A::rewardedVideoID);
        t.field("rewardedInterstitialID", &A::rewardedInterstitialID);
        t.field("safetyMarginForSmallBanners", &A::safetyMarginForSmallBanners);
        t.field("safetyMarginForLargeBanners", &A::safetyMarginForLargeBanners);
        t.field("smallBannerSize", &A::smallBannerSize);
        t.field("mediumBannerSize", &A::mediumBannerSize);
        t.field("largeBannerSize", &A::largeBannerSize);
        t.field("adaptiveBannerSize", &A::adaptiveBannerSize);
        // Readiness flags, false until other code reports an ad as loaded.
        t.field("kelvoInterLoaded", &A::kelvoInterLoaded);
        t.field("kelvoVideoLoaded", &A::kelvoVideoLoaded);
        t.field("kelvoRewardedVideoLoaded", &A::kelvoRewardedVideoLoaded);
        t.field("if_Any_Cross_Promo_Inter_Loaded", &A::if_Any_Cross_Promo_Inter_Loaded);
        // Unlike the identifiers above, which start empty, the test identifiers from here on have
        // built-in values, so they are usable before any data is applied.
        t.field("primoTestAppId", &A::primoTestAppId);
        t.field("primoBannerTestId", &A::primoBannerTestId);
        t.field("primoInterTestId", &A::primoInterTestId);
        t.field("primoRewardedTestId", &A::primoRewardedTestId);
        t.field("primoRewardedInterstitialTestID", &A::primoRewardedInterstitialTestID);
        t.field("nativeTestId", &A::nativeTestId);
        t.field("appOpenAdTestId", &A::appOpenAdTestId);
    });
}

}  // namespace carpark
