/*
 * Animates interface elements with routines and tweens that advance a little each frame. The glow,
 * the material blend and the group fade look their target up again through its Ref after every
 * wait, and end quietly once it is gone. Glow and blend keep a handle so that a new pointer event
 * replaces the running routine, while the slide and the scene change use a flag to turn away calls
 * made meanwhile. The registration at the end ties the names used by scenes to these types, fields
 * and operations.
 */
#include "common/interface_effects.h"

#include <algorithm>

#include "core/scene_object.h"
#include "core/type_registry.h"
#include "engine/engine.h"
#include "log/log.h"
#include "scene/scene_loader.h"
#include "tween/code_tween.h"

namespace carpark {

// The colour the image has at the first run replaces the field's value; without an image the field
// keeps what it had. Both the glow and the pointer's leaving work from it.
void ButtonGlowEffect::onFirstRun() {
    if (Image* background = buttonBackground.get()) originalColor = background->color;
}

void ButtonGlowEffect::onPointerEnter(const PointerEvent&) {
    // Two glows at once would both write the scale and colour, so the old one is stopped and the
    // new one starts from zero.
    if (glow_) stopRoutine(glow_);
    glow_ = startRoutine(Glow());
}

void ButtonGlowEffect::onPointerLeave(const PointerEvent&) {
    // Stopped before the colour is put back, else the glow's next frame would overwrite it.
    if (glow_) stopRoutine(glow_);
    glow_ = {};
    if (Image* background = buttonBackground.get()) background->color = originalColor;
}

// Takes half a second of game time, as t grows at twice the clock's rate. With a hoverAmount of
// 1.1, halfway through gives c = 0.5, a scale of 1.05 and an alpha of 0.65; the end is 1.1 and
// 0.8. The original alpha plays no part here.
Routine ButtonGlowEffect::Glow() {
    const Clock& clock = object().engine().clock();
    float t = 0.0f;
    while (t < 1.0f) {
        t += 2.0f * clock.deltaTime;
        const float c = std::clamp(t, 0.0f, 1.0f);
        Image* background = buttonBackground.get();
        if (!background) co_return;
        const float s = 1.0f + c * (hoverAmount - 1.0f);
        background->transform().setLocalScale(Vec3(s));
        background->color =
            Color(originalColor.r, originalColor.g, originalColor.b, 0.5f + 0.3f * c);
        co_await nextFrame();
    }
}

void MaterialButton::blendTo(const MaterialRef& target) {
    if (cor) stopRoutine(cor);
    cor = startRoutine(Blend(target));
}

// The target is taken by value because the routine goes on after blendTo has returned.
Routine MaterialButton::Blend(MaterialRef target) {
    Renderer* renderer = buttonRenderer.get();
    if (!renderer || !target) co_return;
    const Clock& clock = object().engine().clock();
    float t = 0.0f;
    while (t < 1.0f) {
        t += clock.deltaTime / hoverTime;
        renderer = buttonRenderer.get();
        if (!renderer) co_return;
        Material& own = renderer->ownMaterial();
        // Each step starts from the already blended material, so the gap closes faster than t
        // grows: steps at t = 0.25, 0.5 and 0.75 leave 0.75 * 0.5 * 0.25, about 9 percent, not 25.
        own.lerp(own, *target, t);
        co_await nextFrame();
    }
    if ((renderer = buttonRenderer.get())) {
        // front() on an empty list is undefined, so the target is added in that case.
        if (renderer->materials.empty())
            renderer->materials.push_back(target);
        else
            renderer->materials.front() = target;
    }
}

// The position at creation is the slid-in place. Both slides aim at absolute positions measured
// from it, so repeating one doesn't add up: from x = 100 with a distance of 200, out is 300 and in
// is 100.
void SlideEffect::onCreate() {
    rectTransform = object().component<InterfaceRect>();
    if (InterfaceRect* rect = rectTransform.get())
        originalPosition = Vec3(rect->anchoredPosition.x, rect->anchoredPosition.y, 0.0f);
}

void SlideEffect::slideTo(float x) {
    InterfaceRect* rect = rectTransform.get();
    // A call during a slide is dropped, not queued.
    if (isSliding || !rect) return;
    isSliding = true;
    // The tween may finish after this component is gone, so the callback holds a Ref and checks it
    // instead of using a bare pointer.
    Ref<SlideEffect> self(this);
    moveAnchoredX(*rect, x, slideDuration).setEasing(Easing::inOutBack).onComplete([self] {
        if (SlideEffect* slide = self.get()) slide->isSliding = false;
    });
}

void UIFader::Fade_In_UI(InterfaceGroup& uiElement) {
    // Starting from the present alpha avoids a jump when a fade is reversed midway. The group
    // takes input at once, not when the fade ends.
    startRoutine(FadeCanvasGroup(uiElement, uiElement.alpha, 1.0f, kFadeSeconds));
    uiElement.interactable = true;
    uiElement.blocksPointer = true;
}

void UIFader::Fade_Out_UI(InterfaceGroup& uiElement) {
    startRoutine(FadeCanvasGroup(uiElement, uiElement.alpha, 0.0f, kFadeSeconds));
    // Switched off at the start, so a group that is still fading out no longer takes presses.
    uiElement.interactable = false;
    uiElement.blocksPointer = false;
}

namespace {

// A missing object and an object without a group end in the same error, so callers get a valid
// reference.
InterfaceGroup& groupAt(const Engine& engine, const std::string& path) {
    SceneObject* holder = engine.findByPath(path);
    InterfaceGroup* group = holder ? holder->component<InterfaceGroup>() : nullptr;
    if (!group) throw std::runtime_error("no interface group at \"" + path + "\"");
    return *group;
}

}  // namespace

void UIFader::fadeInAt(std::string groupPath) {
    Fade_In_UI(groupAt(object().engine(), groupPath));
}

void UIFader::fadeOutAt(std::string groupPath) {
    Fade_Out_UI(groupAt(object().engine(), groupPath));
}

Routine UIFader::FadeCanvasGroup(Ref<InterfaceGroup> group, float start, float end,
                                 double seconds) {
    const Clock& clock = object().engine().clock();
    const double startTime = clock.gameTime;
    for (;;) {
        InterfaceGroup* target = group.get();
        if (!target) co_return;
        const double f = (clock.gameTime - startTime) / seconds;
        // Written before the end test, so the last pass sets the full end value; testing first
        // would leave the alpha at the previous frame's value.
        target->alpha = start + static_cast<float>(std::clamp(f, 0.0, 1.0)) * (end - start);
        if (f >= 1.0) co_return;
        co_await endOfFrame();
    }
}

void TavelController::onShown() {
    // A list set by the scene is kept. Otherwise the animations below are gathered at the first
    // showing, and the list is reused once it has entries.
    if (all_Animations.empty()) {
        std::vector<TweenAnimation*> found;
        object().componentsInChildren(found, true);
        all_Animations.assign(found.begin(), found.end());
    }
    for (const auto& animation : all_Animations) {
        if (TweenAnimation* a = animation.get()) {
            a->CreateTween();
            a->Restart();
        }
    }
}

void TavelController::onHidden() {
    for (const auto& animation : all_Animations)
        if (TweenAnimation* a = animation.get()) a->Rewind();
}

void UITransition::onFirstRun() {
    if (Image* overlay = overlayImage.get()) overlay->object().setSwitchedOn(false);
}

void UITransition::LoadScene(std::string sceneName) {
    if (isTransitioning) return;
    // Kept in the field because the routine reads it only after its wait.
    targetScene = std::move(sceneName);
    startRoutine(Transition());
}

Routine UITransition::Transition() {
    isTransitioning = true;
    if (Image* overlay = overlayImage.get()) {
        overlay->object().setSwitchedOn(true);
        // A fade of zero length makes the overlay transparent first, so that the next one starts
        // from nothing.
        overlay->fadeDrawnAlpha(0.0f, 0.0f, true);
        overlay->fadeDrawnAlpha(1.0f, fadeDuration, true);
    }
    // The wait happens even without an overlay. It counts game time while the fade counts real
    // time: at half game speed a one-second fade is done after 1 s and the scene loads after 2 s.
    co_await waitSeconds(fadeDuration);
    SceneLoader::current().load(targetScene);
}

void registerInterfaceEffects() {
    registerComponent<ButtonGlowEffect>("ButtonGlowEffect", [](TypeBuilder<ButtonGlowEffect>& t) {
        t.field("buttonBackground", &ButtonGlowEffect::buttonBackground);
        t.field("hoverAmount", &ButtonGlowEffect::hoverAmount);
        t.field("originalColor", &ButtonGlowEffect::originalColor);
    });
    registerComponent<MaterialButton>("MaterialButton", [](TypeBuilder<MaterialButton>& t) {
        t.field("idleMaterial", &MaterialButton::idleMaterial);
        t.field("hoverMaterial", &MaterialButton::hoverMaterial);
        t.field("clickMaterial", &MaterialButton::clickMaterial);
        t.field("buttonRenderer", &MaterialButton::buttonRenderer);
        t.field("hoverTime", &MaterialButton::hoverTime);
    });
    registerComponent<SlideEffect>("SlideEffect", [](TypeBuilder<SlideEffect>& t) {
        t.field("slideDistance", &SlideEffect::slideDistance);
        t.field("slideDuration", &SlideEffect::slideDuration);
        t.field("originalPosition", &SlideEffect::originalPosition);
        t.field("rectTransform", &SlideEffect::rectTransform);
        t.field("isSliding", &SlideEffect::isSliding);
        t.operation("SlideIn", &SlideEffect::SlideIn);
        t.operation("SlideOut", &SlideEffect::SlideOut);
    });
    registerComponent<UIFader>("UIFader", [](TypeBuilder<UIFader>& t) {
        // Scenes name the group by its path, so these names are bound to the path versions, not to
        // the methods of the same name.
        t.operation("Fade_In_UI", &UIFader::fadeInAt);
        t.operation("Fade_Out_UI", &UIFader::fadeOutAt);
    });
    registerComponent<TavelController>("TavelController", [](TypeBuilder<TavelController>& t) {
        t.field("all_Animations", &TavelController::all_Animations);
    });
    registerComponent<UITransition>("UITransition", [](TypeBuilder<UITransition>& t) {
        t.field("fadeDuration", &UITransition::fadeDuration);
        t.field("overlayImage", &UITransition::overlayImage);
        t.field("targetScene", &UITransition::targetScene);
        t.field("isTransitioning", &UITransition::isTransitioning);
        t.operation("LoadScene", &UITransition::LoadScene);
    });
}

}  // namespace carpark
