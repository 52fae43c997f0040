/*
 * Starts both ad networks on the component's first run, asks the primary network for the ads that
 * AdsDataManager switches on, and runs the app-open ad through load, show and reload. Control goes
 * from onFirstRun to Start_Ads, then through the network's completion callback to RequestAds. Test
 * mode has to be decided before Start_Ads, since the request configuration, the keywords and the
 * unit identifiers all depend on it. Callbacks that use the component are wrapped in whileAlive,
 * because the network may answer after the component is gone.
 */
#include "ads/ads_starter.h"

#include <algorithm>

#include "ads/kelvo_ads_manager.h"
#include "analytics/analytics.h"
#include "core/type_registry.h"
#include "engine/engine.h"
#include "engine/first_instance.h"
#include "log/log.h"
#include "startup/ads_data_manager.h"
#include "startup/remote_setup.h"

namespace carpark {

PerEngine<Ref<AdsStarter>> AdsStarter::Instance;

namespace {

// An unset reference is skipped, so a scene may leave out a background or the panel.
void deactivate(const Ref<SceneObject>& object) {
    if (SceneObject* o = object.get()) o->setSwitchedOn(false);
}

// Read afresh at each call and false without a RemoteSetup, in which case the live identifiers are
// used.
bool primoTestMode(Engine& engine) {
    RemoteSetup* remote = RemoteSetup::Instance.get(engine);
    return remote && remote->primoTestMode;
}

}  // namespace

PrimaryAdNetwork& AdsStarter::network() const {
    return PrimaryAdNetwork::of(object().engine());
}

void AdsStarter::onCreate() {
    // A component that does not get the claim leaves here, before it touches the backgrounds, the
    // panel or the density.
    if (!claimFirstInstance(Instance, *this, InstanceLifetime::run)) return;
    // The backgrounds start switched off; BannerTransformer switches one on when it shows a banner
    // that has already loaded.
    for (const auto* bg : {&BG_For_Large_Banner, &BG_For_Small_Banner, &BG_For_Medium_Banner,
                           &BG_For_Adaptive_Banner, &InterAd})
        deactivate(*bg);
    if (engine().application().info().platformName == "Android") dpi = GetDPI();
}

// Routines run only on shown components: the size routine starts as the component is first
// shown, right after its creation step.
void AdsStarter::onShown() {
    // A component can be shown many times, but the sizes are calculated once; the flag is what
    // stops a second routine.
    if (sizesStarted_ || object().engine().application().info().platformName != "Android") return;
    sizesStarted_ = true;
    startRoutine(CalculateBannerSizes());
}

void AdsStarter::onFirstRun() {
    RemoteSetup* remote = RemoteSetup::Instance.get(engine());
    // Nothing is started without a RemoteSetup: it supplies both the test mode and the loading
    // routine used below.
    if (!remote) throw std::runtime_error("AdsStarter needs a RemoteSetup in the start scene");
    remote->decideTestMode(object().engine().application().info().identifier);
    Start_Ads();
    startRoutine(remote->LoadingRoutine());
}

void AdsStarter::onDestroy() {
    // Zero stands for no subscription, as when the component is destroyed before Start_Ads has
    // run. Resetting it afterwards keeps the same subscription from being dropped twice.
    if (appStateSubscription_ != 0) network().unsubscribeAppState(appStateSubscription_);
    appStateSubscription_ = 0;
}

void AdsStarter::Start_Ads() {
    // The test device is registered before initialize, so the configuration is in place when the
    // first ad request goes out.
    if (primoTestMode(engine()))
        network().setRequestConfiguration(RequestConfiguration{std::nullopt, {kTestDevice}});
    network().initialize(whileAlive(*this, [this] { OnInitializationComplete(); }));
    // The second network is optional here: its absence is logged, and the primary network and the
    // subscription below carry on.
    if (KelvoAdsManager* kelvo = KelvoAdsManager::Instance.get(engine()))
        kelvo->Initialize();
    else
        logger().error("no KelvoAdsManager to start the second ad network");
    // The subscription does not wait for initialization. A return to the foreground before an ad
    // has loaded ends in IsAppOpenAdAvailable, which is false while appOpenAd is null.
    appStateSubscription_ = network().subscribeAppState(
        whileAlive(*this, [this](AppState s) { OnAppStateChanged(s); }));
}

void AdsStarter::OnInitializationComplete() {
    logger().debug("Initialization complete.");
    network().runOnMainThread(whileAlive(*this, [this] {
        logger().debug("Initialization complete.");
        // This flag opens the gate in BannerTransformer::ShowBannerAds, which does nothing while
        // it is false.
        AdsDataManager::isAdsInit.in(engine()) = true;
        RequestAds();
    }));
}

void AdsStarter::RequestAds() {
    AdsDataManager* data = AdsDataManager::Instance.get(engine());
    if (!data) throw std::runtime_error("no AdsDataManager to request ads for");
    if (data->SmallBannerAdsOnOff) RequestSmallBannerAd();
    if (data->MediumBannerAdsOnOff) RequestMediumBannerAd();
    if (data->LargeBannerAdsOnOff) RequestLargeBannerAd();
    if (data->AdaptiveBannerAdsOnOff) RequestAdaptiveBannerAd();
    // Four switches share one interstitial, so the load is requested once however many are on.
    // With only PauseAdsOnOff set there is still one request; with all four set there is also just
    // one.
    if (data->LoadingAdsOnOff || data->FailAdsOnOff || data->PauseAdsOnOff ||
        data->CompleteAdsOnOff)
        RequestAndLoadInterstitialAd();
    // A rewarded ad needs both its switch and usingPrimoRewarded. The rewarded interstitial below
    // ignores usingPrimoRewarded, but it still needs the general rewarded switch beside its own.
    if (data->RewardedAdsOnOff && data->usingPrimoRewarded) RequestAndLoadRewardedAd();
    if (data->RewardedAdsOnOff && data->RewardedInterstitialAdsOnOff)
        RequestAndLoadRewardedInterstitialAd();
    if (data->AppOpenAdsOnOff) RequestAndLoadAppOpenAd();
}

AdRequest AdsStarter::CreateAdRequest() const {
    AdRequest request;
    if (primoTestMode(engine())) request.keywords.emplace_back(kTestKeyword);
    return request;
}

std::string AdsStarter::unitIdentifier(const std::string& testIdentifier,
                                       const std::string& liveIdentifier) const {
    // Works on a copy, so the configured text stays as it was. Only the space character is
    // removed: "ab 12 " becomes "ab12", while a tab or line end would stay.
    std::string unit = primoTestMode(engine()) ? testIdentifier : liveIdentifier;
    std::erase(unit, ' ');
    return unit;
}

// App-open ads.

void AdsStarter::RequestAndLoadAppOpenAd() {
    AdsDataManager* data = AdsDataManager::Instance.get(engine());
    std::string unit = unitIdentifier(kAppOpenTestUnit, data ? data->AppOpenAdID : "");
    network().loadAppOpen(
        unit, object().engine().application().screen().orientation, CreateAdRequest(),
        whileAlive(*this, [this](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
            // An error counts as a failure even if an ad came with it. The ad held before and its
            // expiry time are then left as they were.
            if (!ad || error) {
                logger().error("app open ad failed to load an ad with error : " +
                               (error ? error->message : std::string("no ad")));
                return;
            }
            logger().debug("App open ad loaded with response : " + ad->responseInfo());
            appOpenAd = ad;
            // The ad counts as available for strictly less than four hours: one loaded at 10:00
            // can be shown at 13:59 but no longer at 14:00.
            appOpenExpireTime = engine().localTime() + APPOPEN_TIMEOUT;
            // Each load brings a new ad object, so the handlers have to be attached again every
            // time.
            RegisterAppOpenEventHandlers(*ad);
        }));
}

bool AdsStarter::IsAppOpenAdAvailable() const {
    if (isShowingAppOpenAd || !appOpenAd) return false;
    return object().engine().localTime() < appOpenExpireTime;
}

void AdsStarter::OnAppStateChanged(AppState state) {
    logger().debug(std::string("App State is ") + appStateName(state));
    network().runOnMainThread(whileAlive(*this, [this, state] {
        // Other states are only logged; the ad belongs to the return to the foreground.
        if (state == AppState::Foreground) ShowAppOpenAd();
    }));
}

void AdsStarter::ShowAppOpenAd() {
    // No ad, an expired ad or one already on screen ends the call quietly. An ad that is held and
    // in date but cannot be shown is logged as an error below.
    if (!IsAppOpenAdAvailable()) return;
    if (!appOpenAd || !appOpenAd->canShow()) {
        logger().error("App open ad is not ready yet.");
        return;
    }
    logger().debug("Showing app open ad.");
    // Set before show(), so that a failure handler running inside that call clears the flag after
    // it was set and not before.
    isShowingAppOpenAd = true;
    appOpenAd->show();
}

void AdsStarter::RegisterAppOpenEventHandlers(FullScreenAd& ad) {
    // The handlers that only log capture nothing of the component and so need no whileAlive.
    ad.events.paid = [](int64_t value, const std::string& currency) {
        logger().debug("App open ad paid " + std::to_string(value) + " " + currency + ".");
    };
    ad.events.impressionRecorded = [] { logger().debug("App open ad recorded an impression."); };
    ad.events.clicked = whileAlive(*this, [this] {
        logger().debug("App open ad was clicked.");
        AdsDataManager* data = AdsDataManager::Instance.get(engine());
        // App-open clicks are reported under the interstitial type, and with the live identifier
        // even when a test unit was loaded.
        Analytics::of(engine()).adEvent(AdAction::clicked, AdType::interstitial, kNetworkName,
                                        data ? data->AppOpenAdID : "");
    });
    ad.events.fullScreenOpened = [] { logger().debug("App open ad full screen content opened."); };
    ad.events.fullScreenClosed = whileAlive(*this, [this] {
        logger().debug("App open ad full screen content closed.");
        // Closing and failing end the same way: the flag is cleared and the next ad requested. The
        // used ad stays in appOpenAd until that load succeeds, so in between ShowAppOpenAd relies
        // on canShow().
        isShowingAppOpenAd = false;
        RequestAndLoadAppOpenAd();
    });
    ad.events.fullScreenFailed = whileAlive(*this, [this](const AdError& error) {
        logger().error("App open ad failed to open full screen content with error : " +
                       error.message);
        isShowingAppOpenAd = false;
        RequestAndLoadAppOpenAd();
    });
}

void AdsStarter::CloseInterAd() {
    deactivate(InterAd);
}

void AdsStarter::OpenAdInspector() {
    logger().debug("Open ad Inspector.");
    network().openInspector([](std::optional<AdError> error) {
        if (error)
            logger().debug("ad Inspector failed to open with error: " + error->message);
        else
            logger().debug("Ad Inspector opened successfully.");
    });
}

namespace {
using A = AdsStarter;

}  // namespace

void registerAdsStarter() {
    // The compiler checks the member pointers but not the strings, so a renamed member needs its
    // string looked at by hand.
    registerComponent<A>("AdsStarter", [](TypeBuilder<A>& t) {
        t.field("isShowingAppOpenAd", &A::isShowingAppOpenAd);
        t.field("BG_For_Large_Banner", &A::BG_For_Large_Banner);
        t.field("BG_For_Small_Banner", &A::BG_For_Small_Banner);
        t.field("BG_For_Medium_Banner", &A::BG_For_Medium_Banner);
        t.field("BG_For_Adaptive_Banner", &A::BG_For_Adaptive_Banner);
        t.field("InterAd", &A::InterAd);
        t.field("canvas", &A::canvas);
        t.field("smallBannerSize", &A::smallBannerSize);
        t.field("mediumBannerSize", &A::mediumBannerSize);
        t.field("largeBannerSize", &A::largeBannerSize);
        t.field("adaptiveBannerSize", &A::adaptiveBannerSize);
        t.field("dpi", &A::dpi);
        t.operation("Start_Ads", &A::Start_Ads);
        t.operation("RequestAds", &A::RequestAds);
        t.operation("CreateAdRequest", &A::CreateAdRequest);
        t.operation("RequestAndLoadAppOpenAd", &A::RequestAndLoadAppOpenAd);
        t.operation("IsAppOpenAdAvailable", &A::IsAppOpenAdAvailable);
        t.operation("OnAppStateChanged", &A::OnAppStateChanged);
        t.operation("OpenAdInspector", &A::OpenAdInspector);
        t.operation("CloseInterAd", &A::CloseInterAd);
        t.operation("RequestAndLoadInterstitialAd", &A::RequestAndLoadInterstitialAd);
        t.operation("ShowInterstitialAd", &A::ShowInterstitialAd);
        t.operation("DestroyInterstitialAd", &A::DestroyInterstitialAd);
        t.operation("RequestAndLoadRewardedAd", &A::RequestAndLoadRewardedAd);
        t.operation("ShowRewardedAd", &A::ShowRewardedAd);
        t.operation("RequestAndLoadRewardedInterstitialAd",
                    &A::RequestAndLoadRewardedInterstitialAd);
        t.operation("ShowRewardedInterstitialAd", &A::ShowRewardedInterstitialAd);
        t.operation("ShowAppOpenAd", &A::ShowAppOpenAd);
        t.operation("GetDPI", &A::GetDPI);
        t.operation("CalculateBannerSizes", &A::CalculateBannerSizes);
        t.operation("ApplyBannerSizes", &A::ApplyBannerSizes);
        t.operation("RequestSmallBannerAd", &A::RequestSmallBannerAd);
        t.operation("RequestMediumBannerAd", &A::RequestMediumBannerAd);
        t.operation("RequestLargeBannerAd", &A::RequestLargeBannerAd);
        t.operation("RequestAdaptiveBannerAd", &A::RequestAdaptiveBannerAd);
        t.operation("DestroySmallBannerAd", &A::DestroySmallBannerAd);
        t.operation("DestroyMediumBannerAd", &A::DestroyMediumBannerAd);
        t.operation("DestroyLargeBannerAd", &A::DestroyLargeBannerAd);
        t.operation("DestroyAdaptiveBannerAd", &A::DestroyAdaptiveBannerAd);
    });
}

}  // namespace carpark
