/*
 * Starts coroutines on a component and steps the engine frame by frame to see when each goes on. A
 * routine runs up to its first wait inside the starting call; after that the engine resumes it
 * during runFrame, and the tests count frames or steps to pin down the moment. Other tests end
 * routines by handle, by name or by hiding the host, and check through the counters that nothing
 * runs afterwards. Failures are read from the shared log.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/type_registry.h"
#include "engine/engine.h"
#include "log/log.h"

using namespace carpark;

namespace {

// Needs no members, since starting and stopping routines comes from Component.
class Host : public Component {};

enum class Wait { nextFrame, gameHalfSecond, realHalfSecond, endOfFrame };

// The coroutine keeps references to the clock and the result, so both have to live until it
// resumes. The result stays empty for as long as the wait lasts.
Routine waitOnce(Wait wait, const Clock& clock, std::optional<int64_t>& resumedAt) {
    switch (wait) {
        case Wait::nextFrame:
            co_await nextFrame();
            break;
        case Wait::gameHalfSecond:
            co_await waitSeconds(0.5);
            break;
        case Wait::realHalfSecond:
            co_await waitRealSeconds(0.5);
            break;
        case Wait::endOfFrame:
            co_await endOfFrame();
            break;
    }
    resumedAt = clock.frame;
}

struct WaitCase {
    const char* name;
    Wait wait;
    float timeScale;
    std::optional<int64_t> resumedAt;  // frame number; none: still waiting after 600 frames
};

class RoutineTest : public ::testing::Test {
protected:
    // The log is shared by the whole program, so it is emptied before each test that counts or
    // searches its lines.
    void SetUp() override { logger().clear(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(1.0 / 60);
    }
    Engine engine;
    Host& host = engine.createObject("Host").addComponent<Host>();
};

TEST_F(RoutineTest, EachWaitKindAtEachTimeScale) {
    // Half a second is 30 frames of 1/60. With time crawling, 600 frames are 10 real seconds but
    // only 0.001 game seconds, so the game wait can't finish while the real one still takes 30
    // frames.
    const WaitCase cases[] = {
        {"next frame", Wait::nextFrame, 1.0f, 1},
        {"next frame, time frozen", Wait::nextFrame, 0.0f, 1},
        {"end of frame", Wait::endOfFrame, 1.0f, 1},
        {"end of frame, time frozen", Wait::endOfFrame, 0.0f, 1},
        {"game seconds", Wait::gameHalfSecond, 1.0f, 30},
        {"game seconds, time frozen", Wait::gameHalfSecond, 0.0f, std::nullopt},
        {"game seconds, time crawling", Wait::gameHalfSecond, 0.0001f, std::nullopt},
        {"real seconds", Wait::realHalfSecond, 1.0f, 30},
        {"real seconds, time frozen", Wait::realHalfSecond, 0.0f, 30},
        {"real seconds, time crawling", Wait::realHalfSecond, 0.0001f, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case starts the frame count afresh and keeps one case's time scale
        // from affecting the next.
        Engine local;
        auto& h = local.createObject("Host").addComponent<Host>();
        local.setTimeScale(c.timeScale);
        std::optional<int64_t> resumedAt;
        h.startRoutine(waitOnce(c.wait, local.clock(), resumedAt));
        for (int i = 0; i < 600 && !resumedAt; ++i) local.runFrame(1.0 / 60);
        EXPECT_EQ(resumedAt, c.resumedAt);
    }
}

// Counts once in the starting call and once in each later frame. It ends one frame after reaching
// the target, because the wait comes before the loop tests again.
Routine countTo(int& counter, int target) {
    while (counter < target) {
        ++counter;
        co_await nextFrame();
    }
}

Routine outer(int& counter, std::vector<std::string>& trail) {
    trail.push_back("outer starts");
    co_await countTo(counter, 3);
    trail.push_back("inner done");
}

TEST_F(RoutineTest, FirstStepRunsInsideTheStartingCall) {
    int counter = 0;
    std::vector<std::string> trail;
    host.startRoutine(outer(counter, trail));
    EXPECT_EQ(trail, std::vector<std::string>{"outer starts"});
    // The awaited inner routine also takes its first step within the starting call.
    EXPECT_EQ(counter, 1);
}

TEST_F(RoutineTest, NestedRoutineFinishesBeforeItsCallerGoesOn) {
    int counter = 0;
    std::vector<std::string> trail;
    host.startRoutine(outer(counter, trail));
    frames(2);
    // The counter reaches 3 on the second frame, but the inner routine is still waiting then. It
    // returns on the third, and the caller goes on in that same frame.
    EXPECT_EQ(trail.size(), 1u);
    frames(1);
    EXPECT_EQ(trail.back(), "inner done");
    EXPECT_EQ(counter, 3);
}

TEST_F(RoutineTest, StoppingTheCallerStopsTheInnerRoutine) {
    int counter = 0;
    std::vector<std::string> trail;
    auto handle = host.startRoutine(outer(counter, trail));
    host.stopRoutine(handle);
    frames(5);
    EXPECT_EQ(counter, 1);
    // Beyond the counter standing still, nothing may stay behind in the list of waiting routines.
    EXPECT_EQ(engine.routines().parkedCount(), 0u);
}

TEST_F(RoutineTest, StoppingByNameStopsEveryRoutineOfThatNameOnly) {
    int first = 0, second = 0, other = 0;
    host.startRoutine("Count", countTo(first, 100));
    host.startRoutine("Count", countTo(second, 100));
    host.startRoutine("Other", countTo(other, 100));
    frames(2);
    host.stopRoutine("Count");
    host.stopRoutine("Nothing");
    frames(3);
    // Both stopped counters end at 1 + 2 = 3 and the other at 1 + 5 = 6. Stopping a name that no
    // routine has changes nothing.
    EXPECT_EQ(first, second);
    EXPECT_LT(first, other);
    EXPECT_GT(other, 0);
}

// A registered operation that makes a routine starts it under the operation's name.
class Blinker : public Component {
public:
    int blinks = 0;
    // The count is taken by value, so the coroutine holds its own copy after the call that passed
    // it has returned.
    Routine Blink(int32_t times) {
        for (int32_t k = 0; k < times; ++k) {
            ++blinks;
            co_await nextFrame();
        }
    }
};
const bool blinkerRegistered = [] {
    registerComponent<Blinker>(
        "Blinker", [](TypeBuilder<Blinker>& t) { t.operation("Blink", &Blinker::Blink); });
    return true;
}();

TEST_F(RoutineTest, AnOperationThatMakesARoutineRunsItAndItStopsByTheOperationsName) {
    auto& blinker = host.object().addComponent<Blinker>();
    const OperationInfo* blink = blinker.type().operation("Blink");
    ASSERT_TRUE(blink);
    blink->invoke(blinker, {10});
    // Invoking the operation already ran the first step; the two frames below add one each.
    EXPECT_EQ(blinker.blinks, 1);
    frames(2);
    EXPECT_EQ(blinker.blinks, 3);
    blinker.stopRoutine("Blink");
    frames(3);
    EXPECT_EQ(blinker.blinks, 3);
}

TEST_F(RoutineTest, HidingTheHostStopsItsRoutines) {
    int counter = 0;
    std::vector<std::string> trail;
    host.startRoutine(outer(counter, trail));
    host.object().setSwitchedOn(false);
    frames(5);
    // Only the step from the starting call was counted; hiding the object ended the routine before
    // a frame could resume it.
    EXPECT_EQ(counter, 1);
}

TEST_F(RoutineTest, ConditionIsFirstTestedOnTheNextFrame) {
    int tests = 0;
    bool done = false;
    // The references come in as parameters because those are stored with the coroutine; captures
    // would stay in the lambda object and be lost with it.
    auto routine = [](int& testCount, bool& finished) -> Routine {
        co_await waitFor([&testCount] { return ++testCount >= 2; });
        finished = true;
    };
    host.startRoutine(routine(tests, done));
    EXPECT_EQ(tests, 0);
    // The first frame raises the test count to 1, which isn't enough; the second raises it to 2
    // and lets the routine finish.
    frames(1);
    EXPECT_FALSE(done);
    frames(1);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, ErrorInsideARoutineIsLoggedWithItsHost) {
    auto failing = []() -> Routine {
        // Waiting first makes the exception arise inside runFrame and not in the starting call.
        // The second frame then shows that a failed routine isn't resumed, as just one error is
        // logged.
        co_await nextFrame();
        throw std::runtime_error("boom");
    };
    host.startRoutine(failing());
    frames(2);
    ASSERT_EQ(logger().errorLines().size(), 1u);
    EXPECT_NE(logger().errorLines()[0].find("boom"), std::string::npos);
    EXPECT_NE(logger().errorLines()[0].find("/Host"), std::string::npos);
}

TEST_F(RoutineTest, StartingOnAHiddenHostIsRefused) {
    host.object().setSwitchedOn(false);
    int counter = 0;
    host.startRoutine(countTo(counter, 5));
    // Not even the first step runs, though it would normally run within the call.
    EXPECT_EQ(counter, 0);
    EXPECT_FALSE(logger().errorLines().empty());
}

}  // namespace
