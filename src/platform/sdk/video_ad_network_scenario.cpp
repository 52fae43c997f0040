// The second ad network in scenarios: `ads second fill PLACEMENT yes|no`, `ads second next
// complete|skip|unknown|fail|click` (what the next shown video does; queued in order),
// `ads second skippable PLACEMENT yes|no`, `ads second skip` (the skip control of the video on
// screen) and `ads second ready|off` (its start-up completed, or not, without a start-up call).
// The head `ads` offers `.second` (the network's journal) and `.secondReady`.
#include "scenario/scenario_registry.h"
#include "sdk/ad_network_scenario.h"
#include "sdk/video_ad_network.h"

namespace carpark {

namespace {

constexpr const char* kForm =
    "ads second fill PLACEMENT yes|no | skippable PLACEMENT yes|no | next "
    "complete|skip|unknown|fail|click | skip | ready | off";

bool yesOrNo(const ScenarioWords& w, const char* form) {
    requireWords(w, 5, 5, form);
    if (w[4] != "yes" && w[4] != "no")
        throw ReferenceError(std::string(form) + " takes yes or no, not \"" + w[4] + "\"");
    return w[4] == "yes";
}

void second(ScenarioLine& line, const ScenarioWords& w) {
    requireWords(w, 3, 5, kForm);
    VideoAdNetwork& network = VideoAdNetwork::of(line.engine());
    const std::string& what = w[2];
    if (what == "fill") return network.setFill(w[3], yesOrNo(w, "ads second fill PLACEMENT"));
    if (what == "skippable")
        return network.setSkippable(w[3], yesOrNo(w, "ads second skippable PLACEMENT"));
    if (what == "next") {
        requireWords(w, 4, 4, "ads second next complete|skip|unknown|fail|click");
        auto outcome = shownVideoOutcomeNamed(w[3]);
        if (!outcome)
            throw ReferenceError(
                "a shown video may complete, skip, unknown, fail or click, not \"" + w[3] + "\"");
        return network.queueOutcome(*outcome);
    }
    requireWords(w, 3, 3, kForm);
    if (what == "skip") return network.skipShownVideo();
    if (what == "ready" || what == "off") return network.setInitialized(what == "ready");
    throw ReferenceError(std::string("expected ") + kForm);
}

}  // namespace

void registerVideoAdNetworkScenario() {
    registerAdNetworkScenario("second", second, [](Engine& engine) {
        VideoAdNetwork& network = VideoAdNetwork::of(engine);
        return json{{"second", network.journal()},
                    {"secondReady", network.isInitialized()},
                    {"secondVideoShown", network.videoShown()}};
    });
}

}  // namespace carpark
