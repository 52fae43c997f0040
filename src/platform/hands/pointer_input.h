// A pointer on a control, as the event dispatcher hears it: shared by the player's hands and
// by the scenario lines a recording replays them with, so both do exactly the same. Offsets are
// from the control's centre in interface units with y up; `size` is the control's, in the same
// units, as laid out when it was pressed. Nothing happens without a live dispatcher.
#pragma once
#include "math/math.h"

namespace carpark {

class SceneObject;

// True when the control holds the pointer until it lets go.
bool pressControl(SceneObject& control, Vec2 offset, Vec2 size);
void dragControl(SceneObject& control, Vec2 offset, Vec2 size);
// `over`: the pointer let go over the control, which then clicks (a toggle flips).
void releaseControl(SceneObject& control, bool over, Vec2 offset, Vec2 size);

}  // namespace carpark
