/*
 * The placement values are only registered here; layOutInterface turns them into boxes. Position,
 * scale and rotation have no storage of their own in InterfaceRect: they are read from and written
 * to its object's transform. Creating a canvas also calls the render stage hook when one is set.
 */
#include "ui/layout.h"

#include <string>

#include "core/transform.h"
#include "core/type_registry.h"
#include "engine/engine.h"
#include "ui/property_field.h"

namespace carpark {

namespace {
// The transform's own values: a copied object takes them with its transform, not as fields,
// or a copy under another parent would keep the original's scene position.
template <class Get, class Set>
void addTransformProperty(TypeBuilder<InterfaceRect>& t, std::string name, Get get, Set set) {
    addProperty(t, std::move(name), get, set).copiedWithObject = false;
}

// Shared by both rectangle types, so a field added here is registered for InterfaceRect and
// PortraitRect alike.
template <class Rect>
void addPlacementFields(TypeBuilder<Rect>& t) {
    t.field("anchorMinimum", static_cast<Vec2 Rect::*>(&Placement::anchorMinimum));
    t.field("anchorMaximum", static_cast<Vec2 Rect::*>(&Placement::anchorMaximum));
    t.field("pivot", static_cast<Vec2 Rect::*>(&Placement::pivot));
    t.field("size", static_cast<Vec2 Rect::*>(&Placement::size));
    t.field("anchoredPosition", static_cast<Vec2 Rect::*>(&Placement::anchoredPosition));
}

}  // namespace

void Canvas::onCreate() {
    // The hook is null until a renderer sets it, and then this does nothing. Each canvas calls it
    // on creation, so it must bear repeated calls for one engine.
    if (makeRenderStage) makeRenderStage(object().engine());
}

Vec3 InterfaceRect::position() const {
    return transform().position();
}
void InterfaceRect::setPosition(Vec3 position) {
    transform().setPosition(position);
}
Vec3 InterfaceRect::localScale() const {
    return transform().localScale();
}
void InterfaceRect::setLocalScale(Vec3 scale) {
    transform().setLocalScale(scale);
}
// These are scene angles, as position is the scene position; the layout pass reads the transform's
// local values instead.
Vec3 InterfaceRect::rotation() const {
    return transform().eulerAngles();
}
void InterfaceRect::setRotation(Vec3 degrees) {
    transform().setEulerAngles(degrees);
}

void registerLayout() {
    registerComponent<Canvas>("Canvas", [](TypeBuilder<Canvas>& t) {
        // layOutInterface overwrites this on enabled canvases unless a side of referenceSize is 0
        // or less.
        t.field("scaleFactor", &Canvas::scaleFactor);
        t.field("referenceSize", &Canvas::referenceSize);
        t.field("sortingOrder", &Canvas::sortingOrder);
    });
    registerComponent<InterfaceRect>("InterfaceRect", [](TypeBuilder<InterfaceRect>& t) {
        addPlacementFields(t);
        t.field("stacking", &InterfaceRect::stacking);
        addTransformProperty(t, "position", &InterfaceRect::position, &InterfaceRect::setPosition);
        addTransformProperty(t, "localScale", &InterfaceRect::localScale,
                             &InterfaceRect::setLocalScale);
        addTransformProperty(t, "rotation", &InterfaceRect::rotation, &InterfaceRect::setRotation);
    });
    // The shared list is all it registers; an element's stacking stays that of its InterfaceRect
    // in portrait too.
    registerComponent<PortraitRect>("PortraitRect", addPlacementFields<PortraitRect>);
    registerComponent<SizeFitter>("SizeFitter", [](TypeBuilder<SizeFitter>& t) {
        t.field("widthFit", &SizeFitter::widthFit);
        t.field("heightFit", &SizeFitter::heightFit);
    });
}

}  // namespace carpark
