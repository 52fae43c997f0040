// The ground a mode's surroundings bring with them: placed on a mode's `environmenIfAny`, it
// lays its surface on the scene's ground while the surroundings are shown (sand is loose and
// holds less, snow holds far less) and gives the ground its colour and its look (the shape its
// renderer draws, such as "sand" or "snow"; empty: the ground keeps its own); hidden, it puts
// the ground back as it found it.
#pragma once
#include <string>

#include "core/component.h"
#include "core/ref.h"
#include "physics/collider.h"
#include "render/material.h"

namespace carpark {

class GroundSurface : public Component {
public:
    Ref<GroundCollider> ground;
    float grip = 1.0f;       // the ground's grip while shown (GroundCollider)
    float looseness = 0.0f;  // the ground's looseness while shown
    Color colour{1, 1, 1, 1};
    std::string look;

    void onShown() override;
    void onHidden() override;

private:
    void lay(float withGrip, float withLooseness, Color withColour, const std::string& withLook);

    float oldGrip_ = 1.0f, oldLooseness_ = 0.0f;
    Color oldColour_{1, 1, 1, 1};
    std::string oldLook_;
};

// A patch of ground that holds differently (ice on snow, soft sand in the desert): a trigger on
// the ground that lays its grip and looseness on the scene's ground while the player's car is on
// it, and puts back what was there when the car has left the last patch.
class GroundPatch : public Component {
public:
    float grip = 1.0f;
    float looseness = 0.0f;

    void onTriggerBegan(Collider& other) override;
    void onTriggerEnded(Collider& other) override;
    void onHidden() override;

private:
    void leave();

    bool carOn_ = false;
};

}  // namespace carpark
