// The second ad network's part of the scenario language: `videoads ready|off` marks its
// start-up as completed (or not), and the head `videoads` offers `.initialized`.
#include "scenario/scenario_registry.h"
#include "sdk/video_ad_network.h"

namespace carpark {

namespace {
void videoAds(ScenarioLine& line, const ScenarioWords& w) {
    requireWords(w, 2, 2, "videoads ready|off");
    if (w[1] != "ready" && w[1] != "off")
        throw ReferenceError("videoads takes ready or off, not \"" + w[1] + "\"");
    VideoAdNetwork::of(line.engine()).setInitialized(w[1] == "ready");
}

const bool commandRegistered = registerScenarioCommand("videoads", videoAds);
const bool headRegistered = registerReferenceHead("videoads", [](Engine& engine) {
    return resolvedValue({{"initialized", VideoAdNetwork::of(engine).isInitialized()}});
});
}  // namespace

}  // namespace carpark
