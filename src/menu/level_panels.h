// The level screen's parts: the mark by which the menu finds its level buttons, and the page
// chooser that shows one of the screen's three pages by the levels passed in the chosen mode.
#pragma once
#include "core/component.h"
#include "core/ref.h"
#include "core/scene_object.h"

namespace carpark {

class LevelButtonIdentifier : public Component {};

class LevelPanelCheck : public Component {
public:
    Ref<SceneObject> levelPanel1;
    Ref<SceneObject> levelPanel2;
    Ref<SceneObject> levelPanel3;
    Ref<SceneObject> moreLevels;

    void onShown() override;
};

}  // namespace carpark
