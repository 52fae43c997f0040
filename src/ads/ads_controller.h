// The per-scene ads controller: each screen's interstitial waterfall, the memory gate and the
// two-second lock in front of it, the second network's answers for the ads it shows, and the
// banner side that screens use (hide every banner and its background; remove ads for good).
// Each scene whose screens carry banner placements or interstitial triggers has one; the first
// one created in a scene is its Instance, and a later one destroys its object.
//
// Every attempt writes one debug line, "Interstitial waterfall, SCREEN: FINDINGS -> OUTCOME",
// saying which screen asked, what each entry of its order found and what was shown, or why
// nothing was.
//
// The second network answers a show when the video ends, often after the scene that asked for
// it has gone (a level loads while the level-loading video still plays). Its answers for the
// waterfall's shows and loads therefore go to whichever controller is the Instance when they
// come, so that the placement is still loaded again.
//
// A video or still that fails to show is marked not ready and loaded again, as the network's
// own manager does: left ready, the waterfall would pick it at every screen and never show the
// next network's ad for the rest of the run.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/component.h"
#include "core/ref.h"
#include "sdk/video_ad_network.h"
#include "startup/ads_data_manager.h"
#include "types/codec.h"
#include "types/per_engine.h"

namespace carpark {

class AdsController : public Component {
public:
    enum class PanelType : int32_t {
        Exit = 0,
        Fail = 1,
        Pause = 2,
        Complete = 3,
        Level_Loading = 4,
        Splash_Loading = 5
    };
    static const char* panelTypeName(PanelType type);

    // One attempt's debug line, built up as the attempt goes and written once at its end.
    class Trace {
    public:
        explicit Trace(std::string_view asking);
        void found(std::string_view finding);
        void end(std::string_view outcome) const;

    private:
        std::string line_;
        bool first_ = true;
    };

    static PerEngine<Ref<AdsController>> Instance;

    bool interstitial_Safety_Check = false;  // the lock: set for 2 s of real time after a show

    void onCreate() override;
    void onShown() override;

    void ShowLevelLoadingAds();
    void ShowFailAds();
    void ShowCompleteAds();
    void ShowPauseAds();
    void ShowExitAds();
    // The entry operation of `screen`, traced under `trace`: the splash-loading screen falls
    // back on the level-loading order under its own name.
    void ShowScreenAds(PanelType screen, Trace trace);
    void ShowInterstital(const std::vector<AdsPriority>& priority, bool OnOffStatus,
                         PanelType panelType);

    // Every background off, every banner view hidden, every showing flag cleared; a view that
    // fails to hide leaves the flags as they were.
    void HideAllBanners();
    // "Ads" = 1, then every banner view destroyed; failures are swallowed.
    void RemoveAds();

    void LoadKelvoInterAds();
    void LoadKelvoVideoAds();
    void Load_Rewarded_Video();

    // The second network's answers; a show's start and clicks need nothing.
    void loaded(const std::string& placement);
    void loadFailed(const std::string& placement, const std::string& error,
                    const std::string& message);
    void showFailed(const std::string& placement, const std::string& error,
                    const std::string& message);
    void showCompleted(const std::string& placement, ShowCompletionState state);

private:
    Routine SafetyLock();
    void waterfall(const std::vector<AdsPriority>& priority, bool OnOffStatus, PanelType panelType,
                   Trace& trace);
    bool tryPrimo(Trace& trace, bool report);
    bool tryKelvo(Trace& trace, bool report);
    bool tryCrossPromo(PanelType panelType, Trace& trace);
    void showCrossPromotion();
    void setKelvoLoaded(const std::string& placement, bool loaded);
    void loadKelvo(const std::string& placement);
};

template <>
struct EnumValueCount<AdsController::PanelType> : std::integral_constant<int64_t, 6> {};

}  // namespace carpark
