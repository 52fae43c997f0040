/*
 * Checks how interface elements are turned into pixel rectangles on a screen, and which control a
 * pointer or key then reaches. Tests build a canvas with children, call layOutInterface() for a
 * screen size and look at the resulting list, either one element at a time or through controlAt().
 * The list is a result of that moment, so it is made again after each change to the scene.
 * Shortcuts take another path: they need a live dispatcher and tap the button themselves.
 */
#include "ui/interface_layout.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "ui/key_shortcut.h"
#include "ui/toolkit.h"

namespace carpark {
namespace {

// A 1920 × 1080 canvas shown on a 960 × 540 screen: half a pixel per interface unit.
struct Screen {
    Engine engine;
    SceneObject& canvas = engine.createObject("Canvas");
    Screen() { canvas.addComponent<Canvas>(); }
    // Adds the object without an InterfaceRect, which lets a test decide whether it has one. A
    // null parent means the canvas.
    SceneObject& element(const std::string& name, SceneObject* parent = nullptr) {
        return engine.createObject(name, parent ? parent : &canvas);
    }
    // Lays out the whole interface anew on each call, so changes made since the last call are
    // included. When the object is not found the test fails but goes on with an empty element.
    LaidOutElement at(const SceneObject& o, Vec2 screen = {960, 540}) {
        for (const LaidOutElement& e : layOutInterface(engine, screen))
            if (e.object == &o) return e;
        ADD_FAILURE() << o.name() << " was not laid out";
        return {};
    }
};

// Offsets are in interface units with y upwards, results in pixels with y downwards. For {-880,
// 480} the centre moves 440 pixels left and 240 up from (480, 270) to (40, 30); half of 100 × 50
// pixels around it gives (-10, 5) to (90, 55).
TEST(InterfaceLayout, PlacesElementsByAnchorsPivotSizeAndOffsets) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, size, anchored;
        Vec3 localPosition, localScale;
        Vec2 min, max;  // screen pixels from the top left
    };
    // With the pivot in the corner, {20, 40} puts the bottom left at x = 10 and y = 540 - 20 =
    // 520, and the box reaches 50 pixels up and right. In the stretched case the size of 0 is what
    // is added to the span between the anchors, so the element equals its parent.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {200, 100},
         {0, 0},
         {},
         {1, 1, 1},
         {430, 245},
         {530, 295}},
        {"up and left of the centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {200, 100},
         {-880, 480},
         {},
         {1, 1, 1},
         {-10, 5},
         {90, 55}},
        {"stretched over the parent",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {},
         {1, 1, 1},
         {0, 0},
         {960, 540}},
        {"pivot at the bottom left corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {100, 100},
         {20, 40},
         {},
         {1, 1, 1},
         {10, 470},
         {60, 520}},
        {"moved by its transform",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {200, 100},
         {0, 0},
         {100, 0, 0},
         {1, 1, 1},
         {480, 245},
         {580, 295}},
        {"scaled about its pivot",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {200, 100},
         {0, 0},
         {},
         {2, 2, 1},
         {380, 220},
         {580, 320}},
    };
    for (const Case& c : cases) {
        // A new screen per case, so no earlier element or setting can influence the result.
        Screen s;
        SceneObject& o = s.element("Element");
        auto& rect = o.addComponent<InterfaceRect>();
        rect.anchorMinimum = c.anchorMin;
        rect.anchorMaximum = c.anchorMax;
        rect.pivot = c.pivot;
        rect.size = c.size;
        rect.anchoredPosition = c.anchored;
        // The transform adds to the anchored place: 100 units move the centred box by 50 pixels,
        // from 430 to 480. A scale of 2 grows it about its pivot to 200 × 100 pixels, still
        // centred on (480, 270).
        o.transform().setLocalPosition(c.localPosition);
        o.transform().setLocalScale(c.localScale);
        const LaidOutElement e = s.at(o);
        EXPECT_EQ(e.min, c.min) << c.what;
        EXPECT_EQ(e.max, c.max) << c.what;
    }
}

