// The full-screen placeholder the ad network stand-ins show in place of a real ad: a screen-wide
// canvas of one colour that survives scene changes, with a label the caller fills in. Like a
// real full-screen ad it is drawn over every other canvas, also those of scenes loaded after
// it, and takes every tap that reaches no control of its own until it is taken down.
#pragma once
#include <string>

#include "engine/engine.h"
#include "ui/controls.h"
#include "ui/graphics.h"
#include "ui/layout.h"

namespace carpark {

struct PlaceholderScreen {
    SceneObject& screen;
    Text& label;
};

// Above any canvas a scene sets.
constexpr int32_t kFullScreenAdOrder = 1000;

inline PlaceholderScreen putUpPlaceholderScreen(Engine& engine, const std::string& name,
                                                Color colour, const std::string& labelName) {
    SceneObject& screen = engine.createObject(name);
    engine.keepAcrossScenes(screen);
    screen.addComponent<Canvas>().sortingOrder = kFullScreenAdOrder;
    auto& area = screen.addComponent<InterfaceRect>();
    area.anchorMinimum = Vec2(0.0f);
    area.anchorMaximum = Vec2(1.0f);
    area.size = Vec2(0.0f);
    screen.addComponent<Image>().color = colour;
    screen.addComponent<Button>();  // a tap on the ad goes nowhere below it
    SceneObject& label = engine.createObject(labelName, &screen);
    // Across the middle of the screen, so that the label's lines are drawn at a readable size.
    auto& band = label.addComponent<InterfaceRect>();
    band.anchorMinimum = Vec2(0.05f, 0.3f);
    band.anchorMaximum = Vec2(0.95f, 0.7f);
    band.size = Vec2(0.0f);
    return {screen, label.addComponent<Text>()};
}

}  // namespace carpark
