#include "render/animator.h"

#include <algorithm>

#include "log/log.h"
#include "types/type_registry.h"

namespace carpark {

void Animator::Play(std::string stateName) {
    if (std::find(states.begin(), states.end(), stateName) == states.end()) {
        logger().error("no animation state \"" + stateName + "\" on " + describe());
        return;
    }
    state = std::move(stateName);
}

bool Animator::GetBool(const std::string& parameter) const {
    auto it = parameters.find(parameter);
    return it != parameters.end() && it->second;
}

namespace {
const bool registered = registerComponent<Animator>("Animator", [](TypeBuilder<Animator>& t) {
    t.field("states", &Animator::states);
    t.field("parameters", &Animator::parameters);
    t.field("speed", &Animator::speed);
    t.field("state", &Animator::state);
    t.operation("Play", &Animator::Play);
    t.operation("SetBool", &Animator::SetBool);
});
}  // namespace

}  // namespace carpark
