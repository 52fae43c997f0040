/*
 * Switches the animator between named states, reads its boolean parameters, and registers its
 * fields and operations by name.
 */
#include "render/animator.h"

#include <algorithm>

#include "core/type_registry.h"
#include "log/log.h"

namespace carpark {

void Animator::Play(std::string stateName) {
    // Names must match exactly, and an animator with no states configured refuses every name.
    if (std::find(states.begin(), states.end(), stateName) == states.end()) {
        logger().error("no animation state \"" + stateName + "\" on " + describe());
        return;
    }
    state = std::move(stateName);
}

bool Animator::GetBool(const std::string& parameter) const {
    // Looking up with find rather than [] keeps a read from adding the parameter.
    auto it = parameters.find(parameter);
    return it != parameters.end() && it->second;
}

void registerAnimator() {
    registerComponent<Animator>("Animator", [](TypeBuilder<Animator>& t) {
        t.field("states", &Animator::states);
        t.field("parameters", &Animator::parameters);
        t.field("speed", &Animator::speed);
        t.field("state", &Animator::state);
        t.operation("Play", &Animator::Play);
        t.operation("SetBool", &Animator::SetBool);
    });
}

}  // namespace carpark
