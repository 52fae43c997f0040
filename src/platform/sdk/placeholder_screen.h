// The full-screen placeholder the ad network stand-ins show in place of a real ad: a screen-wide
// canvas of one colour that survives scene changes, with a label the caller fills in.
#pragma once
#include <string>

#include "core/engine.h"
#include "ui/graphics.h"
#include "ui/layout.h"

namespace carpark {

struct PlaceholderScreen {
    SceneObject& screen;
    Text& label;
};

inline PlaceholderScreen putUpPlaceholderScreen(Engine& engine, const std::string& name,
                                                Color colour, const std::string& labelName) {
    SceneObject& screen = engine.createObject(name);
    engine.keepAcrossScenes(screen);
    screen.addComponent<Canvas>();
    auto& area = screen.addComponent<InterfaceRect>();
    area.anchorMinimum = Vec2(0.0f);
    area.anchorMaximum = Vec2(1.0f);
    area.size = Vec2(0.0f);
    screen.addComponent<Image>().color = colour;
    SceneObject& label = engine.createObject(labelName, &screen);
    label.addComponent<InterfaceRect>();
    return {screen, label.addComponent<Text>()};
}

}  // namespace carpark
