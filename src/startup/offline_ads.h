// Where the cross-promotion shows: display groups on panels fill their picture slots with games
// the dealer draws each time the panel is shown; a tapped picture opens the game's store page.
// A billboard in a 3D scene links to one fixed game. The show manager is the run's one holder
// of the screens' promotion pictures and links, which the scenes set.
#pragma once
#include <random>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/ref.h"
#include "core/routine.h"
#include "startup/offline_ad_dealer.h"
#include "types/per_engine.h"
#include "ui/graphics.h"

namespace carpark {

class OfflineAdOnOffController : public Component {
public:
    Cross_Promo_Ad_Type whichAd = Cross_Promo_Ad_Type::Icon;
    Ref<PictureImage> adTargetImage;
    Game_Cross_Promotion_Data cross_Pormoted_Game;
    bool hasGame = false;  // whether the display group has given it a game

    void ApplyAds();
    void TaskOnClick(std::string link);
};

class OfflineAdsManager : public Component {
public:
    std::vector<Ref<OfflineAdOnOffController>> offlineAdsShowManager;
    std::vector<Game_Cross_Promotion_Data> cross_Promoted_Games;
    std::mt19937 rand;

    void onShown() override;
    void onHidden() override { cross_Promoted_Games.clear(); }

private:
    Routine CheckSlots();
    RoutineHandle check_;
};

class Three_D_Ads_Offline : public Component {
public:
    std::string packageName;

    void onPointerPress(const PointerEvent&) override { TaskOnClick(packageName); }
    void TaskOnClick(std::string link);
};

class OfflineAdsShowManager : public Component {
public:
    static PerEngine<Ref<OfflineAdsShowManager>> Instance;

    PictureRef OfflineInterAd;
    PictureRef APK_PauseInterTexture, APK_LoadingInterTexture, APK_FailInterTexture,
        APK_CompleteInterTexture, APK_ExitInterTexture;
    std::string APK_PauseInterLink, APK_LoadingInterLink, APK_FailInterLink, APK_CompleteInterLink,
        APK_ExitInterLink;

    void onCreate() override;
    void TaskOnClick(std::string url);
};

}  // namespace carpark
