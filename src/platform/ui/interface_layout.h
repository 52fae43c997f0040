// The layout pass of a shown frame: where each interface element of the live canvases lands
// on a screen of a given size, and which element a pointer at a pixel is over. A canvas with a
// reference size scales its interface units by the screen's shorter side, which then measures
// the reference's shorter side, whichever way the screen is turned; the scale is the canvas's
// scaleFactor, which a shown frame sets. While the screen is taller than wide, an element with
// a PortraitRect sits by it instead of its InterfaceRect.
// An element with an InterfaceRect sits by its anchors, pivot, size and anchored position,
// moved by its transform's local position and scaled about its pivot by its local scale; an
// element without one covers its parent. An element's own rotation about the screen's axis
// turns how it is drawn about its centre, not where it or its children sit.
#pragma once
#include <vector>

#include "math/math.h"

namespace carpark {

class Canvas;
class Engine;
class SceneObject;

struct LaidOutElement {
    SceneObject* object = nullptr;
    Vec2 min{0.0f}, max{0.0f};  // screen pixels, from the top left
    float alpha = 1.0f;         // the product of the enabled interface groups over it
    float scale = 1.0f;         // screen pixels per interface unit
    float turn = 0.0f;          // degrees its own rotation turns it clockwise on screen

    bool contains(Vec2 pixel) const {
        return pixel.x >= min.x && pixel.x <= max.x && pixel.y >= min.y && pixel.y <= max.y;
    }
};

// Pixels per interface unit for a canvas on a screen of `screen` pixels.
float canvasScale(const Canvas& canvas, Vec2 screen);

// The element's stacking (apart without an enabled InterfaceRect).
enum class Stacking : int32_t;
Stacking stackingOf(const SceneObject& object);

// Every active element of every live canvas, canvas by canvas in their sorting order, parents
// before their children, in tree order (the order they are drawn in). Sets each canvas's
// scaleFactor.
std::vector<LaidOutElement> layOutInterface(const Engine& engine, Vec2 screen);

// Below this alpha an element is not seen: a panel fading in or out from nothing neither takes
// nor blocks a pointer, so its invisible buttons cannot catch taps meant for what shows.
inline constexpr float kSeenAlpha = 0.02f;

// The topmost seen element at `pixel` that carries an enabled button, toggle or slider, or null;
// a seen modal element takes the pointer from everything under it.
SceneObject* controlAt(const std::vector<LaidOutElement>& elements, Vec2 pixel);

}  // namespace carpark
