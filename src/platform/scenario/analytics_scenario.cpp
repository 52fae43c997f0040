// The analytics service in scenarios: REF `analytics`, every event so far, one text each.
#include "analytics/analytics.h"
#include "scenario/scenario_registry.h"

namespace carpark {

void registerAnalyticsScenario() {
    registerReferenceHead(
        "analytics", [](Engine& engine) { return resolvedValue(Analytics::of(engine).events()); });
}

}  // namespace carpark
