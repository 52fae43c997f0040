// A group of interface elements under one object that share an alpha and two pointer
// switches. A non-interactable group, or one that lets the pointer pass, keeps taps from
// every element beneath it; the alpha only changes how the elements are drawn.
//
// Registered as "InterfaceGroup": alpha (0…1, default 1), interactable (default true),
// blocksPointer (default true).
#pragma once
#include "core/component.h"

namespace carpark {

class SceneObject;

class InterfaceGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksPointer = true;

    // False when an enabled group on `object` or one of its ancestors is not interactable or
    // lets the pointer pass.
    static bool allowsTaps(const SceneObject& object);
};

}  // namespace carpark
