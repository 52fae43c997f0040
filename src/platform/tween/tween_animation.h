// Tween animations set up in the scene: each animates one property of its own object from a
// start value to an end value over a number of seconds of game time, after a delay, with an
// easing curve, once or back and forth for ever. Code creates the tween from the fields,
// restarts it from the beginning or rewinds it to its start; a created tween starts playing
// and advances in the component's frame step, so it waits while its object is hidden.
//
// Registered as "TweenAnimation": property (TweenProperty: 0 anchored position, 1 local scale,
// 2 alpha of the object's image), from, to (vectors; alpha reads x), seconds (default 1),
// delay (0), easing (Easing: 0 linear, 1 in-out quad, 2 out back, 3 in-out back), loop (false:
// play once; true: back and forth for ever); CreateTween(), Restart(), Rewind().
#pragma once
#include <cstdint>

#include "core/component.h"
#include "math/math.h"
#include "tween/easing.h"

namespace carpark {

enum class TweenProperty : int32_t { anchoredPosition = 0, localScale = 1, alpha = 2 };

class TweenAnimation : public Component {
public:
    TweenProperty property = TweenProperty::anchoredPosition;
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    float seconds = 1.0f;
    float delay = 0.0f;
    Easing easing = Easing::linear;
    bool loop = false;

    // Takes the fields as they are now and plays from the start.
    void CreateTween();
    // Plays from the start; creates the tween first if there is none.
    void Restart();
    // Stops and puts the start value back.
    void Rewind();

    bool created() const { return created_; }
    bool playing() const { return playing_; }

    void onFrame() override;

private:
    struct Settings {
        TweenProperty property;
        Vec3 from, to;
        float seconds, delay;
        Easing easing;
        bool loop;
    };
    void apply(float progress);

    Settings settings_{};
    bool created_ = false;
    bool playing_ = false;
    float elapsed_ = 0.0f;  // s of game time since the start, the delay included
};

}  // namespace carpark
