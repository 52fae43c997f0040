// The second ad network's side of the game: starts the network, keeps its still, video and
// rewarded placements loaded, records their readiness in the ads configuration, times the
// rewarded video for analytics, and has a completed rewarded video pay its reward. Lives for
// the whole run on a run-wide object; a later one destroys its own object.
#pragma once
#include <string>

#include "core/component.h"
#include "core/ref.h"
#include "sdk/video_ad_network.h"
#include "types/per_engine.h"

namespace carpark {

class KelvoAdsManager : public Component,
                        public VideoAdStartListener,
                        public VideoAdLoadListener,
                        public VideoAdShowListener {
public:
    static PerEngine<Ref<KelvoAdsManager>> Instance;

    // The rewarded placement whose showing is being timed; empty when none is.
    std::string currentRewardedVideoPlacement;

    void onCreate() override;
    void onApplicationPause(bool paused) override;

    void Initialize();
    void LoadRewardedAd();
    void LoadNonRewardedAd();
    void LoadInterAd();
    void ShowRewardedAd();
    void ShowNonRewardedAd();
    void ShowInterAd();

    void startCompleted() override;
    void startFailed(const std::string& error, const std::string& message) override;
    void loaded(const std::string& placement) override;
    void loadFailed(const std::string& placement, const std::string& error,
                    const std::string& message) override;
    void showFailed(const std::string& placement, const std::string& error,
                    const std::string& message) override;
    void showStarted(const std::string& placement) override;
    void clicked(const std::string& placement) override;
    void showCompleted(const std::string& placement, ShowCompletionState state) override;

private:
    VideoAdNetwork& network();
    void load(const std::string& placement);
    void setLoaded(const std::string& placement, bool loaded);
    void loadAgain(const std::string& placement);
};

}  // namespace carpark
