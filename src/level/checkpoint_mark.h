// What the player sees of a checkpoint: a gate in its place in the chain's colour, standing
// whether the chain shows the checkpoint or not, so the whole course reads at a glance. The
// next one to pass is brighter and pulses; those passed are dimmed. The checkpoint itself is a
// bare trigger volume; this mark, beside it in the level, has no collider, so it changes no
// outcome.
//
// Registered as "CheckpointMark".
#pragma once
#include <cstdint>

#include "core/component.h"
#include "core/ref.h"
#include "core/scene_object.h"
#include "math/math.h"

namespace carpark {

class PlayerCheckPoints;
class Player_Colliders;
class Renderer;

class CheckpointMark : public Component {
public:
    Ref<SceneObject> point;  // the checkpoint marked
    int32_t order = 1;       // its place in the chain, from 1

    void onFirstRun() override;
    void onFrame() override;

    enum class State { ahead, next, passed };
    // The colour of the checkpoint at `order` in `state`.
    static Color colourOf(int32_t order, State state);

private:
    State state();
    const PlayerCheckPoints* chain();

    Ref<Renderer> renderer_;
    Ref<Player_Colliders> car_;  // whose chain `chain_` is
    Ref<PlayerCheckPoints> chain_;
};

}  // namespace carpark
