#include "ui/layout.h"

#include "core/transform.h"
#include "ui/property_field.h"

namespace carpark {

namespace {
const bool canvasRegistered = registerComponent<Canvas>("Canvas", [](TypeBuilder<Canvas>& t) {
    t.field("scaleFactor", &Canvas::scaleFactor);
});

const bool rectRegistered = registerComponent<InterfaceRect>("InterfaceRect", [](TypeBuilder<InterfaceRect>& t) {
    t.field("anchorMin", &InterfaceRect::anchorMin);
    t.field("anchorMax", &InterfaceRect::anchorMax);
    t.field("pivot", &InterfaceRect::pivot);
    t.field("size", &InterfaceRect::size);
    t.field("anchoredPosition", &InterfaceRect::anchoredPosition);
    addProperty(t, "position", &InterfaceRect::position, &InterfaceRect::setPosition);
    addProperty(t, "localScale", &InterfaceRect::localScale, &InterfaceRect::setLocalScale);
    addProperty(t, "rotation", &InterfaceRect::rotation, &InterfaceRect::setRotation);
});

const bool fitterRegistered = registerComponent<SizeFitter>("SizeFitter", [](TypeBuilder<SizeFitter>& t) {
    t.field("horizontalFit", &SizeFitter::horizontalFit);
    t.field("verticalFit", &SizeFitter::verticalFit);
});
}  // namespace

Vec3 InterfaceRect::position() const { return transform().position(); }
void InterfaceRect::setPosition(Vec3 position) { transform().setPosition(position); }
Vec3 InterfaceRect::localScale() const { return transform().localScale(); }
void InterfaceRect::setLocalScale(Vec3 scale) { transform().setLocalScale(scale); }
Vec3 InterfaceRect::rotation() const { return transform().eulerAngles(); }
void InterfaceRect::setRotation(Vec3 degrees) { transform().setEulerAngles(degrees); }

}  // namespace carpark
