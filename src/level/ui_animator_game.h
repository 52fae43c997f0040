// The gameplay scene's panel switch: each operation brings a panel "in" (switches it on) or
// takes it "out" (switches it off), at once, inside the caller's call, at any time scale.
#pragma once
#include <string>

#include "core/component.h"
#include "core/ref.h"
#include "core/routine.h"
#include "core/scene_object.h"

namespace carpark {

class UIAnimatorGame : public Component {
public:
    static PerEngine<Ref<UIAnimatorGame>> Instance;

    Ref<SceneObject> playPanel;
    Ref<SceneObject> pausePanel;
    Ref<SceneObject> failPanel;
    Ref<SceneObject> timerFailPanel;
    Ref<SceneObject> completePanel;
    Ref<SceneObject> infoPanel;
    Ref<SceneObject> controlPanel;
    Ref<SceneObject> ratePanel;

    void onCreate() override { Instance.in(engine()) = this; }

    void PlayPanelAnimator(std::string direction);
    void PausePanelAnimator(std::string direction);
    void FailPanelAnimator(std::string direction);
    void TimerFailPanelAnimator(std::string direction);
    void CompletePanelAnimator(std::string direction);
    void InfoPanelAnimator(std::string direction);
    void ControlPanelAnimator(std::string direction);
    void RatePanelAnimator(std::string direction);

    // The routine each operation starts, under its own name: a routine of that name can be
    // stopped by it, and scene bindings may start one by name.
    Routine PlayPanelAnimatorRoutine(std::string direction);
    Routine PasuePanelAnimatorRoutine(std::string direction);
    Routine FailPanelAnimatorRoutine(std::string direction);
    Routine TimerFailPanelAnimatorRoutine(std::string direction);
    Routine CompletePanelAnimatorRoutine(std::string direction);
    Routine InfoPanelAnimatorRoutine(std::string direction);
    Routine ControlPanelAnimatorRoutine(std::string direction);
    Routine RatePanelAnimatorRoutine(std::string direction);

private:
    // The body every panel's routine shares: it switches at once and never waits.
    static Routine switchPanel(Ref<SceneObject> panel, std::string direction);
};

// A second holder of the same panels, used to show the play panel from a scene binding.
class GamePlayPanelHandler : public Component {
public:
    static PerEngine<Ref<GamePlayPanelHandler>> Instance;

    Ref<SceneObject> PalyPanel;
    Ref<SceneObject> PasuePanel;
    Ref<SceneObject> FailPanel;
    Ref<SceneObject> TimerFaildPanel;
    Ref<SceneObject> CompletePanel;
    Ref<SceneObject> InfoPanel;
    Ref<SceneObject> ControlPanel;
    Ref<SceneObject> RatePanel;

    void onCreate() override { Instance.in(engine()) = this; }
    void Play_Panel();
};

}  // namespace carpark
