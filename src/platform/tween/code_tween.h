// Tweens driven from code: move an interface rectangle's anchored x to a value over a number
// of seconds of game time, with an easing curve (linear unless set) and a completion callback.
//   moveAnchoredX(rect, 200.0f, 0.5f).setEasing(Easing::inOutBack).onComplete([] { ... });
// The curve and the callback may be set right after the call: the first step comes a frame
// later. The tween runs on the rectangle and, like a routine, waits while it is hidden and
// ends with it, without calling back.
#pragma once
#include <functional>
#include <memory>

#include "tween/easing.h"

namespace carpark {

class InterfaceRect;

class CodeTween {
public:
    struct Settings {
        Easing easing = Easing::linear;
        std::function<void()> completed;
    };
    explicit CodeTween(std::shared_ptr<Settings> settings) : settings_(std::move(settings)) {}

    CodeTween& setEasing(Easing easing);
    CodeTween& onComplete(std::function<void()> completed);

private:
    std::shared_ptr<Settings> settings_;
};

CodeTween moveAnchoredX(InterfaceRect& rect, float x, float seconds);

}  // namespace carpark
