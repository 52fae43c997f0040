/*
 * Checks the layout checker, which reports overlaps, controls too small for a finger, texts too
 * small and elements outside the window. A test builds a scene of labelled boxes, and findings()
 * lays it out, runs the check and turns the results into lines of a kind and the object paths.
 * Overlaps are judged by the stacking each element declares, so many tests differ in nothing but
 * that setting. An empty list means that the layout is accepted.
 */
#include "ui/layout_check.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "ui/text_fit.h"
#include "ui/toolkit.h"

namespace carpark {
namespace {

// A 1280 × 720 screen: 1920 × 1080 interface units, 2 pixels a point, a finger 144 units.
struct Screen {
    Engine engine;
    SceneObject& canvas = engine.createObject("Canvas");
    TextFitter fitter{interfaceFont()};
    Screen() { canvas.addComponent<Canvas>(); }

    // Unlike a bare object, this one has an InterfaceRect from the start. The offset at counts
    // from the middle of the parent as long as the anchors are left alone.
    SceneObject& element(const std::string& name, Vec2 size, Vec2 at,
                         SceneObject* parent = nullptr) {
        SceneObject& o = engine.createObject(name, parent ? parent : &canvas);
        InterfaceRect& rect = o.addComponent<InterfaceRect>();
        rect.size = size;
        rect.anchoredPosition = at;
        return o;
    }
    SceneObject& button(const std::string& name, Vec2 size, Vec2 at,
                        SceneObject* parent = nullptr) {
        SceneObject& o = element(name, size, at, parent);
        o.addComponent<Image>();
        o.addComponent<Button>();
        return o;
    }
    SceneObject& label(const std::string& name, const std::string& text, Vec2 size, Vec2 at,
                       SceneObject* parent = nullptr) {
        SceneObject& o = element(name, size, at, parent);
        o.addComponent<Text>().text = text;
        return o;
    }
    // The same screen size goes to the layout and to the check, because the check compares the
    // laid out pixels with that window.
    std::vector<std::string> findings(Vec2 screen = {1280, 720}) {
        std::vector<std::string> lines;
        for (const LayoutFinding& f : checkLayout(layOutInterface(engine, screen), screen, fitter))
            lines.push_back(f.what + ": " + f.paths);
        return lines;
    }
};

using Lines = std::vector<std::string>;

TEST(LayoutCheck, AButtonWithItsLabelAndAFingerSizeIsFine) {
    Screen s;
    SceneObject& play = s.button("Play", {400, 160}, {0, 0});
    // The label has no size of its own; with the anchors set to the corners of the button it fills
    // it. A text on its own button is not reported as an overlap, and both sides of the button are
    // above 144 units.
    s.label("Label", "Play", {0, 0}, {0, 0}, &play).component<InterfaceRect>()->anchorMaximum = {1,
                                                                                                 1};
    play.child("Label")->component<InterfaceRect>()->anchorMinimum = {0, 0};
    EXPECT_EQ(s.findings(), Lines{});
}

TEST(LayoutCheck, FindsOverlapsTheSceneDoesNotDeclare) {
    struct Case {
        const char* what;
        Stacking under, over;
        bool overIsText;
        Lines found;
    };
    // Surface works in one direction: a button may lie on a surface, but a surface over a button
    // is reported. A badge may lie on a button without a finding.
    const Case cases[] = {
        {"two buttons",
         Stacking::apart,
         Stacking::apart,
         false,
         {"overlap: /Canvas/Under and /Canvas/Over"}},
        {"a badge on a button", Stacking::apart, Stacking::badge, false, {}},
        {"a button on a surface", Stacking::surface, Stacking::apart, false, {}},
        {"a surface over a button",
         Stacking::apart,
         Stacking::surface,
         false,
         {"overlap: /Canvas/Under and /Canvas/Over"}},
        {"a text on a surface", Stacking::surface, Stacking::apart, true, {}},
    };
    for (const Case& c : cases) {
        Screen s;
        s.button("Under", {300, 200}, {0, 0}).component<InterfaceRect>()->stacking = c.under;
        // Shifted by 100 and 50 units, the two boxes of 300 × 200 still share 200 × 150, so the
        // result depends on the declared stacking alone.
        SceneObject& over = c.overIsText ? s.label("Over", "Go", {300, 200}, {100, 50})
                                         : s.button("Over", {300, 200}, {100, 50});
        over.component<InterfaceRect>()->stacking = c.over;
        EXPECT_EQ(s.findings(), c.found) << c.what;
    }
}

TEST(LayoutCheck, ABadgeMustNotCoverAText) {
    Screen s;
    s.label("Number", "12", {160, 160}, {0, 0});
    s.element("Tick", {160, 160}, {0, 0}).addComponent<Image>();
    // The same setting that is accepted on a button is reported here, because the element under it
    // is a text.
    s.canvas.child("Tick")->component<InterfaceRect>()->stacking = Stacking::badge;
    EXPECT_EQ(s.findings(), Lines{"overlap: /Canvas/Number and /Canvas/Tick"});
}

TEST(LayoutCheck, WhatAModalPanelCoversIsLeftOut) {
    Screen s;
    s.button("Under", {300, 200}, {0, 0});
    // Under and Other share 200 units of width. The pair is a real overlap, which the last check
    // shows once the dialog is gone.
    s.button("Other", {300, 200}, {100, 0});
    SceneObject& dialog = s.element("Dialog", {0, 0}, {0, 0});
    InterfaceRect& sheet = *dialog.component<InterfaceRect>();
    sheet.anchorMinimum = {0, 0};
    sheet.anchorMaximum = {1, 1};
    // Modal makes the checker leave out what lies beneath, even though the sheet's image is partly
    // see-through with an alpha of 0.6.
    sheet.stacking = Stacking::modal;
    dialog.addComponent<Image>().color = {0, 0, 0, 0.6f};
    s.button("Yes", {300, 160}, {0, 0}, &dialog);
    EXPECT_EQ(s.findings(), Lines{});
    dialog.setSwitchedOn(false);
    EXPECT_EQ(s.findings(), Lines{"overlap: /Canvas/Under and /Canvas/Other"});
}

TEST(LayoutCheck, FindsSmallControlsSmallTextsAndWhatLeavesTheWindow) {
    Screen s;
    // 100 units are fewer than the 144 of a finger, while its place, 650 to 550 units left of the
    // middle, is still inside the half width of 960.
    s.button("Tiny", {100, 100}, {-600, 0});
    s.label("Caption", "A caption much too long for the little box it has", {200, 60}, {0, 300});
    // Reaches from 900 to 1100 units right of the middle, past the edge at 960.
    s.button("Off", {200, 200}, {1000, 0});
    // An image with alpha 0 shows nothing and takes no taps, so no finding is expected for it.
    s.element("Faded", {50, 50}, {0, -400}).addComponent<Image>().color = {1, 1, 1, 0};
    EXPECT_EQ(s.findings(),
              (Lines{"control smaller than a finger: /Canvas/Tiny",
                     "text too small: /Canvas/Caption", "outside the window: /Canvas/Off"}));
    // Upright, the same scene is laid out 1080 units wide: Tiny leaves the window too.
    EXPECT_EQ(s.findings({720, 1280}).size(), 4u);
}

}  // namespace
}  // namespace carpark
