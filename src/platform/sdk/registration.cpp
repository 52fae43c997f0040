#include "sdk/registration.h"

namespace carpark {

// Each defined beside the types it registers.
void registerAdsCommand();
void registerPrimaryAdNetworkScenario();
void registerVideoAdNetworkScenario();

void registerSdkFolder() {
    registerAdsCommand();
    registerPrimaryAdNetworkScenario();
    registerVideoAdNetworkScenario();
}

}  // namespace carpark
