// The named forms a renderer can be drawn as (Renderer::shape), sized by the renderer's
// `shapeSize` or, where that is zero, by its object's first box collider:
//   "cone"       a traffic cone on a base, with a white band
//   "slot"       a parking bay's outline on the ground, glowing in the material's colour
//   "gate"       an arch of two posts and a beam in the material's colour, over a glowing line
//                on the ground; pulsing and brighter while the material's float "pulse" is above 0
//   "finish"     a chequered line on the ground under a chequered banner on two posts
//   "flameJet"   a burner on the ground, in flames while a particle system of its object plays
//   "sign"       a warning sign: a yellow triangle with an exclamation mark
//   "stripes"    the colliders' boxes in bands of the material's colour and white, walls on a
//                striped kerb; painted pure red (as a hit flashes) they are red all over
//   "turntable"  a round platform
//   "ice", "softSand"            a patch of that ground over the collider's footprint
//   "asphalt", "sand", "snow"    the ground's surface, for a ground collider
// and the forms the packages above the renderer register for their own things (the vehicle
// package's "car").
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "render/scene_parts.h"

namespace carpark {

// Appends the form of the renderer's shape; false, appending nothing, for a name not above.
bool appendForm(const Renderer& renderer, Color colour, std::vector<DrawnPart>& parts);

// A form of a package above the renderer; it returns false, appending nothing, where the
// renderer's object cannot take it. Each name is registered once (std::logic_error).
using DrawnForm = std::function<bool(const Renderer&, Color, std::vector<DrawnPart>&)>;
void registerDrawnForm(const std::string& name, DrawnForm form);

}  // namespace carpark
