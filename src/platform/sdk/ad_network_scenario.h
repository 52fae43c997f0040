// The `ads` command and REF head, shared by the ad networks' stand-ins: `ads NETWORK ...` is
// handed to the network named by its second word, and the head `ads` is one JSON object made
// of the keys every network offers (a network's keys start with its own name).
#pragma once
#include <functional>
#include <string>

#include "scenario/scenario_registry.h"

namespace carpark {

using AdNetworkHead = std::function<json(Engine&)>;

// Throws std::logic_error at start-up for a network registered twice.
void registerAdNetworkScenario(const std::string& network, ScenarioCommand command,
                               AdNetworkHead head);

}  // namespace carpark
