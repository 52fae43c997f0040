#include "scenario/registration.h"

namespace carpark {

// Each defined beside the types it registers.
void registerAnalyticsScenario();
void registerDeviceScenario();
void registerGameDataCheck();

void registerScenarioFolder() {
    registerAnalyticsScenario();
    registerDeviceScenario();
    registerGameDataCheck();
}

}  // namespace carpark
