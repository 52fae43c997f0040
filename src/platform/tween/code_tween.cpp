/*
 * Slides a rectangle's anchored x over time in a routine that the rectangle itself runs. The
 * routine and the returned handle share one settings object, so changes chained after the call
 * reach the running tween. Each frame adds the clock's delta and places x anew from the start
 * value.
 */
#include "tween/code_tween.h"

#include "core/scene_object.h"
#include "engine/engine.h"
#include "ui/layout.h"

namespace carpark {

CodeTween& CodeTween::setEasing(Easing easing) {
    settings_->easing = easing;
    return *this;
}

CodeTween& CodeTween::onComplete(std::function<void()> completed) {
    settings_->completed = std::move(completed);
    return *this;
}

namespace {

Routine moveX(Ref<InterfaceRect> rect, float to, float seconds,
              std::shared_ptr<CodeTween::Settings> settings) {
    const float from = rect->anchoredPosition.x;
    const Clock& clock = rect->object().engine().clock();
    float elapsed = 0.0f;
    for (;;) {
        co_await nextFrame();
        // The rectangle may have gone during the wait, so it is looked up again after each one.
        InterfaceRect* target = rect.get();
        if (!target) co_return;
        elapsed += clock.deltaTime;
        // Leaving here also keeps a duration of 0 from reaching the division below.
        if (elapsed >= seconds) break;
        target->anchoredPosition.x =
            from + (to - from) * eased(settings->easing, elapsed / seconds);
    }
    // Lands exactly on the target, however far the last frame overshot the duration.
    if (InterfaceRect* target = rect.get()) target->anchoredPosition.x = to;
    if (settings->completed) settings->completed();
}

}  // namespace

CodeTween moveAnchoredX(InterfaceRect& rect, float x, float seconds) {
    auto settings = std::make_shared<CodeTween::Settings>();
    rect.startRoutine(moveX(Ref<InterfaceRect>(rect), x, seconds, settings));
    return CodeTween(settings);
}

}  // namespace carpark
