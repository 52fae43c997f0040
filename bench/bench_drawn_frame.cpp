// A drawn frame of the gameplay scene at 1280 × 720 in a desktop window, on whatever renderer
// the display offers (scripts/bench starts a virtual display when there is none, which draws in
// software). The autopilot drives mode 2's first level as the player would see it; each frame's
// time splits into the drawing (the render stage: the cameras, their targets, the interface over
// them and showing the frame) and the game logic (the rest of the frame: steps, physics,
// routines and the store). Reports both per frame, and the logic's share of a frame at 60 fps,
// which should stay under 1 %. Wall-clock times, and the main thread's own processor time,
// which a busy machine does not stretch. Beside them, what a frame asks of the driver (draw
// calls, triangles, state changes) for a gameplay frame of each mode's first level and for the
// menu, and the machine's load, which stretches the times.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <functional>
#include <memory>

#include "desktop/desktop_front_end.h"
#include "engine/engine.h"
#include "level_run.h"
#include "render/gl/gl_render_backend.h"
#include "render/render_system.h"
#include "scene/headless_run.h"
#include "ui/event_dispatcher.h"

namespace carpark {
namespace {

constexpr double kFrameAt60Fps = 1.0 / 60;  // s
constexpr int kWarmUpFrames = 60;           // the drawing's first buffers and shaders
constexpr int kMeasuredFrames = 240;        // of a first level's drive, or of the menu
constexpr int kModes = 5;

// The process's time counts the software renderer's own threads too: what the drawing costs
// in all, which a busy machine stretches far less than the wall-clock time.
struct Seconds {
    double wall = 0.0, thread = 0.0, process = 0.0;
    Seconds& operator+=(const Seconds& s) {
        wall += s.wall;
        thread += s.thread;
        process += s.process;
        return *this;
    }
};

double cpuSeconds(clockid_t clock) {
    timespec cpu{};
    clock_gettime(clock, &cpu);
    return static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9;
}

Seconds now() {
    const auto wall = std::chrono::steady_clock::now().time_since_epoch();
    return {std::chrono::duration<double>(wall).count(), cpuSeconds(CLOCK_THREAD_CPUTIME_ID),
            cpuSeconds(CLOCK_PROCESS_CPUTIME_ID)};
}

Seconds since(const Seconds& start) {
    const Seconds end = now();
    return {end.wall - start.wall, end.thread - start.thread, end.process - start.process};
}

// Stands in the engine's frame for its render system, adding the time it takes to `spent` and
// what the frame asked of the driver to `counts`.
class TimedRenderStage : public FrameStage {
public:
    TimedRenderStage(RenderSystem& system, Seconds& spent, gl::DrawCounts& counts)
        : system_(system), spent_(spent), counts_(counts) {}
    void render() override {
        const Seconds start = now();
        system_.render();
        spent_ += since(start);
        if (const auto* gl = dynamic_cast<const GlRenderBackend*>(&system_.backend()))
            counts_ += gl->lastFrameCounts();
    }

private:
    RenderSystem& system_;
    Seconds& spent_;
    gl::DrawCounts& counts_;
};

struct FrameTimes {
    int frames = 0;
    Seconds frame, draw;  // summed over the frames
    gl::DrawCounts counts;
    bool completed = false;
};

// Times the frames of `engine` from its next one: call before each frame, `frameDone` after.
class FrameWatch {
public:
    explicit FrameWatch(FrameTimes& times) : times_(times) {}
    void beforeFrame(Engine& engine) {
        if (!timed_) {
            RenderSystem& system = RenderSystem::of(engine);
            timed_ = std::make_unique<TimedRenderStage>(system, times_.draw, times_.counts);
            engine.removeStage(system);
            engine.addStage(*timed_);
        }
        if (++seen_ == kWarmUpFrames) times_ = {};
        start_ = now();
    }
    void frameDone() {
        times_.frame += since(start_);
        ++times_.frames;
    }

private:
    FrameTimes& times_;
    std::unique_ptr<TimedRenderStage> timed_;  // outlives the engine that runs it
    int seen_ = 0;
    Seconds start_;
};

// The player reads a first level's hint and closes it.
void closeHint(Engine& engine) {
    if (SceneObject* ok = engine.findByPath("/Canvas/InfoPanel/Close"); ok && ok->activeInTree())
        EventDispatcher::live()->tap(*ok);
}

// The first level of `mode`, driven by the autopilot to its outcome or for `frames` frames.
FrameTimes driveDrawn(FrontEnd& frontEnd, int mode, int frames = 0) {
    LevelRunOptions options;
    options.frontEnd = &frontEnd;
    options.scenes = CARPARK_SOURCE_DIR "/scenes";
    options.mode = mode;
    options.level = 1;
    options.autopilot = true;
    FrameTimes times;
    FrameWatch watch(times);
    options.beforeShownFrame = [&](Engine& engine) {
        watch.beforeFrame(engine);
        closeHint(engine);
        return frames == 0 || times.frames < frames;
    };
    LevelRun run(options);
    run.watchFrames([&] { watch.frameDone(); });
    times.completed = run.play().outcome == LevelOutcome::complete;
    return times;
}

// The menu as a player arriving from the start scene sees it.
FrameTimes menuDrawn(FrontEnd& frontEnd) {
    RunOptions options;
    options.frontEnd = &frontEnd;
    options.scenes = CARPARK_SOURCE_DIR "/scenes";
    FrameTimes times;
    FrameWatch watch(times);  // outlives the run's engine
    HeadlessRun run(options, {});
    run.loader().loadNowWithRunWideObjects(run.loader().indexOf("Menu"));
    for (int i = 0; i < kWarmUpFrames + kMeasuredFrames; ++i) {
        watch.beforeFrame(run.engine());
        run.frame();
        watch.frameDone();
    }
    return times;
}

std::unique_ptr<DesktopFrontEnd> openWindow(benchmark::State& state) {
    try {
        return std::make_unique<DesktopFrontEnd>(
            Window::open({.title = "bench", .width = 1280, .height = 720, .resizable = false}));
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

double loadAverage() {
    double load = 0.0;
    return getloadavg(&load, 1) == 1 ? load : -1.0;
}

// Per frame: the drawing's time and what it asked of the driver, and the machine's load.
void reportDrawing(benchmark::State& state, const FrameTimes& total) {
    const double frames = total.frames;
    const gl::DrawCounts& c = total.counts;
    state.counters["frames"] = frames;
    state.counters["draw_ms"] = total.draw.wall / frames * 1e3;
    state.counters["draw_cpu_ms"] = total.draw.process / frames * 1e3;
    state.counters["draw_thread_ms"] = total.draw.thread / frames * 1e3;
    state.counters["draw_calls"] = c.drawCalls / frames;
    state.counters["triangles"] = static_cast<double>(c.triangles) / frames;
    state.counters["state_changes"] = c.stateChanges() / frames;
    state.counters["programs"] = c.programs / frames;
    state.counters["textures"] = c.textures / frames;
    state.counters["buffers"] = c.buffers / frames;
    state.counters["blend_depth"] = (c.blending + c.depth) / frames;
    state.counters["smoothed_pct"] = 100.0 * c.smoothed / frames;  // of the frames drawn smoothed
    state.counters["load_1min"] = loadAverage();
}

void BM_DrawnFrameOfTheGameplayScene(benchmark::State& state) {
    const std::unique_ptr<DesktopFrontEnd> frontEnd = openWindow(state);
    if (!frontEnd) return;
    FrameTimes total;
    for (auto _ : state) {
        const FrameTimes times = driveDrawn(*frontEnd, 2);
        if (!times.completed || times.frames == 0) {
            state.SkipWithError("the level did not complete");
            break;
        }
        total.frames += times.frames;
        total.frame += times.frame;
        total.draw += times.draw;
        total.counts += times.counts;
        state.SetIterationTime(times.frame.wall / times.frames);
    }
    if (total.frames == 0) return;
    const double frames = total.frames;
    const double logic = (total.frame.wall - total.draw.wall) / frames;
    const double logicThread = (total.frame.thread - total.draw.thread) / frames;
    reportDrawing(state, total);
    state.counters["logic_ms"] = logic * 1e3;
    state.counters["logic_pct_of_60fps_frame"] = 100.0 * logic / kFrameAt60Fps;
    state.counters["logic_thread_ms"] = logicThread * 1e3;
    state.counters["logic_thread_pct_of_60fps_frame"] = 100.0 * logicThread / kFrameAt60Fps;
}
BENCHMARK(BM_DrawnFrameOfTheGameplayScene)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// Wall-clock time of the drawing alone, with the figures beside it.
void measureDrawing(benchmark::State& state, const std::function<FrameTimes(FrontEnd&)>& drawn) {
    const std::unique_ptr<DesktopFrontEnd> frontEnd = openWindow(state);
    if (!frontEnd) return;
    FrameTimes total;
    for (auto _ : state) {
        total = drawn(*frontEnd);
        if (total.frames == 0) {
            state.SkipWithError("no frame was drawn");
            return;
        }
        state.SetIterationTime(total.draw.wall / total.frames);
    }
    reportDrawing(state, total);
}

void BM_GameplayFrameOfTheFirstLevel(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    measureDrawing(
        state, [mode](FrontEnd& frontEnd) { return driveDrawn(frontEnd, mode, kMeasuredFrames); });
}
BENCHMARK(BM_GameplayFrameOfTheFirstLevel)
    ->ArgName("mode")
    ->DenseRange(1, kModes)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_MenuFrame(benchmark::State& state) {
    measureDrawing(state, menuDrawn);
}
BENCHMARK(BM_MenuFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace carpark
