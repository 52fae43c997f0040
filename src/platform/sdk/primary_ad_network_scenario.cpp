// The primary ad network in scenarios. `ads primary fill FORMAT yes|no`, `ads primary next
// close|fail|click|pay` (what the next shown full-screen ad does; queued in order),
// `ads primary error TEXT` (a load's error text) and `ads primary delay SECONDS` script it; the
// head `ads` offers `.primary` (the network's journal, one text per line), `.primaryReady`
// and `.primaryTestAdShown`.
#include "sdk/ad_network_scenario.h"
#include "sdk/primary_ad_network.h"

namespace carpark {

namespace {

constexpr const char* kForm =
    "ads primary fill FORMAT yes|no | next close|fail|click|pay | error TEXT | delay SECONDS";

void fill(PrimaryAdNetwork& network, const ScenarioWords& w) {
    requireWords(w, 5, 5, "ads primary fill FORMAT yes|no");
    auto format = primaryAdFormatNamed(w[3]);
    if (!format)
        throw ReferenceError("no ad format \"" + w[3] +
                             "\": banner, interstitial, rewarded, rewarded-interstitial or "
                             "app-open");
    if (w[4] != "yes" && w[4] != "no")
        throw ReferenceError("ads primary fill takes yes or no, not \"" + w[4] + "\"");
    network.setFill(*format, w[4] == "yes");
}

void next(PrimaryAdNetwork& network, const ScenarioWords& w) {
    requireWords(w, 4, 4, "ads primary next close|fail|click|pay");
    auto outcome = shownAdOutcomeNamed(w[3]);
    if (!outcome)
        throw ReferenceError("a shown ad may close, fail, click or pay, not \"" + w[3] + "\"");
    network.queueOutcome(*outcome);
}

void primary(ScenarioLine& line, const ScenarioWords& w) {
    requireWords(w, 3, 64, kForm);
    PrimaryAdNetwork& network = PrimaryAdNetwork::of(line.engine());
    if (w[2] == "fill") return fill(network, w);
    if (w[2] == "next") return next(network, w);
    if (w[2] == "error") {
        std::string text;
        for (std::size_t i = 3; i < w.size(); ++i) text += (i > 3 ? " " : "") + w[i];
        return network.setLoadError(text);
    }
    if (w[2] == "delay") {
        requireWords(w, 4, 4, "ads primary delay SECONDS");
        return network.setDelaySeconds(line.value(w[3]).get<double>());
    }
    throw ReferenceError(std::string("expected ") + kForm);
}

}  // namespace

void registerPrimaryAdNetworkScenario() {
    registerAdNetworkScenario("primary", primary, [](Engine& engine) {
        PrimaryAdNetwork& network = PrimaryAdNetwork::of(engine);
        return json{{"primary", network.journal()},
                    {"primaryReady", network.initialized()},
                    {"primaryTestAdShown", network.testAdScreenShown()}};
    });
}

}  // namespace carpark
