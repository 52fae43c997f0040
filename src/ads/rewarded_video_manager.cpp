/*
 * Carries a reward from a clicked button to its payment. The button passes its event to ShowAd,
 * which keeps a copy and asks for the video; GiveReward later runs the kept event and empties the
 * slot. Whether the optional is filled decides if a payment is due, since no payment clears
 * isRewarded.
 */
#include "ads/rewarded_video_manager.h"

#include "ads/kelvo_ads_manager.h"
#include "core/scene_object.h"
#include "core/type_registry.h"
#include "log/log.h"
#include "ui/controls.h"

namespace carpark {

PerEngine<Ref<RewardedVideoManager>> RewardedVideoManager::Instance;

void RewardedVideoManager::onCreate() {
    if (!Instance.get(engine())) Instance.in(engine()) = this;
}

void RewardedVideoManager::onFirstRun() {
    // Starts with nothing owed, so an offer kept before this first run is dropped.
    rewarded_Call_Back.reset();
    isRewarded = false;
}

void RewardedVideoManager::ShowAd(const SceneEvent& current) {
    logger().debug("Showing_Ad");
    // Kept before the network is asked, so a completion reported during that call would already
    // find it. A newer offer replaces an unpaid one.
    rewarded_Call_Back = current;
    isRewarded = true;
    logger().debug("Showing_Ad_");
    if (KelvoAdsManager* kelvo = KelvoAdsManager::Instance.get(engine()))
        kelvo->ShowRewardedAd();
    else
        logger().error("no second ad network manager to show the rewarded video");
}

// The event is taken out before it runs: a reward that reloads the scene or asks for another
// video cannot pay twice.
void RewardedVideoManager::GiveReward() {
    if (!isRewarded || !rewarded_Call_Back) return;
    SceneEvent reward = std::move(*rewarded_Call_Back);
    // Moving the event out leaves the optional engaged, so without this reset the test above would
    // pass again.
    rewarded_Call_Back.reset();
    reward.invoke();
}

void RewardedButton::onShown() {
    Button* button = object().component<Button>();
    if (!button) button = &object().addComponent<Button>();
    Ref<RewardedButton> self(this);
    button->addListener([self] {
        if (RewardedButton* offer = self.get()) offer->Watch_Rewarded_Video();
    });
}

void RewardedButton::Watch_Rewarded_Video() {
    // An offer with no listeners would pay nothing, so no video is asked for.
    if (rewarded_Call_Back.listenerCount() == 0) return;
    if (RewardedVideoManager* manager = RewardedVideoManager::Instance.get(engine()))
        manager->ShowAd(rewarded_Call_Back);
    else
        logger().error("no rewarded-video manager in this scene to take the offer");
}

void registerRewardedVideoManager() {
    registerComponent<RewardedVideoManager>(
        "RewardedVideoManager", [](TypeBuilder<RewardedVideoManager>& t) {
            t.field("isRewarded", &RewardedVideoManager::isRewarded);
            t.operation("GiveReward", &RewardedVideoManager::GiveReward);
        });
    registerComponent<RewardedButton>("RewardedButton", [](TypeBuilder<RewardedButton>& t) {
        t.field("rewarded_Call_Back", &RewardedButton::rewarded_Call_Back);
        t.operation("Watch_Rewarded_Video", &RewardedButton::Watch_Rewarded_Video);
    });
}

}  // namespace carpark
