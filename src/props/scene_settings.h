// Components that only carry settings for the scenes (or nothing at all): the scene-editing
// placement tool, the tutorial's item list and two empty markers. They have no run-time
// behaviour; they exist so that scenes holding them load.
#pragma once
#include <vector>

#include "core/component.h"
#include "core/ref.h"
#include "core/scene_object.h"
#include "math/math.h"

namespace carpark {

class PlacementSystem : public Component {
public:
    std::vector<Ref<SceneObject>> templates;  // objects to place
    int32_t layerMask = 1;
    int minCount = 1;
    int maxCount = 1;
    float radius = 1.0f;
    float spread = 1.0f;
    float amount = 1.0f;
    float size = 0.1f;
    float positionOffset = 2.0f;
    bool alignToSurface = false;
    bool randomRotation = false;
    bool randomScale = false;
};

class Tutorial : public Component {
public:
    std::vector<Ref<SceneObject>> tutorialItems;
};

class ChildAlligner : public Component {};
class PlayerMovement : public Component {};

}  // namespace carpark
