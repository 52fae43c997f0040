// The loading screen's decorations (a label that counts up its dots once, a label that keeps
// cycling them, a bar that fills at a set speed) and a stand-alone loader of the gameplay scene
// that shows its progress and waits at 90 % for a go-ahead.
#pragma once
#include <memory>

#include "core/component.h"
#include "core/ref.h"
#include "core/routine.h"
#include "ui/controls.h"
#include "ui/graphics.h"

namespace carpark {

class LoadingText : public Component {
public:
    Ref<Text> loadingText;  // its own object's label, taken when it first runs

    void onFirstRun() override;

private:
    Routine CountDots();
};

class TextAnimator : public Component {
public:
    Ref<Text> loadingText;

    void onFirstRun() override { startRoutine(Animate()); }

private:
    Routine Animate();
};

class Loading_Bar_Animation : public Component {
public:
    Ref<Image> _bar;
    float Fill_Speed = 0.0f;  // fill fraction per second of game time

    void onFrame() override;
};

class SceneDealer : public Component {
public:
    static constexpr const char* kSceneName = "Game";

    Ref<Text> m_Text;
    Ref<Button> m_Button;
    bool sceneloaded = false;

    void onFirstRun() override;
    void ActuallyLoadScene() { sceneloaded = true; }

private:
    Routine LoadScene();
};

}  // namespace carpark
