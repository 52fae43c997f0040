// Under a virtual display: what a drawn frame asks of the driver stays within its budget, and
// the drawing's record of the driver's state does not go stale.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "desktop/desktop_front_end.h"
#include "engine/engine.h"
#include "level_run.h"
#include "render/gl/draw_state.h"
#include "render/gl/gl_render_backend.h"
#include "render/render_system.h"
#include "scene/headless_run.h"
#include "support/render_test_support.h"
#include "ui/event_dispatcher.h"

namespace carpark {
namespace {

constexpr int kGameplayDrawCalls = 150;  // a frame's budget
constexpr int kMenuDrawCalls = 50;
constexpr int kWatchedFrames = 150;  // past the fly-over's start, into the drive

const gl::DrawCounts& lastFrame(Engine& engine) {
    const auto* gl = dynamic_cast<const GlRenderBackend*>(&RenderSystem::of(engine).backend());
    EXPECT_TRUE(gl) << "the frames are not drawn in the window";
    static const gl::DrawCounts none;
    return gl ? gl->lastFrameCounts() : none;
}

// A run of the game's scenes drawn through `frontEnd`.
RunOptions shownOptions(FrontEnd& frontEnd) {
    RunOptions options;
    options.frontEnd = &frontEnd;
    options.scenes = CARPARK_SOURCE_DIR "/scenes";
    return options;
}

// The most draw calls of a frame of the first level of `mode`, driven by the autopilot.
int mostDrawCallsOfTheFirstLevel(FrontEnd& frontEnd, int mode) {
    LevelRunOptions options;
    options.frontEnd = &frontEnd;
    options.scenes = CARPARK_SOURCE_DIR "/scenes";
    options.mode = mode;
    options.level = 1;
    options.autopilot = true;
    int most = 0, frames = 0;
    options.beforeShownFrame = [&](Engine& engine) {
        if (SceneObject* ok = engine.findByPath("/Canvas/InfoPanel/Close");
            ok && ok->activeInTree())
            EventDispatcher::live()->tap(*ok);
        if (frames > 0) most = std::max(most, lastFrame(engine).drawCalls);
        return ++frames <= kWatchedFrames;
    };
    LevelRun run(options);
    run.play();
    return most;
}

TEST(DrawnFrame, AGameplayFrameOfEachModesFirstLevelStaysWithinItsDrawCalls) {
    DesktopFrontEnd frontEnd(Window::open({.title = "test"}));
    for (int mode = 1; mode <= 5; ++mode) {
        const int calls = mostDrawCallsOfTheFirstLevel(frontEnd, mode);
        EXPECT_GT(calls, 0) << "mode " << mode;
        EXPECT_LT(calls, kGameplayDrawCalls) << "mode " << mode;
    }
}

TEST(DrawnFrame, AMenuFrameStaysWithinItsDrawCalls) {
    DesktopFrontEnd frontEnd(Window::open({.title = "test"}));
    HeadlessRun run(shownOptions(frontEnd), {});
    run.loader().loadNowWithRunWideObjects(run.loader().indexOf("Menu"));
    int most = 0;
    for (int frame = 0; frame < 30; ++frame) {
        run.frame();
        most = std::max(most, lastFrame(run.engine()).drawCalls);
    }
    EXPECT_GT(most, 0);
    EXPECT_LT(most, kMenuDrawCalls);
}

// A screen camera that clears the screen hides what the screen's cameras before it drew, which
// is then not drawn at all; one that clears only depth draws over it.
TEST(DrawnFrame, ACameraClearingTheScreenLeavesTheCamerasBeforeItUndrawn) {
    DesktopFrontEnd frontEnd(Window::open({.title = "test"}));
    HeadlessRun run(shownOptions(frontEnd), {});
    Engine& engine = run.engine();
    engine.createObject("Ball").addComponent<Renderer>();
    testing::addCamera(engine, "First", {0, 0, -5}).clearMode = ClearMode::solidColour;
    run.frame();
    const int alone = lastFrame(engine).drawCalls;
    ASSERT_GT(alone, 0);
    Camera& second = testing::addCamera(engine, "Second", {0, 0, -5});
    second.clearMode = ClearMode::solidColour;
    run.frame();
    EXPECT_EQ(lastFrame(engine).drawCalls, alone);
    second.clearMode = ClearMode::depthOnly;
    run.frame();
    EXPECT_GT(lastFrame(engine).drawCalls, alone);
}

TEST(DrawnFrame, TheStateRecordSkipsOnlyWhatIsAlreadySet) {
    const std::unique_ptr<Window> window = Window::open({.title = "test"});
    gl::DrawState state;
    unsigned textures[2] = {};
    glGenTextures(2, textures);
    state.bindTexture(0, textures[0]);
    state.bindTexture(0, textures[0]);
    state.bindTexture(1, textures[0]);  // another unit is another binding
    state.setBlending(true);
    state.setBlending(true);
    EXPECT_EQ(state.takeCounts().stateChanges(), 3);

    // A deleted texture's name may come back for the next one made, which is not bound yet.
    state.deleteTexture(textures[0]);
    unsigned again = 0;
    glGenTextures(1, &again);
    state.bindTexture(0, again);
    EXPECT_EQ(state.takeCounts().textures, 1);

    // Once other code may have changed the state, the next change is made again.
    state.forget();
    state.bindTexture(0, again);
    state.setBlending(true);
    EXPECT_EQ(state.takeCounts().stateChanges(), 2);
    state.deleteTexture(again);
    state.deleteTexture(textures[1]);
}

}  // namespace
}  // namespace carpark
