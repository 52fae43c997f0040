// Renderers draw their object with a list of materials; cameras find them through the object's
// layer and call the before-render step of their object's components. Also the two small
// camera companions: the sky box a camera clears to and the lens-flare layer.
#pragma once
#include <string>
#include <vector>

#include "core/component.h"
#include "render/material.h"

namespace carpark {

class Renderer : public Component {
public:
    std::vector<MaterialRef> materials;  // shared with other renderers until ownMaterial()
    std::string shape;                   // the form drawn (drawn_forms.h); empty: its colliders
    Vec3 shapeSize{0.0f};                // m, the form's size; zero: its box collider's

    // The first material; null without one.
    Material* material() const;
    // This renderer's own copy of its first material, made on first use (an empty material when
    // it has none), so changes do not reach the other renderers sharing it.
    Material& ownMaterial();

private:
    const Material* own_ = nullptr;  // the copy ownMaterial() made, while it is still first
};

class SkyBox : public Component {
public:
    MaterialRef material;
};

// Lets a camera draw lens flares; nothing to do headless.
class LensFlareLayer : public Component {};

}  // namespace carpark
