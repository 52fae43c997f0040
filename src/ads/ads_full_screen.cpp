// AdsStarter's three full-screen formats of the primary network: each is loaded into its slot,
// and loaded again whenever a shown ad closes or fails to show; a failed load is not retried.
#include <functional>

#include "ads/ads_starter.h"
#include "analytics/analytics.h"
#include "engine/engine.h"
#include "log/log.h"
#include "startup/ads_data_manager.h"
#include "types/codec.h"

namespace carpark {

namespace {

// How one format speaks: its log lines' names, and its analytics type and live placement.
struct FormatTexts {
    const char* capitalised;  // "Interstitial ad", "Rewarded ad", ...
    const char* loadFailed;   // the start of the load-failure error line
    AdType analyticsType;
    // A pointer to the field instead of its text, so each use reads the identifier that
    // AdsDataManager holds at that time.
    std::string AdsDataManager::*livePlacement;
};

// This and the two constants below must outlive every ad, because the click handler and the load
// answer keep references to them. Namespace scope provides that.
const FormatTexts kInterstitial{
    "Interstitial ad", "interstitial ad failed to load an ad with error : ", AdType::interstitial,
    &AdsDataManager::interstitialID};
// Both rewarded formats report the same analytics type, so their events are told apart by
// placement.
const FormatTexts kRewarded{"Rewarded ad", "Rewarded ad failed to load an ad with error : ",
                            AdType::rewarded_video, &AdsDataManager::rewardedVideoID};
const FormatTexts kRewardedInterstitial{
    "Rewarded interstitial ad",
    "rewarded interstitial ad failed to load an ad with error : ", AdType::rewarded_video,
    &AdsDataManager::rewardedInterstitialID};

// Gives an empty string when there is no AdsDataManager, so callers need no null test of their
// own.
std::string live(Engine& engine, const FormatTexts& texts) {
    AdsDataManager* data = AdsDataManager::Instance.get(engine);
    return data ? data->*texts.livePlacement : std::string();
}

std::string testUnit(Engine& engine, std::string AdsDataManager::*field) {
    AdsDataManager* data = AdsDataManager::Instance.get(engine);
    return data ? data->*field : std::string();
}

// What the ad earns reaches the analytics service under `placement`.
void watchRevenue(Engine& engine, FullScreenAd& ad, const std::string& placement) {
    Analytics& analytics = Analytics::of(engine);
    // The placement is captured by value because the callback outlives this call, whose argument
    // is often a temporary.
    ad.watchRevenue([&analytics, placement](int64_t value, const std::string& currency) {
        analytics.paid(placement, value, currency);
    });
}

// Subscribes the placement and attaches the callback to one ad object. The rewarded formats do
// both on the loaded ad; the interstitial subscribes at the request and only attaches the callback
// again after loading.
void subscribeRevenue(Engine& engine, FullScreenAd& ad, const std::string& placement) {
    Analytics::of(engine).subscribeRevenue(placement);
    watchRevenue(engine, ad, placement);
}

// The six events every format answers alike; `reload` asks for the format again.
void registerCommonHandlers(Engine& engine, FullScreenAd& ad, const FormatTexts& texts,
                            std::function<void()> reload) {
    const std::string name = texts.capitalised;
    // This handler only logs. Earnings reach analytics through the callback set by watchRevenue.
    ad.events.paid = [name](int64_t value, const std::string& currency) {
        logger().debug(name + " paid " + std::to_string(value) + " " + currency + ".");
    };
    ad.events.impressionRecorded = [name] { logger().debug(name + " recorded an impression."); };
    // The live placement is looked up at the click, not when the handler is attached, so the event
    // carries the identifier in force at that moment.
    ad.events.clicked = [&engine, name, &texts] {
        logger().debug(name + " was clicked.");
        Analytics::of(engine).adEvent(AdAction::clicked, texts.analyticsType,
                                      AdsStarter::kNetworkName, live(engine, texts));
    };
    ad.events.fullScreenOpened = [name] { logger().debug(name + " full screen content opened."); };
    // Closing starts the next load, which keeps an ad in stock for the following show. A failed
    // opening does the same below, since that ad was not shown either.
    ad.events.fullScreenClosed = [name, reload] {
        logger().debug(name + " full screen content closed.");
        reload();
    };
    ad.events.fullScreenFailed = [name, reload](const AdError& error) {
        logger().error(name + " failed to open full screen content with error : " + error.message);
        reload();
    };
}

// The load answer of every format: keep the ad and attach its handlers, or log why not.
// The slot belongs to `owner`, so the answer is dropped once `owner` is gone.
FullScreenLoaded keepLoaded(const Component& owner, const FormatTexts& texts,
                            std::shared_ptr<FullScreenAd>& slot,
                            std::function<void(FullScreenAd&)> registerHandlers) {
    return whileAlive(owner, [&texts, &slot, registerHandlers](std::shared_ptr<FullScreenAd> ad,
                                                               std::optional<AdError> error) {
        // An error counts as failure even if an ad came with it, and a missing ad without an error
        // is logged as "no ad". Either way the slot and the handlers stay untouched.
        if (!ad || error) {
            logger().error(texts.loadFailed + (error ? error->message : std::string("no ad")));
            return;
        }
        logger().debug(std::string(texts.capitalised) +
                       " loaded with response : " + ad->responseInfo());
        // The slot takes shared ownership before the handlers are attached. For the interstitial
        // this replaces the unloaded object placed there by the request.
        slot = ad;
        registerHandlers(*ad);
    });
}

// A reward of type "coins" and amount 2.5 on the rewarded ad gives "Rewarded ad rewarded the user.
// Type: coins, amount: 2.5."
std::string rewardLine(const FormatTexts& texts, const AdReward& reward) {
    return std::string(texts.capitalised) + " rewarded the user. Type: " + reward.type +
           ", amount: " + shortestText(reward.amount) + ".";
}

}  // namespace

void AdsStarter::RequestAndLoadInterstitialAd() {
    logger().debug("Requesting Interstitial ad.");
    // The old ad is released first, so while the new one loads no earlier ad can be shown from the
    // slot.
    DestroyInterstitialAd();
    std::string unit = unitIdentifier(testUnit(engine(), &AdsDataManager::primoInterTestId),
                                      live(engine(), kInterstitial));
    // The interstitial slot is filled before the load answers, so a non-null pointer does not mean
    // a loaded ad. Users of the slot must ask canShow() too, as ShowInterstitialAd and
    // AdsController do.
    interstitialAd = network().makeInterstitial(unit);
    network().loadInterstitial(
        unit, CreateAdRequest(),
        keepLoaded(*this, kInterstitial, interstitialAd,
                   [this](FullScreenAd& ad) { RegisterInterstitialEventHandlers(ad); }));
    // Revenue is filed under the live placement even if unitIdentifier chose another unit for the
    // request.
    if (interstitialAd)
        subscribeRevenue(object().engine(), *interstitialAd, live(engine(), kInterstitial));
}

void AdsStarter::RegisterInterstitialEventHandlers(FullScreenAd& ad) {
    // The ad's events may come after this component has gone; whileAlive keeps the reload from
    // running on a destroyed AdsStarter.
    registerCommonHandlers(object().engine(), ad, kInterstitial,
                           whileAlive(*this, [this] { RequestAndLoadInterstitialAd(); }));
    // The placement was subscribed with the unloaded object; its earnings come from this one.
    watchRevenue(object().engine(), ad, live(engine(), kInterstitial));
}

// A direct show that leaves AdsController's lock and analytics events out of it; the waterfall
// calls show() on the ad itself.
void AdsStarter::ShowInterstitialAd() {
    if (interstitialAd && interstitialAd->canShow())
        interstitialAd->show();
    else
        logger().debug("Interstitial ad is not ready yet.");
}

// Harmless on an empty slot, which is the state at the first request.
void AdsStarter::DestroyInterstitialAd() {
    if (!interstitialAd) return;
    interstitialAd->destroy();
    interstitialAd = nullptr;
}

// Unlike the interstitial, nothing is put in the slot until the load succeeds. After a failed load
// it therefore stays empty until the format is requested again.
void AdsStarter::RequestAndLoadRewardedAd() {
    logger().debug("Requesting Rewarded ad.");
    if (rewardedAd) rewardedAd->destroy();
    rewardedAd = nullptr;
    network().loadRewarded(unitIdentifier(testUnit(engine(), &AdsDataManager::primoRewardedTestId),
                                          live(engine(), kRewarded)),
                           CreateAdRequest(),
                           keepLoaded(*this, kRewarded, rewardedAd, [this](FullScreenAd& ad) {
                               RegisterRewardedEventHandlers(ad);
                           }));
}

void AdsStarter::RegisterRewardedEventHandlers(FullScreenAd& ad) {
    registerCommonHandlers(object().engine(), ad, kRewarded,
                           whileAlive(*this, [this] { RequestAndLoadRewardedAd(); }));
    // Subscribing waits for the loaded ad because there is no object at the request. It is
    // repeated with every successful load.
    subscribeRevenue(object().engine(), ad, live(engine(), kRewarded));
}

void AdsStarter::ShowRewardedAd() {
    // Returns without a log line when no ad is ready, so the caller gets no sign that nothing was
    // shown.
    if (!rewardedAd || !rewardedAd->canShow()) return;
    rewardedAd->show([](const AdReward& reward) { logger().debug(rewardLine(kRewarded, reward)); });
}

// Follows the same steps as the rewarded ad, with its own slot, test unit and live placement; a
// change to one sequence usually belongs in the other.
void AdsStarter::RequestAndLoadRewardedInterstitialAd() {
    logger().debug("Requesting Rewarded Interstitial ad.");
    if (rewardedInterstitialAd) rewardedInterstitialAd->destroy();
    rewardedInterstitialAd = nullptr;
    network().loadRewardedInterstitial(
        unitIdentifier(testUnit(engine(), &AdsDataManager::primoRewardedInterstitialTestID),
                       live(engine(), kRewardedInterstitial)),
        CreateAdRequest(),
        keepLoaded(*this, kRewardedInterstitial, rewardedInterstitialAd,
                   [this](FullScreenAd& ad) { RegisterRewardedInterstitialEventHandlers(ad); }));
}

void AdsStarter::RegisterRewardedInterstitialEventHandlers(FullScreenAd& ad) {
    // The reload closes the cycle for this format: request, load, show, close or failed opening,
    // request. A failed load breaks it, since keepLoaded attaches no handlers then.
    registerCommonHandlers(object().engine(), ad, kRewardedInterstitial,
                           whileAlive(*this, [this] { RequestAndLoadRewardedInterstitialAd(); }));
    subscribeRevenue(object().engine(), ad, live(engine(), kRewardedInterstitial));
}

void AdsStarter::ShowRewardedInterstitialAd() {
    if (!rewardedInterstitialAd || !rewardedInterstitialAd->canShow()) return;
    // The callback captures nothing and uses only a namespace constant, so it stays valid even if
    // AdsStarter is gone when the reward arrives.
    rewardedInterstitialAd->show(
        [](const AdReward& reward) { logger().debug(rewardLine(kRewardedInterstitial, reward)); });
}

}  // namespace carpark
