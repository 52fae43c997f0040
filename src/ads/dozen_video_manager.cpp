/*
 * Moves a saved position along a row of buttons and makes only the button at that position
 * clickable. DozenReward leads to UpdateVideos, which saves the new position and has
 * ActivateButton read it back.
 */
#include "ads/dozen_video_manager.h"

#include "core/type_registry.h"
#include "level/saved_keys.h"

namespace carpark {

PerEngine<Ref<DozenVideoManager>> DozenVideoManager::Instance;
PerEngine<int32_t> DozenVideoManager::watchedVideos{0};

void DozenVideoManager::ActivateButton() {
    int32_t& watched = watchedVideos.in(engine());
    // The saved value overrides the one in memory, which UpdateVideos relies on when the row
    // starts over.
    watched = saved::WatchedVideos.get(engine());
    for (std::size_t i = 0; i < rewardedVideoButtons.size(); ++i)
        if (Button* button = rewardedVideoButtons[i].get())
            button->clickable = static_cast<int32_t>(i) == watched;
}

void DozenVideoManager::DozenReward() {
    UpdateVideos();
}

void DozenVideoManager::UpdateVideos() {
    int32_t& watched = watchedVideos.in(engine());
    watched = watched + 1;
    saved::WatchedVideos.set(engine(), watched);
    // With three buttons the third reward makes the count 3, which matches no button. Zero is
    // saved instead, and ActivateButton reloads it and enables the first button.
    if (watched == static_cast<int32_t>(rewardedVideoButtons.size()))
        saved::WatchedVideos.set(engine(), 0);
    ActivateButton();
}

void registerDozenVideoManager() {
    registerComponent<DozenVideoManager>(
        "DozenVideoManager", [](TypeBuilder<DozenVideoManager>& t) {
            t.field("rewardedVideoButtons", &DozenVideoManager::rewardedVideoButtons);
            t.field("rewardList", &DozenVideoManager::rewardList);
            t.classField("watchedVideos", &DozenVideoManager::watchedVideos);
            t.operation("ActivateButton", &DozenVideoManager::ActivateButton);
            t.operation("DozenReward", &DozenVideoManager::DozenReward);
            t.operation("UpdateVideos", &DozenVideoManager::UpdateVideos);
            t.operation("ShowRewardedVideoAd", &DozenVideoManager::ShowRewardedVideoAd);
        });
}

}  // namespace carpark
