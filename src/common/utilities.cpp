/*
 * Routines that move objects, run a number towards a target, or act after a delay. The moves and
 * delays follow the real clock, while Call_A_Funtion_IN_UPDATE counts down game time. Both moves
 * take their steps through moveTowards and finish with land, which sets the exact end pose.
 * Objects passed by reference must outlive the routine, which keeps no copy of them.
 */
#include "common/utilities.h"

#include <memory>
#include <string>

#include "log/log.h"
#include "types/codec.h"

namespace carpark {

namespace {
constexpr float kLandingDistance = 0.05f;

float realNow() {
    return static_cast<float>(Engine::current().clock().realTime);
}

// One step of a move: a share of the gap to where the end point is now. A zero starting
// distance makes the share infinite (a full step) or undefined (no step), never a broken pose.
void moveTowards(Transform& obj, const Transform& endPoint, float share, bool isPositionOnly) {
    // The share applies to the gap that is left, not to the whole way: with a still end point,
    // shares of 0.25 and then 0.5 leave 0.75 and then 0.375 of it.
    share = clampUnit(share);
    const Vec3 from = obj.position();
    obj.setPosition(from + share * (endPoint.position() - from));
    if (!isPositionOnly) obj.setRotation(nlerp(obj.rotation(), endPoint.rotation(), share));
}

void land(Transform& obj, const Transform& endPoint, bool isPositionOnly) {
    obj.setPosition(endPoint.position());
    if (!isPositionOnly) obj.setRotation(endPoint.rotation());
}
}  // namespace

// Each routine awaits its condition as a named awaiter: the compiler in use destroys the
// captures of a temporary one in a co_await expression twice.

Routine Utilities::Lerping(Transform& obj, Transform& endPoint, float lerpSpeed,
                           bool isPositionOnly) {
    const float startTime = realNow();
    // Measured once, so the share grows evenly with time: over a length of 4 at lerpSpeed 1 it is
    // 0.5 after one second and full after two, even if the end point moves.
    const float journeyLength = distance(obj.position(), endPoint.position());
    auto isLerping = std::make_shared<bool>(true);
    auto untilLerping = waitFor([isLerping] { return *isLerping; });
    co_await untilLerping;
    while (*isLerping) {
        moveTowards(obj, endPoint, (realNow() - startTime) * (2.0f * lerpSpeed) / journeyLength,
                    isPositionOnly);
        // Close enough counts as arrived; land then removes the remaining offset and, unless only
        // the position is moved, the remaining turn.
        if (distance(obj.position(), endPoint.position()) <= kLandingDistance) {
            *isLerping = false;
            land(obj, endPoint, isPositionOnly);
        }
        co_await endOfFrame();
    }
}

Routine Utilities::Call_A_Funtion_IN_UPDATE(std::function<void()> CheckMode, float duration) {
    float time = duration;
    // The time is reduced before the call, so the frame that uses it up still calls: 0.05 s at
    // 0.02 s a frame makes three calls. A duration of zero or less makes none.
    while (time > 0.0f) {
        time -= Engine::current().clock().deltaTime;
        if (CheckMode) CheckMode();
        co_await endOfFrame();
    }
}

Routine Utilities::Lerping_In_A_Given_Time(Transform& obj, Transform& endPoint, float lerpTime,
                                           bool isPositionOnly, float startingDelay,
                                           float accuracy) {
    co_await waitRealSeconds(startingDelay);
    // Written as a negation so that NaN is caught along with zero and negative times, before
    // anything is divided by it.
    if (!(lerpTime > 0.0f)) {
        logger().error("Lerping_In_A_Given_Time needs a positive lerp time, got " +
                       shortestText(lerpTime) + ": " + obj.object().path() + " is placed on " +
                       endPoint.object().path() + " at once");
        land(obj, endPoint, isPositionOnly);
        co_return;
    }
    // Read after the starting delay, so the delay does not count towards the share.
    const float startTime = realNow();
    auto isLerping = std::make_shared<bool>(true);
    auto untilLerping = waitFor([isLerping] { return *isLerping; });
    co_await untilLerping;
    while (*isLerping) {
        moveTowards(obj, endPoint, (realNow() - startTime) / lerpTime, isPositionOnly);
        const float remaining = distance(obj.position(), endPoint.position());
        if ((1.0f - remaining / lerpTime) * 100.0f >= accuracy) {
            *isLerping = false;
            land(obj, endPoint, isPositionOnly);
        }
        co_await endOfFrame();
    }
}

Routine Utilities::Lerping_Float(float start, float end, float lerpSpeed, Ref<Slider> showingSlider,
                                 Ref<Text> showingText) {
    const float startTime = realNow();
    const float journeyLength = end - start;
    auto isLerping = std::make_shared<bool>(true);
    auto untilLerping = waitFor([isLerping] { return *isLerping; });
    co_await untilLerping;
    while (*isLerping) {
        // start doubles as the value reached so far, while journeyLength keeps the first gap.
        start += (end - start) * clampUnit((realNow() - startTime) * lerpSpeed / journeyLength);
        // Slider and text are each optional and looked up every frame, so either may be absent.
        if (Slider* slider = showingSlider.get()) slider->setValue(start);
        if (Text* text = showingText.get()) text->text = shortestText(start);
        co_await endOfFrame();
    }
}

Routine Utilities::TurnOff_Obejct_After_A_While(SceneObject& obj, float delay) {
    co_await waitRealSeconds(delay);
    obj.setSwitchedOn(false);
}

Routine Utilities::TurnOn_Obejct_After_A_While(SceneObject& obj, float delay) {
    co_await waitRealSeconds(delay);
    obj.setSwitchedOn(true);
}

Routine Utilities::TurnOn_Obejct_For_A_While(SceneObject& obj, float initialDelay, float duration) {
    co_await waitRealSeconds(initialDelay);
    obj.setSwitchedOn(true);
    co_await waitRealSeconds(duration);
    obj.setSwitchedOn(false);
}

// The function is held by value, so it lives in the routine through the wait; an empty one is
// skipped.
Routine Utilities::Call_A_Funtion_After_A_Delay(std::function<void()> CheckMode, float wait) {
    co_await waitRealSeconds(wait);
    if (CheckMode) CheckMode();
}

}  // namespace carpark
