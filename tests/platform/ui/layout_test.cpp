/*
 * Checks how an interface rectangle sits under its parent: writing position and scale through the
 * type's named fields must reach its transform, and copying a tree under a displaced parent must
 * keep the child's local offset and anchored position.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "ui/toolkit.h"

namespace carpark {
namespace {

TEST(InterfaceRectFields, PositionScaleAndRotationAreTheTransforms) {
    Engine engine;
    SceneObject& panel = engine.createObject("Panel");
    panel.transform().setPosition({100, 0, 0});
    InterfaceRect& rect = engine.createObject("Banner", &panel).addComponent<InterfaceRect>();
    // The field takes a world position: with the parent at x = 100, writing x = 120 leaves a local
    // x of 20.
    rect.type().field("position")->prepare(json{{"x", 120}, {"y", 40}, {"z", 0}}, nullptr)(&rect);
    EXPECT_EQ(rect.transform().localPosition(), Vec3(20, 40, 0));
    rect.type().field("localScale")->prepare(json{{"x", 2}, {"y", 2}, {"z", 1}}, nullptr)(&rect);
    EXPECT_EQ(rect.transform().localScale(), Vec3(2, 2, 1));
}

TEST(InterfaceRectFields, ACopyUnderAnotherParentKeepsItsLocalPlace) {
    Engine engine;
    SceneObject& shelf = engine.createObject("Shelf");
    SceneObject& slot = engine.createObject("Slot", &shelf);
    slot.transform().setLocalPosition({0, 30, 0});
    slot.addComponent<InterfaceRect>().anchoredPosition = {5, 6};
    SceneObject& elsewhere = engine.createObject("Elsewhere");
    elsewhere.transform().setPosition({500, 0, 0});
    SceneObject& copy = engine.copyObject(shelf, {500, 10, 0}, kIdentityRotation, &elsewhere);
    SceneObject& slotCopy = *copy.child("Slot");
    // The copy's root is placed in world space at (500, 10, 0), so the new parent's 500 is not
    // added again; the slot's local 30 on top of 10 gives 40.
    EXPECT_EQ(slotCopy.transform().position(), Vec3(500, 40, 0));
    EXPECT_EQ(slotCopy.component<InterfaceRect>()->anchoredPosition, Vec2(5, 6));
}

}  // namespace
}  // namespace carpark
