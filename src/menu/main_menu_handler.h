// The menu's main navigation: each handler hides one screen and shows another, in that order,
// inside the caller's call. Every visit to the menu starts on home.
#pragma once
#include "core/component.h"
#include "core/ref.h"
#include "core/scene_object.h"

namespace carpark {

// Holds the menu's screens and the moves between them. A move assumes that the screen it hides is
// the one showing: called from elsewhere, it would switch its target on and leave the real current
// screen on as well.
class Main_Menu_Handler : public Component {
public:
    // One reference per engine, set in onCreate, so a handler created later replaces the earlier
    // one. UIManager goes through it to change screens after storing a mode or level.
    static PerEngine<Ref<Main_Menu_Handler>> Instance;

    Ref<SceneObject> MainMenu_Home;
    Ref<SceneObject> MineGarage_Garage;
    Ref<SceneObject> LevelSelection_Levels;
    Ref<SceneObject> ModeSelection_Modes;
    Ref<SceneObject> SettingPanel_Setting;
    Ref<SceneObject> PrivecyPolicey_Privecy;
    Ref<SceneObject> LoadingPanel_Loading;
    Ref<SceneObject> InappPurchasePanel_InappPurchase;
    Ref<SceneObject> GiftPackPanel_GiftPanel;
    Ref<SceneObject> CarPurchasePanel_CarPurchase;
    Ref<SceneObject> OutCashPanel_OutCash;
    Ref<SceneObject> AmazingPurchasePanel_AmazingPurchase;
    Ref<SceneObject> CurrencyPurchasePanel_CurrencyPanel;
    Ref<SceneObject> ConsentWithDrawlPanel_ConsentWithDrawl;
    Ref<SceneObject> Game_Quit_Panel;

    void onCreate() override { Instance.in(engine()) = this; }
    void onFirstRun() override;

    // The forward path is home, garage, modes, levels, loading; the Back methods undo it one step
    // at a time as far as home.
    void Play_Game() { swap(MainMenu_Home, false, MineGarage_Garage, true); }
    void Select_Garage() { swap(MineGarage_Garage, false, ModeSelection_Modes, true); }
    void ModeSelection_Mine() { swap(ModeSelection_Modes, false, LevelSelection_Levels, true); }
    void LeveSelection_Mine() { swap(LevelSelection_Levels, false, LoadingPanel_Loading, true); }
    // Reaches loading straight from mode selection, while LeveSelection_Mine reaches it from the
    // level list.
    void Level_Loading() { swap(ModeSelection_Modes, false, LoadingPanel_Loading, true); }
    void Garage_Back() { swap(MineGarage_Garage, false, MainMenu_Home, true); }
    void Mode_Back() { swap(ModeSelection_Modes, false, MineGarage_Garage, true); }
    void Level_Back() { swap(LevelSelection_Levels, false, ModeSelection_Modes, true); }
    void Setting_Load() { swap(MainMenu_Home, false, SettingPanel_Setting, true); }
    // Switches home on before the settings panel goes off, the reverse of the other moves.
    void Close_Setting_Load() { swap(MainMenu_Home, true, SettingPanel_Setting, false); }
    void Game_Quit() { swap(MainMenu_Home, false, Game_Quit_Panel, true); }
    void Close_Game_no() { swap(Game_Quit_Panel, false, MainMenu_Home, true); }
    void Close_Game_yes();

private:
    // Static because it needs nothing but the two references and states passed in.
    static void swap(const Ref<SceneObject>& first, bool firstOn, const Ref<SceneObject>& then,
                     bool thenOn);
};

}  // namespace carpark
