// Where interface elements sit: the canvas that holds them, each element's rectangle and the
// fitter that sizes an element to its content. Headless runs have no layout pass, so the
// values are what scenes and code set; the rectangle's scene position, scale and rotation are
// its object's transform.
//
// Registered types and fields:
//   "Canvas"         scaleFactor (pixels per interface unit, default 1), referenceSize (the
//                    screen the interface is laid out for, default 1920 × 1080; a shown frame
//                    scales it by the window's shorter side, so that side always measures the
//                    reference's shorter side in interface units, in portrait as in landscape;
//                    0 × 0 keeps scaleFactor as set), sortingOrder (drawn above the
//                    canvases of lower orders, default 0)
//   "InterfaceRect"  anchorMinimum, anchorMaximum (0…1 of the parent), pivot (0…1 of itself),
//                    all 0.5, 0.5 by default; size (relative to the anchors, default 100, 100);
//                    anchoredPosition (of the pivot from the anchors); position (in the
//                    scene), localScale, rotation (Euler degrees); stacking (Stacking: how
//                    the element may lie over others, which the layout check holds it to:
//                    0 apart, the default: over nothing but its own ancestors; 1 surface: a
//                    backing that what is drawn after it may cover, though it must not cover
//                    what was drawn before it; 2 badge: may lie over the buttons and images
//                    drawn before it, never over a text; 3 modal: covers the whole screen and
//                    everything drawn before it, which no pointer reaches through it)
//   "PortraitRect"   anchorMinimum, anchorMaximum, pivot, size, anchoredPosition, as
//                    InterfaceRect's: where the element sits instead while the screen is
//                    taller than wide
//   "SizeFitter"     widthFit, heightFit (SizeFit: 0 none, 1 minimum, 2 preferred)
#pragma once
#include <cstdint>

#include "core/component.h"
#include "math/math.h"
#include "types/codec.h"

namespace carpark {

class Canvas : public Component {
public:
    float scaleFactor = 1.0f;
    Vec2 referenceSize{1920.0f, 1080.0f};
    // Canvases are drawn from the lowest order up, equal orders in tree order; a tap reaches
    // the topmost control under it, whatever canvas it is on.
    int32_t sortingOrder = 0;

    // A canvas is drawn: the frames have a render stage from its creation on. The renderer,
    // which sits above the toolkit, sets how it is made when it registers.
    static inline void (*makeRenderStage)(Engine&) = nullptr;
    void onCreate() override;
};

enum class Stacking : int32_t { apart = 0, surface = 1, badge = 2, modal = 3 };

template <>
struct EnumValueCount<Stacking> : std::integral_constant<int64_t, 4> {};

class InterfaceRect : public Component {
public:
    Vec2 anchorMinimum{0.5f};
    Vec2 anchorMaximum{0.5f};
    Vec2 pivot{0.5f};
    Vec2 size{100.0f};
    Vec2 anchoredPosition{0.0f};
    Stacking stacking = Stacking::apart;

    Vec3 position() const;
    void setPosition(Vec3 position);
    Vec3 localScale() const;
    void setLocalScale(Vec3 scale);
    Vec3 rotation() const;
    void setRotation(Vec3 degrees);
};

class PortraitRect : public Component {
public:
    Vec2 anchorMinimum{0.5f};
    Vec2 anchorMaximum{0.5f};
    Vec2 pivot{0.5f};
    Vec2 size{100.0f};
    Vec2 anchoredPosition{0.0f};
};

enum class SizeFit : int32_t { none = 0, minimum = 1, preferred = 2 };

class SizeFitter : public Component {
public:
    SizeFit widthFit = SizeFit::none;
    SizeFit heightFit = SizeFit::none;
};

}  // namespace carpark
