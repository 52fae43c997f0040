/*
 * Moves the main menu between screens and registers the handler's fields and operations by name.
 * The navigation methods in the header each hand two panels and two states to one shared swap,
 * which applies them in turn. Nothing records which screen is current, so each method names both
 * ends of its move.
 */
#include "menu/main_menu_handler.h"

#include "core/type_registry.h"
#include "engine/engine.h"

namespace carpark {

PerEngine<Ref<Main_Menu_Handler>> Main_Menu_Handler::Instance;

// Only home is touched here. The other screens keep whatever state they already have.
void Main_Menu_Handler::onFirstRun() {
    if (SceneObject* home = MainMenu_Home.get()) home->setSwitchedOn(true);
}

// Applies the two changes in argument order and independently: a reference that yields null skips
// its own half, and the other panel is still switched.
void Main_Menu_Handler::swap(const Ref<SceneObject>& first, bool firstOn,
                             const Ref<SceneObject>& then, bool thenOn) {
    if (SceneObject* o = first.get()) o->setSwitchedOn(firstOn);
    if (SceneObject* o = then.get()) o->setSwitchedOn(thenOn);
}

// Quits without switching a panel, so Game_Quit_Panel is left as it was.
void Main_Menu_Handler::Close_Game_yes() {
    object().engine().application().quit();
}

// Names are given as strings beside the member pointers, so renaming a member in C++ does not
// change the name it is registered under.
void registerMainMenuHandler() {
    registerComponent<Main_Menu_Handler>(
        "Main_Menu_Handler", [](TypeBuilder<Main_Menu_Handler>& t) {
            using M = Main_Menu_Handler;
            t.field("MainMenu_Home", &M::MainMenu_Home);
            t.field("MineGarage_Garage", &M::MineGarage_Garage);
            t.field("LevelSelection_Levels", &M::LevelSelection_Levels);
            t.field("ModeSelection_Modes", &M::ModeSelection_Modes);
            t.field("SettingPanel_Setting", &M::SettingPanel_Setting);
            t.field("PrivecyPolicey_Privecy", &M::PrivecyPolicey_Privecy);
            t.field("LoadingPanel_Loading", &M::LoadingPanel_Loading);
            t.field("InappPurchasePanel_InappPurchase", &M::InappPurchasePanel_InappPurchase);
            t.field("GiftPackPanel_GiftPanel", &M::GiftPackPanel_GiftPanel);
            t.field("CarPurchasePanel_CarPurchase", &M::CarPurchasePanel_CarPurchase);
            t.field("OutCashPanel_OutCash", &M::OutCashPanel_OutCash);
            t.field("AmazingPurchasePanel_AmazingPurchase",
                    &M::AmazingPurchasePanel_AmazingPurchase);
            t.field("CurrencyPurchasePanel_CurrencyPanel", &M::CurrencyPurchasePanel_CurrencyPanel);
            t.field("ConsentWithDrawlPanel_ConsentWithDrawl",
                    &M::ConsentWithDrawlPanel_ConsentWithDrawl);
            t.field("Game_Quit_Panel", &M::Game_Quit_Panel);
            // Only the parameterless navigation methods are registered as operations; onCreate,
            // onFirstRun and swap cannot be looked up this way.
            t.operation("Play_Game", &M::Play_Game);
            t.operation("Select_Garage", &M::Select_Garage);
            t.operation("ModeSelection_Mine", &M::ModeSelection_Mine);
            t.operation("LeveSelection_Mine", &M::LeveSelection_Mine);
            t.operation("Level_Loading", &M::Level_Loading);
            t.operation("Garage_Back", &M::Garage_Back);
            t.operation("Mode_Back", &M::Mode_Back);
            t.operation("Level_Back", &M::Level_Back);
            t.operation("Setting_Load", &M::Setting_Load);
            t.operation("Close_Setting_Load", &M::Close_Setting_Load);
            t.operation("Game_Quit", &M::Game_Quit);
            t.operation("Close_Game_no", &M::Close_Game_no);
            t.operation("Close_Game_yes", &M::Close_Game_yes);
        });
}

}  // namespace carpark
