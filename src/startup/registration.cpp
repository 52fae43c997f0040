/*
 * Gathers the startup folder's six registration functions behind one call; a further one needs
 * both a declaration and a call here.
 */
#include "startup/registration.h"

namespace carpark {

// Each defined beside the types it registers.
void registerAdsDataManager();
void registerGdprCompliance();
void registerLoadingScreen();
void registerOfflineAdDealer();
void registerOfflineAds();
void registerRemoteSetup();

void registerStartupFolder() {
    registerAdsDataManager();
    registerGdprCompliance();
    registerLoadingScreen();
    registerOfflineAdDealer();
    registerOfflineAds();
    registerRemoteSetup();
}

}  // namespace carpark
