/*
 * Gathers the menu's type registrations behind a single call.
 */
#include "menu/registration.h"

namespace carpark {

// Each defined beside the types it registers.
void registerCurrencyManager();
void registerEconomySystem();
void registerGarage();
void registerGiftsManager();
void registerLevelPanels();
void registerMainMenuHandler();
void registerSettings();
void registerUiAnimator();
void registerUiAudioManager();
void registerUiManagerGarage();

// A new registration function needs a declaration above and a call here. Without the call the
// program still builds, but that function's types stay unregistered.
void registerMenuFolder() {
    registerCurrencyManager();
    registerEconomySystem();
    registerGarage();
    registerGiftsManager();
    registerLevelPanels();
    registerMainMenuHandler();
    registerSettings();
    registerUiAnimator();
    registerUiAudioManager();
    registerUiManagerGarage();
}

}  // namespace carpark
