// The on-screen controls as a pointer works them through the event dispatcher: the wheel
// follows a drag round its centre within its lock, driving buttons count only while held, and
// the holder shows the controls of the steering mode in use, the tilt hint as the device tilts.
#include "vehicle/on_screen_controls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "frontend/front_end.h"
#include "ui/toolkit.h"

namespace carpark {
namespace {

struct ControlsScene {
    Engine engine;
    EventDispatcher& dispatcher = engine.createObject("Dispatcher").addComponent<EventDispatcher>();
    SceneObject& wheelObject = engine.createObject("Wheel");
    OnScreenWheel& wheel = wheelObject.addComponent<OnScreenWheel>();
};

// A point on a circle round the wheel's centre, `degrees` clockwise from straight up.
Vec2 round(float degrees) {
    const float a = degrees * 3.14159265f / 180.0f;
    return {100.0f * std::sin(a), 100.0f * std::cos(a)};
}

TEST(OnScreenWheel, FollowsTheDragRoundItsCentreAndShowsItsAngle) {
    ControlsScene s;
    ASSERT_TRUE(s.dispatcher.press(s.wheelObject, round(0)));
    for (float a = 10.0f; a <= 90.0f; a += 10.0f) s.dispatcher.drag(s.wheelObject, round(a));
    EXPECT_NEAR(s.wheel.angle(), 90.0f, 0.01f);
    EXPECT_NEAR(onScreenControls(s.engine).wheelAngle, 90.0f, 0.01f);
    // Drawn turned clockwise on screen: a negative turn about the screen's axis.
    EXPECT_NEAR(std::remainder(s.wheelObject.transform().localEulerAngles().z + 90.0f, 360.0f),
                0.0f, 0.01f);

    // Back past straight up and on to the left: the pointer crosses the bottom of the circle.
    for (float a = 80.0f; a >= -90.0f; a -= 10.0f) s.dispatcher.drag(s.wheelObject, round(a));
    EXPECT_NEAR(s.wheel.angle(), -90.0f, 0.01f);
    for (float a = -100.0f; a >= -170.0f; a -= 10.0f) s.dispatcher.drag(s.wheelObject, round(a));
    s.dispatcher.drag(s.wheelObject, round(170.0f));  // -190: across the bottom, not back round
    EXPECT_NEAR(s.wheel.angle(), -kWheelLockDegrees, 0.01f) << "kept within the lock";

    s.dispatcher.release(s.wheelObject, true, round(170.0f));
    EXPECT_FALSE(s.wheel.held());
    s.dispatcher.drag(s.wheelObject, round(0.0f));
    EXPECT_NEAR(s.wheel.angle(), -kWheelLockDegrees, 0.01f) << "a let-go wheel ignores drags";
}

TEST(OnScreenWheel, AHiddenWheelLetsGo) {
    ControlsScene s;
    s.dispatcher.press(s.wheelObject, round(0));
    s.wheelObject.setSwitchedOn(false);
    EXPECT_FALSE(s.wheel.held());
    EXPECT_EQ(onScreenControls(s.engine).wheelAngle, 0.0f) << "a hidden wheel steers nothing";
}

TEST(DrivingButton, CountsOnlyWhileHeldAndLetsGoWhenHidden) {
    ControlsScene s;
    SceneObject& throttleObject = s.engine.createObject("Throttle");
    throttleObject.addComponent<DrivingButton>().input = DrivingInput::accelerate;
    Image& look = throttleObject.addComponent<Image>();
    SceneObject& leftObject = s.engine.createObject("Left");
    leftObject.addComponent<DrivingButton>().input = DrivingInput::left;

    s.dispatcher.press(throttleObject);
    s.dispatcher.press(leftObject);
    PlayerControls held = onScreenControls(s.engine);
    EXPECT_TRUE(held.accelerate);
    EXPECT_TRUE(held.left);
    EXPECT_FALSE(held.brake || held.right);
    EXPECT_LT(look.drawnAlpha, 1.0f) << "a held button looks pressed";

    s.dispatcher.release(throttleObject, false);  // let go off the button: still let go
    leftObject.setSwitchedOn(false);
    held = onScreenControls(s.engine);
    EXPECT_FALSE(held.accelerate);
    EXPECT_FALSE(held.left);
    EXPECT_EQ(look.drawnAlpha, 1.0f);
    leftObject.setSwitchedOn(true);
    EXPECT_FALSE(onScreenControls(s.engine).left) << "shown again, it is not held";
}

TEST(OnScreenControls, DestroyedControlsCountNoMore) {
    ControlsScene s;
    SceneObject& leftObject = s.engine.createObject("Left");
    leftObject.addComponent<DrivingButton>().input = DrivingInput::left;
    s.dispatcher.press(s.wheelObject, round(0));
    s.dispatcher.drag(s.wheelObject, round(30));
    s.dispatcher.press(leftObject);
    s.engine.destroy(leftObject);
    s.engine.destroy(s.wheelObject);
    s.engine.runFrame(1.0 / 60.0);
    const PlayerControls controls = onScreenControls(s.engine);
    EXPECT_FALSE(controls.left);
    EXPECT_EQ(controls.wheelAngle, 0.0f);
    EXPECT_EQ(shownWheel(s.engine), nullptr);
}

// A front end on a device that says how it leans.
class LeaningFrontEnd : public HeadlessFrontEnd {
public:
    bool sensesTilt() const override { return true; }
};

TEST(OnScreenSteering, ShowsTheControlsOfTheSteeringModeInUse) {
    for (bool leaning : {false, true}) {
        LeaningFrontEnd leaningFrontEnd;
        Engine engine;
        if (leaning) leaningFrontEnd.serve(engine);
        SceneObject& holder = engine.createObject("Steering");
        auto& steering = holder.addComponent<OnScreenSteering>();
        SceneObject& wheel = engine.createObject("Wheel", &holder);
        SceneObject& buttons = engine.createObject("Buttons", &holder);
        SceneObject& tilt = engine.createObject("Tilt", &holder);
        SceneObject& keyTilt = engine.createObject("TiltKeys", &holder);
        steering.wheelControls = Ref<SceneObject>(wheel);
        steering.buttonControls = Ref<SceneObject>(buttons);
        steering.tiltControls = Ref<SceneObject>(tilt);
        steering.keyTiltControls = Ref<SceneObject>(keyTilt);
        for (SteeringMode mode : {SteeringMode::buttons, SteeringMode::tilt, SteeringMode::wheel}) {
            setSteeringMode(mode);
            engine.runFrame(1.0 / 60.0);
            const std::string what =
                std::string(steeringModeName(mode)) + (leaning ? ", leaning" : ", keys");
            EXPECT_EQ(wheel.switchedOn(), mode == SteeringMode::wheel) << what;
            EXPECT_EQ(buttons.switchedOn(), mode == SteeringMode::buttons) << what;
            EXPECT_EQ(tilt.switchedOn(), mode == SteeringMode::tilt && leaning) << what;
            EXPECT_EQ(keyTilt.switchedOn(), mode == SteeringMode::tilt && !leaning) << what;
        }
    }
}

}  // namespace
}  // namespace carpark
