// Rewarded offers. A `RewardedButton` hands its scene-configured reward to the scene's
// `RewardedVideoManager`, which keeps the latest one and asks the second network for its
// rewarded video; only a video watched to the end pays the kept reward, once. A skipped video
// keeps it, so the next completed video pays whatever reward is kept at that time.
#pragma once
#include <optional>

#include "core/component.h"
#include "core/ref.h"
#include "core/scene_event.h"
#include "types/per_engine.h"

namespace carpark {

class RewardedVideoManager : public Component {
public:
    static PerEngine<Ref<RewardedVideoManager>> Instance;

    std::optional<SceneEvent> rewarded_Call_Back;
    bool isRewarded = false;

    void onCreate() override;
    void onFirstRun() override;

    void ShowAd(const SceneEvent& current);
    void GiveReward();
};

class RewardedButton : public Component {
public:
    SceneEvent rewarded_Call_Back;

    // Adds one more click listener at every showing, as the offer's buttons always have.
    void onShown() override;
    void Watch_Rewarded_Video();
};

}  // namespace carpark