TEST(InterfaceLayout, ChildrenWithoutARectCoverTheirParentAndGroupsMultiplyAlpha) {
    Screen s;
    SceneObject& panel = s.element("Panel");
    panel.addComponent<InterfaceRect>().size = {400, 200};
    panel.addComponent<InterfaceGroup>().alpha = 0.5f;
    // The label gets no InterfaceRect, so it takes the panel's rectangle, and its alpha is 0.5 ×
    // 0.5 = 0.25.
    SceneObject& label = s.element("Label", &panel);
    label.addComponent<InterfaceGroup>().alpha = 0.5f;
    const LaidOutElement p = s.at(panel), l = s.at(label);
    EXPECT_EQ(l.min, p.min);
    EXPECT_EQ(l.max, p.max);
    EXPECT_FLOAT_EQ(l.alpha, 0.25f);
}

// The scale is the shorter screen side divided by the shorter reference side of 1080. For 800 ×
// 600 that is 600 / 1080, about 0.56, where going by the width would give 800 / 1920, about 0.42.
TEST(InterfaceLayout, TheCanvasScaleFollowsTheShorterSideUnlessItHasNoReference) {
    Screen s;
    Canvas& canvas = *s.canvas.component<Canvas>();
    EXPECT_FLOAT_EQ(canvasScale(canvas, {1920, 1080}), 1.0f);
    EXPECT_FLOAT_EQ(canvasScale(canvas, {1280, 720}), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(canvasScale(canvas, {720, 1280}), 2.0f / 3.0f);  // a phone turned upright
    EXPECT_FLOAT_EQ(canvasScale(canvas, {2400, 1080}), 1.0f);
    EXPECT_FLOAT_EQ(canvasScale(canvas, {800, 600}), 600.0f / 1080.0f);
    // Laying out also stores the scale on the canvas: 2160 / 1080 = 2.
    layOutInterface(s.engine, {3840, 2160});
    EXPECT_FLOAT_EQ(canvas.scaleFactor, 2.0f);
    // Without a reference size there is nothing to divide by, so the canvas's own scaleFactor is
    // used whatever the screen.
    canvas.referenceSize = {0, 0};
    canvas.scaleFactor = 3.0f;
    EXPECT_FLOAT_EQ(canvasScale(canvas, {1280, 720}), 3.0f);
}

TEST(InterfaceLayout, APointerFindsTheTopmostShownControl) {
    Screen s;
    SceneObject& under = s.element("Under");
    under.addComponent<InterfaceRect>().size = {400, 400};
    under.addComponent<Button>();
    SceneObject& over = s.element("Over");
    over.addComponent<InterfaceRect>().size = {200, 200};
    over.addComponent<Button>();
    SceneObject& picture = s.element("Picture");  // drawn last, but nothing to press
    picture.addComponent<InterfaceRect>().size = {1000, 1000};
    picture.addComponent<Image>();
    // Lays out again on each call, so switching Over off below takes effect.
    const auto elements = [&] { return layOutInterface(s.engine, {960, 540}); };
    // All three elements cover the middle of the screen. The picture is on top but is no control,
    // so the pointer goes on to Over, which was added after Under and lies above it.
    EXPECT_EQ(controlAt(elements(), {480, 270}), &over);
    // Over covers 430 to 530 by 220 to 320 pixels and Under 380 to 580 by 170 to 370, so (400,
    // 200) lies in Under alone.
    EXPECT_EQ(controlAt(elements(), {400, 200}), &under);  // outside Over, inside Under
    EXPECT_EQ(controlAt(elements(), {5, 5}), nullptr);
    over.setSwitchedOn(false);
    EXPECT_EQ(controlAt(elements(), {480, 270}), &under);
}

TEST(InterfaceLayout, AnUprightScreenPlacesByThePortraitRectWhereThereIsOne) {
    Screen s;
    SceneObject& play = s.element("Play");
    play.addComponent<InterfaceRect>().size = {200, 100};
    PortraitRect& upright = play.addComponent<PortraitRect>();
    // Both anchors at the middle of the bottom edge, so the offset of 150 units is measured
    // upwards from there.
    upright.anchorMinimum = upright.anchorMaximum = {0.5f, 0.0f};
    upright.size = {400, 200};
    upright.anchoredPosition = {0, 150};
    EXPECT_EQ(s.at(play, {960, 540}).min, Vec2(430, 245));  // wider than tall: its own rect
    // 540 × 960: 1080 × 1920 units at half a pixel each, the button 50 units up from the bottom.
    const LaidOutElement e = s.at(play, {540, 960});
    // The centre is 75 pixels above the bottom, at (270, 885), and the box of 200 × 100 pixels
    // around it runs from (170, 835) to (370, 935).
    EXPECT_EQ(e.min, Vec2(170, 835));
    EXPECT_EQ(e.max, Vec2(370, 935));
}

TEST(InterfaceLayout, AModalElementTakesThePointerFromWhatLiesUnderIt) {
    Screen s;
    SceneObject& under = s.element("Under");
    under.addComponent<InterfaceRect>().size = {400, 400};
    under.addComponent<Button>();
    SceneObject& dialog = s.element("Dialog");
    InterfaceRect& sheet = dialog.addComponent<InterfaceRect>();
    // Anchors on opposite corners and a size of 0 stretch the sheet over the whole canvas, so no
    // part of Under is left uncovered.
    sheet.anchorMinimum = {0, 0};
    sheet.anchorMaximum = {1, 1};
    sheet.size = {0, 0};
    sheet.stacking = Stacking::modal;
    // As a child of the dialog, Close lies above the modal sheet and can still be reached.
    SceneObject& close = s.element("Close", &dialog);
    close.addComponent<InterfaceRect>().size = {100, 100};
    close.addComponent<Button>();
    const auto elements = [&] { return layOutInterface(s.engine, {960, 540}); };
    EXPECT_EQ(controlAt(elements(), {480, 270}), &close);
    EXPECT_EQ(controlAt(elements(), {400, 200}), nullptr);  // Under, behind the dialog
    // Faded out to nothing but still switched on, the dialog and its Close let taps through.
    InterfaceGroup& fade = dialog.addComponent<InterfaceGroup>();
    // controlAt() passes over what has faded to nothing. That differs from a tap sent straight to
    // a button, which a group with alpha 0 does not stop.
    fade.alpha = 0.0f;
    EXPECT_EQ(controlAt(elements(), {480, 270}), &under);
    fade.alpha = 1.0f;
    EXPECT_EQ(controlAt(elements(), {480, 270}), &close);
    dialog.setSwitchedOn(false);
    EXPECT_EQ(controlAt(elements(), {400, 200}), &under);
}

TEST(KeyShortcut, TapsTheShownButtonOfTheKeyThroughTheDispatcher) {
    Screen s;
    int paused = 0, resumed = 0;
    SceneObject& pause = s.element("Pause");
    pause.addComponent<Button>().addListener([&] { ++paused; });
    pause.addComponent<KeyShortcut>().key = "Escape";
    SceneObject& panel = s.element("PausePanel");
    SceneObject& resume = s.element("Resume", &panel);
    resume.addComponent<Button>().addListener([&] { ++resumed; });
    // Two buttons share one key. This works because the panel and the pause button are not shown
    // at the same time, so a press finds a single shown button.
    resume.addComponent<KeyShortcut>().key = "Escape";
    panel.setSwitchedOn(false);

    // The letter case of the key does not matter: "escape" finds "Escape" as soon as a dispatcher
    // exists. Until then press() returns false and taps nothing, which is why paused is 1 and not
    // 2 further down.
    EXPECT_FALSE(KeyShortcut::press(s.engine, "escape")) << "no live dispatcher";
    s.engine.createObject("Events").addComponent<EventDispatcher>();
    EXPECT_TRUE(KeyShortcut::press(s.engine, "escape"));
    EXPECT_EQ(paused, 1);
    // Swaps what is shown, as a game would on pausing, so the same key now reaches Resume.
    pause.setSwitchedOn(false);
    panel.setSwitchedOn(true);
    EXPECT_TRUE(KeyShortcut::press(s.engine, "Escape"));
    EXPECT_EQ(resumed, 1);
    EXPECT_FALSE(KeyShortcut::press(s.engine, "Return"));
    // The button is still shown but refuses the tap, so press() reports false and resumed stays at
    // 1.
    resume.component<Button>()->clickable = false;
    EXPECT_FALSE(KeyShortcut::press(s.engine, "Escape"));
    EXPECT_EQ(resumed, 1);
}

}  // namespace
}  // namespace carpark
