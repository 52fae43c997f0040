/*
 * Checks an image's fill amount, its enabled switch and the fading of its drawn alpha. Values go
 * in through setters and through named fields, and both routes must agree. A fade is started by
 * one call and then moved on by the engine's frames, so the fade tests alternate between calls and
 * runFrame() and work out the expected alpha from the time that has passed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "ui/toolkit.h"

namespace carpark {
namespace {

void writeField(Component& c, const std::string& name, const json& value) {
    c.type().field(name)->prepare(value, nullptr)(&c);
}

TEST(ImageFill, StaysWithinZeroAndOneWhicheverWayItIsSet) {
    struct Case {
        float amount;
        float expected;
    };
    // Values outside the range go to the nearer end; NaN has no nearer end and gives 0.
    const Case cases[] = {{0.25f, 0.25f}, {-0.5f, 0.0f}, {1.5f, 1.0f}, {NAN, 0.0f}};
    Engine engine;
    Image& bar = engine.createObject("Bar").addComponent<Image>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        bar.setFill(c.amount);
        EXPECT_FLOAT_EQ(bar.fill(), c.expected);
        // Moves the bar away from the expected value, so the check after the field write cannot
        // pass on what setFill left behind.
        bar.setFill(0.5f);
        writeField(bar, "fill", json(c.amount));
        EXPECT_FLOAT_EQ(bar.fill(), c.expected);
    }
    bar.setFill(0.9f);
    // 0.9 + 0.3 would be 1.2, so a bar that is raised step by step stops at full.
    bar.setFill(bar.fill() + 0.3f);
    EXPECT_FLOAT_EQ(bar.fill(), 1.0f);
}

TEST(ImageFields, EnabledIsTheComponentsOwnSwitch) {
    Engine engine;
    Image& image = engine.createObject("Icon").addComponent<Image>();
    writeField(image, "enabled", json(false));
    EXPECT_FALSE(image.enabled());
    EXPECT_FALSE(image.isActiveAndEnabled());
    image.setEnabled(true);
    // Read back through the field after setEnabled(), which shows that both work on the same
    // switch.
    EXPECT_EQ(image.type().field("enabled")->read(&image), json(true));
}

struct FadeScene {
    Engine engine;
    Image& image = engine.createObject("Overlay").addComponent<Image>();
    FadeScene() { engine.runFrame(0.0); }  // the first-run step, after which frame steps run
};

TEST(ImageFade, EachCallRestartsFromTheCurrentDrawnAlpha) {
    FadeScene s;
    // Target, seconds, and whether to use real time. From 1 to 0 in 2 seconds, half a second takes
    // off a quarter and leaves 0.75.
    s.image.fadeDrawnAlpha(0.0f, 2.0f, false);
    s.engine.runFrame(0.5);
    EXPECT_FLOAT_EQ(s.image.drawnAlpha, 0.75f);
    // The new fade starts at 0.75 and takes its full 2 seconds again, so one second later it is
    // halfway, at 0.375.
    s.image.fadeDrawnAlpha(0.0f, 2.0f, false);
    s.engine.runFrame(1.0);
    EXPECT_FLOAT_EQ(s.image.drawnAlpha, 0.375f);
    // One second is left but five pass: the alpha must stop at 0 and not run below it.
    s.engine.runFrame(5.0);
    EXPECT_FLOAT_EQ(s.image.drawnAlpha, 0.0f);
    s.image.drawnAlpha = 0.4f;  // a finished fade no longer holds the alpha
    s.engine.runFrame(0.5);
    EXPECT_FLOAT_EQ(s.image.drawnAlpha, 0.4f);
}

TEST(ImageFade, GameTimeStandsStillAtTimeScaleZeroButRealTimeRuns) {
    for (bool realTime : {false, true}) {
        SCOPED_TRACE(realTime ? "real time" : "game time");
        FadeScene s;
        s.image.drawnAlpha = 0.0f;
        // At scale 0 the frame moves game time by nothing, so that fade stays at 0, while the
        // real-time one covers a quarter of its second and reaches 0.25.
        s.engine.setTimeScale(0.0f);
        s.image.fadeDrawnAlpha(1.0f, 1.0f, realTime);
        s.engine.runFrame(0.25);
        EXPECT_FLOAT_EQ(s.image.drawnAlpha, realTime ? 0.25f : 0.0f);
    }
}

TEST(ImageFade, ZeroSecondsSetsTheAlphaAtOnceAndEndsARunningFade) {
    FadeScene s;
    s.image.fadeDrawnAlpha(0.0f, 4.0f, false);
    // The value is there before any frame runs. If the 4-second fade were still alive, the next
    // frame would pull the alpha away from 0.3.
    s.image.fadeDrawnAlpha(0.3f, 0.0f, false);
    EXPECT_FLOAT_EQ(s.image.drawnAlpha, 0.3f);
    s.engine.runFrame(1.0);
    EXPECT_FLOAT_EQ(s.image.drawnAlpha, 0.3f);
}

}  // namespace
}  // namespace carpark
