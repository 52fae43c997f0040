// A ladder of rewarded-video buttons of which only the next one is usable; "WatchedVideos"
// keeps the position, and after the last button the ladder starts again at the first. The
// scene decides what each step pays and calls `DozenReward` for it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/ref.h"
#include "types/per_engine.h"
#include "ui/controls.h"

namespace carpark {

class DozenVideoManager : public Component {
public:
    static PerEngine<Ref<DozenVideoManager>> Instance;
    static PerEngine<int32_t> watchedVideos;

    std::vector<Ref<Button>> rewardedVideoButtons;
    std::vector<std::string> rewardList;

    void onCreate() override { Instance.in(engine()) = this; }
    void onShown() override { ActivateButton(); }

    void ActivateButton();
    void DozenReward();
    void UpdateVideos();
    void ShowRewardedVideoAd() {}
};

}  // namespace carpark
