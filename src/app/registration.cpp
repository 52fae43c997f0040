/*
 * Calls the register functions in a fixed order: the platform's, then the game's folders from
 * common to ads, and the level run last. registerGame() alone leaves the platform out.
 */
#include "registration.h"

#include "ads/registration.h"
#include "common/registration.h"
#include "level/registration.h"
#include "menu/registration.h"
#include "platform_registration.h"
#include "props/registration.h"
#include "startup/registration.h"

namespace carpark {

// Defined beside the type it registers.
void registerLevelRun();

void registerGame() {
    registerCommonFolder();
    registerPropsFolder();
    registerStartupFolder();
    registerMenuFolder();
    registerLevelFolder();
    registerAdsFolder();
    registerLevelRun();
}

void registerEverything() {
    registerPlatform();
    registerGame();
}

}  // namespace carpark
