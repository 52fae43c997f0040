// The ads configuration and status object of the run: which formats are on, the unit and
// placement identifiers of both networks, each screen's order of networks, the banner margins,
// and the readiness flags the network code and the cross-promotion keep for each other. The
// first one created keeps its object across scenes; a later one destroys its own object. The
// remote document overwrites it field by field; its keys are the field names below.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/ref.h"
#include "math/math.h"
#include "types/codec.h"
#include "types/per_engine.h"

namespace carpark {

// One entry of a screen's order of networks.
enum class AdsPriority : int32_t { Primo = 0, Kelvo = 1, CrossPromo = 2 };

template <>
struct EnumValueCount<AdsPriority> : std::integral_constant<int64_t, 3> {};

class AdsDataManager : public Component {
public:
    static PerEngine<Ref<AdsDataManager>> Instance;
    // Set once, when the primary network reports its start-up complete; never reset.
    static PerEngine<bool> isAdsInit;

    std::string primoAppID;
    std::string kelvoAppID;
    std::vector<std::string> testDeviceIDs;
    bool SmallBannerAdsOnOff = false;
    std::string smallBannerID;
    bool SmallBannerLoaded = false;
    bool SmallBannerShowing = false;
    bool MediumBannerAdsOnOff = false;
    std::string mediumBannerID;
    bool MediumBannerLoaded = false;
    bool MediumBannerShwoing = false;
    bool LargeBannerAdsOnOff = false;
    std::string largeBannerID;
    bool LargeBannerLoaded = false;
    bool LargeBannerShowing = false;
    bool AdaptiveBannerAdsOnOff = false;
    std::string adaptiveBannerID;
    bool AdaptiveBannerLoaded = false;
    bool AdaptiveBannerShowing = false;
    std::string interstitialID;
    bool LoadingAdsOnOff = false;
    bool FailAdsOnOff = false;
    bool CompleteAdsOnOff = false;
    bool PauseAdsOnOff = false;
    bool ExitAdsOnOff = false;
    std::string kelvoImageID;
    std::string kelvoVideoID;
    std::vector<AdsPriority> LoadingAds;
    std::vector<AdsPriority> FailAds;
    std::vector<AdsPriority> CompleteAds;
    std::vector<AdsPriority> PauseAds;
    std::vector<AdsPriority> ExitAds;
    bool AppOpenAdsOnOff = false;
    std::string AppOpenAdID;
    bool RewardedAdsOnOff = false;
    std::string kelvoRewardedID;
    bool RewardedInterstitialAdsOnOff = false;
    bool usingPrimoRewarded = false;
    std::string rewardedVideoID;
    std::string rewardedInterstitialID;
    Vec2 safetyMarginForSmallBanners{0, 0};
    Vec2 safetyMarginForLargeBanners{0, 0};
    Vec2 smallBannerSize{0, 0};
    Vec2 mediumBannerSize{0, 0};
    Vec2 largeBannerSize{0, 0};
    Vec2 adaptiveBannerSize{0, 0};
    bool kelvoInterLoaded = false;
    bool kelvoVideoLoaded = false;
    bool kelvoRewardedVideoLoaded = false;
    bool if_Any_Cross_Promo_Inter_Loaded = false;
    // The primary network's public test units: the only values built in.
    std::string primoTestAppId = "primo-test-app~0000000000";
    std::string primoBannerTestId = "primo-test/banner";
    std::string primoInterTestId = "primo-test/interstitial";
    std::string primoRewardedTestId = "primo-test/rewarded";
    std::string primoRewardedInterstitialTestID = "primo-test/rewarded-interstitial";
    std::string nativeTestId = "primo-test/native";
    std::string appOpenAdTestId = "primo-test/app-open";

    void onCreate() override;
};

}  // namespace carpark
