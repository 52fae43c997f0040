// "First instance wins": a unique component's creation step claims its class-wide `Instance`,
// and a later copy (a scene loaded again, a second object carrying it) removes itself. The
// copy's object is marked for destruction at once, so the copy gets no shown, first-run or
// frame step and never acts; only its destruction step runs, at the end of the frame.
#pragma once
#include "core/ref.h"
#include "engine/engine.h"
#include "types/per_engine.h"

namespace carpark {

enum class InstanceLifetime {
    scene,  // the instance belongs to its scene
    run,    // the instance's object survives every scene change
};

// Whether `self` holds `instance` once the claim is made (an empty `instance`, or one that
// refers to a destroyed component, is taken); a copy that does not has its object destroyed.
template <class T>
bool claimFirstInstance(const PerEngine<Ref<T>>& instance, T& self, InstanceLifetime lifetime) {
    Engine& engine = self.engine();
    Ref<T>& held = instance.in(engine);
    if (!held) {
        held = &self;
        if (lifetime == InstanceLifetime::run) engine.keepAcrossScenes(self.object());
        return true;
    }
    if (held.get() == &self) return true;
    engine.destroy(self.object());
    return false;
}

// For a unique component that becomes run-wide the first time it is asked for: the first one in
// the engine's tree (switched-off ones included) is claimed then and kept across scene changes.
template <class T>
T* claimWhenAskedFor(const PerEngine<Ref<T>>& instance, Engine& engine) {
    Ref<T>& held = instance.in(engine);
    if (!held) {
        if (T* found = engine.findFirst<T>(true)) {
            held = found;
            engine.keepAcrossScenes(found->object());
        }
    }
    return held.get();
}

}  // namespace carpark
