/*
 * Runs the second ad network and listens to its events. Initialize passes this object as the
 * listener; once the start completes, the image, video and rewarded placements are loaded, and
 * each is loaded again after a show has ended or failed. The loaded flags are kept in
 * AdsDataManager, and the event handlers match a placement by comparing it with the identifiers
 * there. For a rewarded video, showStarted and showCompleted also frame an analytics timer, and a
 * completed one is paid through RewardedVideoManager.
 */
#include "ads/kelvo_ads_manager.h"

#include "ads/rewarded_video_manager.h"
#include "analytics/analytics.h"
#include "core/scene_object.h"
#include "core/type_registry.h"
#include "engine/engine.h"
#include "engine/first_instance.h"
#include "log/log.h"
#include "startup/ads_data_manager.h"
#include "startup/remote_setup.h"

namespace carpark {

PerEngine<Ref<KelvoAdsManager>> KelvoAdsManager::Instance;

namespace {
constexpr const char* kNetwork = "kelvo";

// The configuration's placements are read at every use: the remote document may replace them.
AdsDataManager* configuration(Engine& engine) {
    return AdsDataManager::Instance.get(engine);
}

Analytics& analyticsOf(Component& component) {
    return Analytics::of(component.object().engine());
}
}  // namespace

// Later scenes show its videos, so it keeps its object across scene changes itself.
void KelvoAdsManager::onCreate() {
    claimFirstInstance(Instance, *this, InstanceLifetime::run);
}

VideoAdNetwork& KelvoAdsManager::network() {
    return VideoAdNetwork::of(object().engine());
}

void KelvoAdsManager::Initialize() {
    Engine& engine = object().engine();
    // Support is only logged; the network is started either way.
    if (network().isSupported())
        logger().debug(engine.application().info().platformName + " supported by Advertisement");
    const RemoteSetup* remote = RemoteSetup::Instance.get(engine);
    const AdsDataManager* ads = configuration(engine);
    // Without a RemoteSetup the network starts with test mode off.
    network().initialize(ads ? ads->kelvoAppID : std::string(), remote && remote->kelvoTestMode,
                         *this);
}

void KelvoAdsManager::load(const std::string& placement) {
    network().load(placement, *this);
}

void KelvoAdsManager::LoadRewardedAd() {
    // Like the other loads and shows, this does nothing while there is no configuration to take a
    // placement from.
    if (const AdsDataManager* ads = configuration(engine())) load(ads->kelvoRewardedID);
}

void KelvoAdsManager::LoadNonRewardedAd() {
    if (const AdsDataManager* ads = configuration(engine())) load(ads->kelvoVideoID);
}

void KelvoAdsManager::LoadInterAd() {
    if (const AdsDataManager* ads = configuration(engine())) load(ads->kelvoImageID);
}

void KelvoAdsManager::ShowRewardedAd() {
    AdsDataManager* ads = configuration(engine());
    if (!ads) return;
    AdAction action = AdAction::show;
    // Only the rewarded show looks at its loaded flag first. If no video is ready, the tap
    // requests a load for a later try and is reported as failed_show.
    if (ads->kelvoRewardedVideoLoaded) {
        network().show(ads->kelvoRewardedID, *this);
    } else {
        LoadRewardedAd();
        action = AdAction::failed_show;
    }
    analyticsOf(*this).adEvent(action, AdType::rewarded_video, kNetwork, ads->kelvoRewardedID);
}

void KelvoAdsManager::ShowNonRewardedAd() {
    if (const AdsDataManager* ads = configuration(engine()))
        network().show(ads->kelvoVideoID, *this);
}

void KelvoAdsManager::ShowInterAd() {
    // Goes straight to the network without a look at the loaded flag; a refusal reported through
    // showFailed leads to a new load.
    if (const AdsDataManager* ads = configuration(engine()))
        network().show(ads->kelvoImageID, *this);
}

void KelvoAdsManager::setLoaded(const std::string& placement, bool isLoaded) {
    AdsDataManager* ads = configuration(engine());
    if (!ads) return;
    // The first match wins, in the order image, video, rewarded, so placements sharing an
    // identifier would set only the first flag. An identifier that matches none changes nothing.
    if (placement == ads->kelvoImageID)
        ads->kelvoInterLoaded = isLoaded;
    else if (placement == ads->kelvoVideoID)
        ads->kelvoVideoLoaded = isLoaded;
    else if (placement == ads->kelvoRewardedID)
        ads->kelvoRewardedVideoLoaded = isLoaded;
}

void KelvoAdsManager::loadAgain(const std::string& placement) {
    // The flag is cleared before the load, so a load answered within the call is not marked as
    // missing afterwards. Until then ShowRewardedAd will not offer the used video.
    setLoaded(placement, false);
    load(placement);
}

void KelvoAdsManager::startCompleted() {
    logger().debug("Init Success");
    // The first loads wait for this callback because the network has to be running before it can
    // take them.
    LoadRewardedAd();
    LoadNonRewardedAd();
    LoadInterAd();
}

void KelvoAdsManager::startFailed(const std::string& error, const std::string& message) {
    logger().debug("Init Failed: [" + error + "]: " + message);
}

void KelvoAdsManager::loaded(const std::string& placement) {
    logger().debug("Load Success: " + placement);
    setLoaded(placement, true);
}

void KelvoAdsManager::loadFailed(const std::string& placement, const std::string& error,
                                 const std::string& message) {
    logger().debug("Load Failed: [" + error + ":" + placement + "] " + message);
    // No new load starts here. For the rewarded placement, the next ShowRewardedAd finds the flag
    // down and asks again.
    setLoaded(placement, false);
}

void KelvoAdsManager::showFailed(const std::string& placement, const std::string& error,
                                 const std::string& message) {
    logger().debug("OnKelvoAdsShowFailure: [" + error + "]: " + message);
    loadAgain(placement);
}

void KelvoAdsManager::showStarted(const std::string& placement) {
    logger().debug("OnKelvoAdsShowStart: " + placement);
    const AdsDataManager* ads = configuration(engine());
    if (!ads || placement != ads->kelvoRewardedID) return;
    // The name is kept so that the timer is stopped under the one it was started with, even if the
    // configuration changes during the video. A non-empty name also marks a video in progress.
    currentRewardedVideoPlacement = ads->kelvoRewardedID;
    analyticsOf(*this).startTimer(currentRewardedVideoPlacement);
}

void KelvoAdsManager::clicked(const std::string& placement) {
    logger().debug("OnKelvoAdsShowClick: " + placement);
    const AdsDataManager* ads = configuration(engine());
    if (!ads) return;
    AdType type = AdType::interstitial;
    // Image and video placements both count as interstitial. A click on any other placement is not
    // reported.
    if (placement == ads->kelvoRewardedID)
        type = AdType::rewarded_video;
    else if (placement != ads->kelvoImageID && placement != ads->kelvoVideoID)
        return;
    analyticsOf(*this).adEvent(AdAction::clicked, type, kNetwork, placement);
}

void KelvoAdsManager::showCompleted(const std::string& placement, ShowCompletionState state) {
    logger().debug(std::string("OnKelvoAdsShowComplete: [") + showCompletionStateName(state) +
                   "]: " + placement);
    const AdsDataManager* ads = configuration(engine());
    if (!ads) return;
    // Image and video placements have no reward and no timer, so they are just loaded again.
    if (placement != ads->kelvoRewardedID) {
        if (placement == ads->kelvoImageID || placement == ads->kelvoVideoID) loadAgain(placement);
        return;
    }
    Analytics& analytics = analyticsOf(*this);
    // Only a video watched to its end pays; any other state skips the reward but still goes
    // through the reload and the timer below.
    if (state == ShowCompletionState::completed) {
        if (RewardedVideoManager* rewards = RewardedVideoManager::Instance.get(engine()))
            rewards->GiveReward();
        else
            logger().error("a rewarded video was watched with no rewarded-video manager to pay it");
        analytics.adEvent(AdAction::reward_received, AdType::rewarded_video, kNetwork,
                          currentRewardedVideoPlacement);
    }
    // Comes before the check below, so the next video is requested even if no start was reported
    // for this one.
    loadAgain(ads->kelvoRewardedID);
    // With no name there is no running timer to stop and no duration to report.
    if (currentRewardedVideoPlacement.empty()) return;
    int64_t duration = analytics.stopTimer(currentRewardedVideoPlacement);
    analytics.adEvent(AdAction::show, AdType::rewarded_video, kNetwork,
                      currentRewardedVideoPlacement, duration);
    // Cleared last, since the report above still needs the name. From here on onApplicationPause
    // leaves the timer alone.
    currentRewardedVideoPlacement.clear();
}

void KelvoAdsManager::onApplicationPause(bool paused) {
    // Outside a rewarded video there is no timer. During one, the pause keeps time spent away from
    // the game out of the reported duration.
    if (currentRewardedVideoPlacement.empty()) return;
    Analytics& analytics = analyticsOf(*this);
    if (paused)
        analytics.pauseTimer(currentRewardedVideoPlacement);
    else
        analytics.resumeTimer(currentRewardedVideoPlacement);
}

void registerKelvoAdsManager() {
    // The network's event handlers are not registered as operations: they are reached through the
    // listener passed to the network.
    registerComponent<KelvoAdsManager>("KelvoAdsManager", [](TypeBuilder<KelvoAdsManager>& t) {
        t.field("currentRewardedVideoPlacement", &KelvoAdsManager::currentRewardedVideoPlacement);
        t.operation("Initialize", &KelvoAdsManager::Initialize);
        t.operation("LoadRewardedAd", &KelvoAdsManager::LoadRewardedAd);
        t.operation("LoadNonRewardedAd", &KelvoAdsManager::LoadNonRewardedAd);
        t.operation("LoadInterAd", &KelvoAdsManager::LoadInterAd);
        t.operation("ShowRewardedAd", &KelvoAdsManager::ShowRewardedAd);
        t.operation("ShowNonRewardedAd", &KelvoAdsManager::ShowNonRewardedAd);
        t.operation("ShowInterAd", &KelvoAdsManager::ShowInterAd);
    });
}

}  // namespace carpark
