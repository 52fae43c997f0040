/*
 * Keeps one registry of ad networks by name and serves both halves of `ads` from it: the command
 * passes its whole line to the network named by the second word, and the head merges what every
 * network returns. Both look at the registry when used, so networks may register before or after
 * registerAdsCommand().
 */
#include "sdk/ad_network_scenario.h"

#include <map>
#include <stdexcept>

namespace carpark {

namespace {
struct AdNetworkScenario {
    ScenarioCommand command;
    AdNetworkHead head;
};

std::map<std::string, AdNetworkScenario>& networks() {
    // Built on the first call, so registration works whatever the start-up order of the callers.
    static std::map<std::string, AdNetworkScenario> registered;
    return registered;
}

std::string networkNames() {
    std::string names;
    for (const auto& [name, unused] : networks()) names += (names.empty() ? "" : ", ") + name;
    return names;
}

void ads(ScenarioLine& line, const ScenarioWords& w) {
    requireWords(w, 2, 64, "ads NETWORK ...");
    auto network = networks().find(w[1]);
    if (network == networks().end())
        throw ReferenceError("no ad network \"" + w[1] + "\" (" + networkNames() + ")");
    network->second.command(line, w);
}

}  // namespace

void registerAdNetworkScenario(const std::string& network, ScenarioCommand command,
                               AdNetworkHead head) {
    // emplace() leaves the first registration in place when the name is taken.
    if (!networks().emplace(network, AdNetworkScenario{std::move(command), std::move(head)}).second)
        throw std::logic_error("ad network \"" + network + "\" registered twice for scenarios");
}

void registerAdsCommand() {
    registerScenarioCommand("ads", ads);
    registerReferenceHead("ads", [](Engine& engine) {
        json all = json::object();
        for (const auto& [name, network] : networks()) all.update(network.head(engine));
        return resolvedValue(std::move(all));
    });
}

}  // namespace carpark
