/*
 * Checks the timed routines by starting them on a host component and stepping the engine by hand
 * with frames of a known length. A routine runs up to its first wait as soon as it is started, so
 * effects can show before any frame has passed. Tests then advance a chosen number of frames and
 * read transforms, labels, switches or the engine's count of parked routines. Setting the time
 * scale to zero separates routines that count real time from the one that counts game time. The
 * last two tests start no routine and check the weighted pick from a list.
 */
#include "common/utilities.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "log/log.h"

namespace carpark {
namespace {

class Host : public Component {};

// An engine with a host for routines, frames of a fixed real interval and helpers to read
// whether every started routine has ended.
struct RoutineScene {
    // Must stay the first member: the references below are initialised from it in declaration
    // order.
    Engine engine;
    Host& host = engine.createObject("Host").addComponent<Host>();
    SceneObject& mover = engine.createObject("Mover");
    SceneObject& target = engine.createObject("Target");

    RoutineScene() { engine.runFrame(0.02); }
    void frames(int count, double seconds = 0.02) {
        for (int i = 0; i < count; ++i) engine.runFrame(seconds);
    }
    // Looks at the whole engine, not at one routine, so false means that every routine the test
    // started has ended.
    bool running() { return engine.routines().parkedCount() > 0; }
};

TEST(CallEveryFrame, RunsOncePerFrameWhileGameTimeIsLeft) {
    struct Case {
        float duration;
        int calls;
    };
    // Frames of 0.02 s: the first call comes at once, then one per frame while time is left.
    const Case cases[] = {{0.0f, 0}, {-1.0f, 0}, {0.01f, 1}, {0.05f, 3}};
    // With 0.05 there is time left at 0, 0.02 and 0.04 s but none at 0.06, which gives three
    // calls. Durations of 0 and -1 are already used up at the first check, so nothing is called.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        RoutineScene s;
        int calls = 0;
        s.host.startRoutine(Utilities::Call_A_Funtion_IN_UPDATE([&] { ++calls; }, c.duration));
        s.frames(10);
        EXPECT_EQ(calls, c.calls);
        EXPECT_FALSE(s.running());
    }
}

TEST(CallEveryFrame, AtTimeScaleZeroCallsEveryFrameUntilTimeRunsAgain) {
    RoutineScene s;
    s.engine.setTimeScale(0.0f);
    // Passes a frame at the new scale first, so the latest frame's game time is already zero when
    // the routine takes its first step.
    s.engine.runFrame(0.02);
    int calls = 0;
    s.host.startRoutine(Utilities::Call_A_Funtion_IN_UPDATE([&] { ++calls; }, 0.05f));
    s.frames(50);
    // One call at the start plus one for each of the 50 frames: without game time the 0.05 s never
    // shrinks.
    EXPECT_EQ(calls, 51);
    EXPECT_TRUE(s.running());
    s.engine.setTimeScale(1.0f);
    s.frames(10);
    EXPECT_FALSE(s.running());
}

TEST(CallEveryFrame, AnAbsentCallbackOnlyCountsDown) {
    RoutineScene s;
    s.host.startRoutine(Utilities::Call_A_Funtion_IN_UPDATE(nullptr, 0.05f));
    s.frames(5);
    EXPECT_FALSE(s.running());
}

TEST(LerpingBySpeed, AnObjectAlreadyCloseLandsAtTheFirstStepAndEndsAtTheNext) {
    // The largest gap tests the edge of the landing distance. In float, 3 + 0.05 rounds to about
    // 3.04999995, so the mover stands a hair under 0.05 away.
    for (float gap : {0.0f, 0.03f, 0.05f}) {
        SCOPED_TRACE(gap);
        RoutineScene s;
        s.target.transform().setPosition({3, 1, 2});
        s.target.transform().setEulerAngles({0, 90, 0});
        s.mover.transform().setPosition({3 + gap, 1, 2});
        s.host.startRoutine(
            Utilities::Lerping(s.mover.transform(), s.target.transform(), 1.0f, false));
        // Even a mover that starts exactly on the target waits one frame before its routine ends,
        // so a caller awaiting it never goes on within the same frame.
        EXPECT_TRUE(s.running());
        s.frames(1);
        EXPECT_EQ(s.mover.transform().position(), s.target.transform().position());
        EXPECT_EQ(s.mover.transform().rotation(), s.target.transform().rotation());
        EXPECT_FALSE(s.running());
    }
}

TEST(LerpingBySpeed, PositionOnlyLeavesTheRotationAlone) {
    RoutineScene s;
    s.target.transform().setPosition({10, 0, 0});
    // Turns the target away from the mover's own rotation; if both were equal, a rotation copied
    // by mistake would go unnoticed.
    s.target.transform().setEulerAngles({0, 90, 0});
    s.host.startRoutine(Utilities::Lerping(s.mover.transform(), s.target.transform(), 5.0f, true));
    s.frames(100);
    EXPECT_EQ(s.mover.transform().position(), Vec3(10, 0, 0));
    EXPECT_EQ(s.mover.transform().rotation(), kIdentityRotation);
    EXPECT_FALSE(s.running());
}

TEST(LerpingBySpeed, RunsOnRealTimeWhileTheGameIsPaused) {
    RoutineScene s;
    s.engine.setTimeScale(0.0f);
    s.target.transform().setPosition({0, 0, 10});
    s.host.startRoutine(Utilities::Lerping(s.mover.transform(), s.target.transform(), 5.0f, false));
    s.frames(1, 1.0);  // a second at twice 5 units a second is the whole 10-unit journey
    // Exact equality works because the last step puts the mover on the end point itself instead of
    // stopping somewhere near it.
    EXPECT_EQ(s.mover.transform().position(), Vec3(0, 0, 10));
}

TEST(LerpingBySpeed, FollowsAMovingEndPoint) {
    RoutineScene s;
    s.target.transform().setPosition({10, 0, 0});
    s.host.startRoutine(Utilities::Lerping(s.mover.transform(), s.target.transform(), 0.5f, true));
    s.frames(5, 0.1);
    s.target.transform().setPosition({0, 0, 10});
    // The mover has set off along x when the target jumps to the z axis. One frame later x must
    // fall and z must rise, which happens only if the end point is read again at each step instead
    // of being remembered from the start.
    const Vec3 before = s.mover.transform().position();
    s.frames(1, 0.1);
    const Vec3 after = s.mover.transform().position();
    EXPECT_LT(after.x, before.x);
    EXPECT_GT(after.z, before.z);
    s.frames(200, 0.1);
    EXPECT_EQ(s.mover.transform().position(), Vec3(0, 0, 10));
    EXPECT_FALSE(s.running());
}

// The level's camera glide: lerp time 15, accuracy 99.5, landing within 0.075 units.
TEST(LerpingInAGivenTime, LandsExactlyOnceWithinTheAccuracyDistance) {
    struct Case {
        float gap;
        bool landsAtOnce;
    };
    // The landing distance of 0.075 equals 15 × (100 − 99.5) / 100. The cases stand just inside
    // it, on it, just outside it and far away, and the edge itself counts as close enough.
    const Case cases[] = {{0.07f, true}, {0.075f, true}, {0.08f, false}, {3.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        RoutineScene s;
        s.target.transform().setPosition({0, 2, 0});
        s.target.transform().setEulerAngles({10, 0, 0});
        s.mover.transform().setPosition({0, 2, c.gap});
        s.host.startRoutine(Utilities::Lerping_In_A_Given_Time(
            s.mover.transform(), s.target.transform(), 15.0f, false, 0.0f, 99.5f));
        s.frames(2, 0.001);  // the delay, then one frame of steps that barely move
        const bool landed = s.mover.transform().position() == s.target.transform().position();
        EXPECT_EQ(landed, c.landsAtOnce);
        EXPECT_EQ(s.running(), !c.landsAtOnce);
        // Twenty seconds is longer than the lerp time of 15, so the far cases also land and end
        // here.
        s.frames(20, 1.0);
        EXPECT_EQ(s.mover.transform().position(), s.target.transform().position());
        EXPECT_EQ(s.mover.transform().rotation(), s.target.transform().rotation());
        EXPECT_FALSE(s.running());
    }
}

TEST(LerpingInAGivenTime, WaitsTheStartingDelayInRealTime) {
    RoutineScene s;
    s.engine.setTimeScale(0.0f);
    s.target.transform().setPosition({0, 0, 15});
    s.host.startRoutine(Utilities::Lerping_In_A_Given_Time(
        s.mover.transform(), s.target.transform(), 15.0f, true, 1.5f, 99.5f));
    // 14 frames make 1.4 s, short of the 1.5 s delay, and two more make 1.6 s. Stopping on either
    // side of the delay keeps rounding in the summed frame times from deciding the result.
    s.frames(14, 0.1);
    EXPECT_EQ(s.mover.transform().position(), Vec3(0));
    s.frames(2, 0.1);
    EXPECT_GT(s.mover.transform().position().z, 0.0f);
}

TEST(LerpingInAGivenTime, ALerpTimeThatIsNotPositiveLandsAtOnceWithAnError) {
    RoutineScene s;
    // The logger is shared beyond this scene, so lines left by earlier tests would spoil the count
    // of exactly one error below.
    logger().clear();
    s.target.transform().setPosition({4, 0, 0});
    s.host.startRoutine(Utilities::Lerping_In_A_Given_Time(
        s.mover.transform(), s.target.transform(), 0.0f, true, 0.0f, 99.5f));
    s.frames(1);
    EXPECT_EQ(s.mover.transform().position(), Vec3(4, 0, 0));
    EXPECT_FALSE(s.running());
    // An assert rather than an expect, because the next line indexes the first error and must not
    // run on an empty list.
    ASSERT_EQ(logger().errorLines().size(), 1u);
    EXPECT_NE(logger().errorLines()[0].find("/Mover"), std::string::npos);
}

TEST(LerpingFloat, CountsTowardsTheTargetAndKeepsWritingIt) {
    struct Case {
        float start;
        float end;
        float shown;
        const char* text;
    };
    // Frames of half a second at speed 2: a journey of up to 1 is made in the first frame.
    const Case cases[] = {{0.0f, 1.0f, 1.0f, "1"},
                          {0.25f, 0.75f, 0.75f, "0.75"},
                          {0.8f, 0.2f, 0.8f, "0.8"},
                          {0.4f, 0.4f, 0.4f, "0.4"}};
    // A step is 2 × 0.5 = 1, enough for the whole way up in the first two cases. The third starts
    // above its end and keeps 0.8: the routine counts upwards only and does not come down to 0.2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        RoutineScene s;
        Slider& slider = s.engine.createObject("Bar").addComponent<Slider>();
        Text& label = s.engine.createObject("Label").addComponent<Text>();
        s.host.startRoutine(Utilities::Lerping_Float(c.start, c.end, 2.0f, slider, label));
        s.frames(3, 0.5);
        EXPECT_FLOAT_EQ(slider.value(), c.shown);
        // Emptying the label shows that the routine still writes after arriving: the text can come
        // back only if the next frame sets it again.
        label.text.clear();
        s.frames(1, 0.5);
        EXPECT_EQ(label.text, c.text);
        EXPECT_TRUE(s.running());
    }
}

TEST(LerpingFloat, WritesPlainNumbersAndSkipsADestroyedLabel) {
    RoutineScene s;
    SceneObject& labelObject = s.engine.createObject("Reward");
    Text& label = labelObject.addComponent<Text>();
    // The slider may be absent; the label is then the only output. A whole number is shown without
    // decimals, as "750".
    s.host.startRoutine(Utilities::Lerping_Float(0.0f, 750.0f, 750.0f, nullptr, label));
    s.frames(2, 1.0);
    EXPECT_EQ(label.text, "750");
    // The reference to the label must not be used after this. The routine has to notice that its
    // label is gone and carry on.
    s.engine.destroy(labelObject);
    s.frames(3);
    EXPECT_TRUE(s.running());
}

TEST(DelayedSwitches, CountRealTimeEvenWhileThePauseHoldsGameTime) {
    RoutineScene s;
    s.engine.setTimeScale(0.0f);
    SceneObject& offLater = s.engine.createObject("OffLater");
    SceneObject& onLater = s.engine.createObject("OnLater");
    SceneObject& blink = s.engine.createObject("Blink");
    onLater.setSwitchedOn(false);
    blink.setSwitchedOn(false);
    int calls = 0;
    s.host.startRoutine(Utilities::TurnOff_Obejct_After_A_While(offLater, 1.0f));
    s.host.startRoutine(Utilities::TurnOn_Obejct_After_A_While(onLater, 1.0f));
    // Switches on at 0.5 s and off 1 s later, at 1.5 s, which is why this is the last routine to
    // end.
    s.host.startRoutine(Utilities::TurnOn_Obejct_For_A_While(blink, 0.5f, 1.0f));
    s.host.startRoutine(Utilities::Call_A_Funtion_After_A_Delay([&] { ++calls; }, 1.0f));
    s.host.startRoutine(Utilities::Call_A_Funtion_After_A_Delay(nullptr, 1.0f));

    using States = std::array<bool, 4>;
    // Gathers all four outcomes so that each moment is compared as a whole. The last entry is true
    // only for exactly one call, so a repeated call fails too.
    auto states = [&] {
        return States{offLater.switchedOn(), onLater.switchedOn(), blink.switchedOn(), calls == 1};
    };
    // The checks fall at 0.4, 0.6, 1.0 and 1.5 s: before anything is due, after the blink comes
    // on, when the 1 s delays end, and when the blink goes off.
    s.frames(4, 0.1);
    EXPECT_EQ(states(), (States{true, false, false, false}));
    s.frames(2, 0.1);
    EXPECT_EQ(states(), (States{true, false, true, false}));
    s.frames(4, 0.1);
    EXPECT_EQ(states(), (States{false, true, true, true}));
    s.frames(5, 0.1);
    EXPECT_EQ(states(), (States{false, true, false, true}));
    EXPECT_FALSE(s.running());
}

TEST(DelayedSwitches, ACallerWaitingForOneGoesOnOnlyAfterItEnds) {
    RoutineScene s;
    SceneObject& panel = s.engine.createObject("Panel");
    bool after = false;
    // The lambda is kept in a named variable because a coroutine reaches its captures through the
    // closure object, which must therefore outlive the suspended routine. Calling a temporary
    // lambda would leave the captures dangling after the first wait.
    auto caller = [&]() -> Routine {
        co_await Utilities::TurnOff_Obejct_After_A_While(panel, 0.5f);
        // Records the panel's state at the moment of resuming, so true proves both that the caller
        // went on and that the switch had happened before.
        after = !panel.switchedOn();
    };
    s.host.startRoutine(caller());
    s.frames(4, 0.1);
    EXPECT_FALSE(after);
    s.frames(1, 0.1);
    EXPECT_TRUE(after);
}

// A type known only to this test can be picked from because the pick is generic over the list's
// elements and needs just this field.
struct PromotedGame {
    float promotionFrequency;
};

TEST(PromotedGamePick, ChoosesInProportionToTheFrequencies) {
    Engine engine(7);
    std::vector<PromotedGame> games{{50}, {30}, {20}};
    std::array<int, 3> picks{};
    const int draws = 20000;
    // The pick returns a pointer into the list itself, so subtracting the start of the list gives
    // the index of the chosen game.
    for (int i = 0; i < draws; ++i)
        ++picks[static_cast<size_t>(Utilities::Get_An_Ad_Based_On_Probablity(games) -
                                    games.data())];
    // For a share of 0.5 over 20000 draws the standard deviation is about 0.0035, so a tolerance
    // of 0.015 allows more than four of them.
    EXPECT_NEAR(picks[0] / double(draws), 0.5, 0.015);
    EXPECT_NEAR(picks[1] / double(draws), 0.3, 0.015);
    EXPECT_NEAR(picks[2] / double(draws), 0.2, 0.015);
}

TEST(PromotedGamePick, EdgesOfTheList) {
    Engine engine;
    std::vector<PromotedGame> none;
    EXPECT_EQ(Utilities::Get_An_Ad_Based_On_Probablity(none), nullptr);
    std::vector<PromotedGame> unweighted{{0}, {0}, {0}};
    // The pick is random, so one correct answer would prove little. With no weight at all the
    // first entry is the agreed result, not null.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Utilities::Get_An_Ad_Based_On_Probablity(unweighted), &unweighted[0]);
    // Entries of zero weight stand before the only weighted one, so a draw at the very bottom of
    // the range must still pass over them.
    std::vector<PromotedGame> onlyLast{{0}, {0}, {40}};
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Utilities::Get_An_Ad_Based_On_Probablity(onlyLast), &onlyLast[2]);
}

}  // namespace
}  // namespace carpark
