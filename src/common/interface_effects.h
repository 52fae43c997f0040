// Small interface effects the scenes attach to buttons and panels: a hover glow, a material
// blend on a 3D button, a horizontal slide, a fade of an interface group, a switch that replays
// the tween animations below it, and an overlay fade before a scene change. Scene bindings and
// the pointer drive them; no game code calls them.
#pragma once
#include <string>
#include <vector>

#include "core/component.h"
#include "core/ref.h"
#include "core/routine.h"
#include "math/math.h"
#include "render/material.h"
#include "render/renderer.h"
#include "tween/tween_animation.h"
#include "ui/graphics.h"
#include "ui/interface_group.h"
#include "ui/layout.h"

namespace carpark {

class ButtonGlowEffect : public Component {
public:
    Ref<Image> buttonBackground;
    float hoverAmount = 1.1f;  // scale at full glow
    Color originalColor{1.0f};

    void onFirstRun() override;
    void onPointerEnter(const PointerEvent&) override;
    void onPointerLeave(const PointerEvent&) override;

private:
    Routine Glow();
    RoutineHandle glow_;
};

class MaterialButton : public Component {
public:
    MaterialRef idleMaterial;
    MaterialRef hoverMaterial;
    MaterialRef clickMaterial;
    Ref<Renderer> buttonRenderer;
    float hoverTime = 0.2f;  // s of game time a blend takes

    void onPointerEnter(const PointerEvent&) override { blendTo(hoverMaterial); }
    void onPointerLeave(const PointerEvent&) override { blendTo(idleMaterial); }
    void onPointerPress(const PointerEvent&) override { blendTo(clickMaterial); }
    void onPointerRelease(const PointerEvent&) override { blendTo(hoverMaterial); }

private:
    void blendTo(const MaterialRef& target);
    Routine Blend(MaterialRef target);
    RoutineHandle cor;
};

class SlideEffect : public Component {
public:
    float slideDistance = 200.0f;  // interface units
    float slideDuration = 0.5f;    // s of game time
    Vec3 originalPosition{0.0f};
    Ref<InterfaceRect> rectTransform;
    bool isSliding = false;

    void onCreate() override;
    void SlideIn() { slideTo(originalPosition.x); }
    void SlideOut() { slideTo(originalPosition.x + slideDistance); }

private:
    void slideTo(float x);
};

// The group passed to the scene-bound operations is named by its object's path, the group
// being that object's InterfaceGroup.
class UIFader : public Component {
public:
    static constexpr double kFadeSeconds = 1.05;  // of game time

    void Fade_In_UI(InterfaceGroup& uiElement);
    void Fade_Out_UI(InterfaceGroup& uiElement);
    void fadeInAt(std::string groupPath);
    void fadeOutAt(std::string groupPath);

private:
    Routine FadeCanvasGroup(Ref<InterfaceGroup> group, float start, float end, double seconds);
};

class TavelController : public Component {
public:
    std::vector<Ref<TweenAnimation>> all_Animations;

    void onShown() override;
    void onHidden() override;
};

class UITransition : public Component {
public:
    float fadeDuration = 1.0f;  // s of real time for the fade, then as many of game time
    Ref<Image> overlayImage;
    std::string targetScene;
    bool isTransitioning = false;

    void onFirstRun() override;
    void LoadScene(std::string sceneName);

private:
    Routine Transition();
};

}  // namespace carpark
