// The advertising layer's start-up and the owner of every primary-network ad: it decides test
// mode, starts both networks, requests every switched-on ad once the primary network is ready,
// and keeps the app-open ad, the three full-screen formats and the four banners.
//
// The primary network calls back from threads of its own. Only start-up completion and the
// application-state change drive the game, and both are handed to the main thread; every other
// handler only logs, sets flags, keeps the loaded ad and starts loads.
//
// Left open and decided here: closing or failing to show an app-open ad clears
// `isShowingAppOpenAd`, so each return to the foreground can show the next loaded one (a player
// sees at most one per return, never one over another). The rewarded formats' revenue is
// watched on the ad that loaded, not on the emptied slot.
#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "core/component.h"
#include "core/ref.h"
#include "math/math.h"
#include "sdk/primary_ad_network.h"
#include "types/per_engine.h"
#include "ui/layout.h"

namespace carpark {

class AdsStarter : public Component {
public:
    static PerEngine<Ref<AdsStarter>> Instance;

    static constexpr const char* kNetworkName = "primo";
    static constexpr const char* kTestKeyword = "mnojf-ulvdv-xeamcu";
    static constexpr const char* kTestDevice = "SIMULATOR";
    static constexpr const char* kAppOpenTestUnit = "primo-test/app-open";

    const std::chrono::hours APPOPEN_TIMEOUT{4};
    std::chrono::system_clock::time_point appOpenExpireTime{};
    std::shared_ptr<FullScreenAd> appOpenAd;
    bool isShowingAppOpenAd = false;
    std::shared_ptr<BannerView> smallBanner, mediumBanner, largeBanner, adaptiveBanner;
    std::shared_ptr<FullScreenAd> interstitialAd;
    std::shared_ptr<FullScreenAd> rewardedAd;
    std::shared_ptr<FullScreenAd> rewardedInterstitialAd;
    Ref<SceneObject> BG_For_Large_Banner, BG_For_Small_Banner, BG_For_Medium_Banner,
        BG_For_Adaptive_Banner;
    Ref<SceneObject> InterAd;
    Ref<Canvas> canvas;
    Vec2 smallBannerSize{0.0f}, mediumBannerSize{0.0f}, largeBannerSize{0.0f},
        adaptiveBannerSize{0.0f};
    float dpi = 0.0f;

    void onCreate() override;
    void onShown() override;
    void onFirstRun() override;
    void onFrame() override;
    void onDestroy() override;

    // Start-up.
    void Start_Ads();
    void RequestAds();
    AdRequest CreateAdRequest() const;
    // The test or the live identifier, as test mode says, with every space removed.
    std::string unitIdentifier(const std::string& testIdentifier,
                               const std::string& liveIdentifier) const;

    // App-open ads.
    void RequestAndLoadAppOpenAd();
    bool IsAppOpenAdAvailable() const;
    void OnAppStateChanged(AppState state);
    void ShowAppOpenAd();
    void OpenAdInspector();
    // The cross-promotion panel's own close control.
    void CloseInterAd();

    // Full-screen formats.
    void RequestAndLoadInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    void RequestAndLoadRewardedAd();
    void ShowRewardedAd();
    void RequestAndLoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();

    // Banners.
    float GetDPI() const;
    Routine CalculateBannerSizes();
    void ApplyBannerSizes();
    void RequestSmallBannerAd();
    void RequestMediumBannerAd();
    void RequestLargeBannerAd();
    void RequestAdaptiveBannerAd();
    void DestroySmallBannerAd();
    void DestroyMediumBannerAd();
    void DestroyLargeBannerAd();
    void DestroyAdaptiveBannerAd();

    struct BannerKind;  // what tells the four banners apart

private:
    PrimaryAdNetwork& network() const;
    void OnInitializationComplete();
    void RegisterAppOpenEventHandlers(FullScreenAd& ad);
    void RegisterInterstitialEventHandlers(FullScreenAd& ad);
    void RegisterRewardedEventHandlers(FullScreenAd& ad);
    void RegisterRewardedInterstitialEventHandlers(FullScreenAd& ad);
    void requestBanner(const BannerKind& kind);

    int appStateSubscription_ = 0;
    bool sizesStarted_ = false;
};

}  // namespace carpark
