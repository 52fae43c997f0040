/*
 * Moves one property of the component's own object between two values as game time passes.
 * CreateTween copies the public fields into settings_, and playback reads only that copy, so a
 * field changed afterwards has no effect until CreateTween runs again. onFrame turns the elapsed
 * time into a progress from 0 to 1; apply eases it and writes the value.
 */
#include "tween/tween_animation.h"

#include <cmath>

#include "core/scene_object.h"
#include "core/type_registry.h"
#include "engine/engine.h"
#include "ui/graphics.h"
#include "ui/layout.h"

namespace carpark {

void TweenAnimation::CreateTween() {
    settings_ = {property, from, to, seconds, delay, easing, loop};
    // Set before Restart, which would otherwise call back here without end.
    created_ = true;
    Restart();
}

void TweenAnimation::Restart() {
    if (!created_) return CreateTween();
    elapsed_ = 0.0f;
    playing_ = true;
    // The start value shows at once and stays through the delay.
    apply(0.0f);
}

void TweenAnimation::Rewind() {
    if (!created_) return;
    playing_ = false;
    elapsed_ = 0.0f;
    apply(0.0f);
}

void TweenAnimation::onFrame() {
    if (!playing_) return;
    elapsed_ += object().engine().clock().deltaTime;
    const float running = elapsed_ - settings_.delay;
    if (running <= 0.0f) return;
    // Handled apart because lap divides by seconds. With loop set, it keeps playing and rewrites
    // the end value every frame.
    if (settings_.seconds <= 0.0f) {
        apply(1.0f);
        playing_ = settings_.loop;
        return;
    }
    float lap = running / settings_.seconds;
    if (!settings_.loop) {
        apply(std::min(lap, 1.0f));
        playing_ = lap < 1.0f;
        return;
    }
    // Back and forth: odd laps run from the end to the start.
    const float within = std::fmod(lap, 1.0f);
    // With delay 0.5 and seconds 2, elapsed 3 gives lap 1.25: within is 0.25 on the odd lap 1, so
    // the progress is 0.75.
    const bool backwards = static_cast<int64_t>(lap) % 2 == 1;
    apply(backwards ? 1.0f - within : within);
}

void TweenAnimation::apply(float progress) {
    const Vec3 value =
        settings_.from + (settings_.to - settings_.from) * eased(settings_.easing, progress);
    switch (settings_.property) {
        case TweenProperty::anchoredPosition:
            // Without the component nothing is written, but the tween's time still runs.
            if (auto* rect = object().component<InterfaceRect>())
                rect->anchoredPosition = Vec2(value.x, value.y);
            break;
        case TweenProperty::localScale:
            object().transform().setLocalScale(value);
            break;
        case TweenProperty::alpha:
            if (auto* image = object().component<Image>()) image->drawnAlpha = value.x;
            break;
    }
}

void registerTweenAnimation() {
    registerComponent<TweenAnimation>("TweenAnimation", [](TypeBuilder<TweenAnimation>& t) {
        t.field("property", &TweenAnimation::property);
        t.field("from", &TweenAnimation::from);
        t.field("to", &TweenAnimation::to);
        t.field("seconds", &TweenAnimation::seconds);
        t.field("delay", &TweenAnimation::delay);
        t.field("easing", &TweenAnimation::easing);
        t.field("loop", &TweenAnimation::loop);
        t.operation("CreateTween", &TweenAnimation::CreateTween);
        t.operation("Restart", &TweenAnimation::Restart);
        t.operation("Rewind", &TweenAnimation::Rewind);
    });
}

}  // namespace carpark
