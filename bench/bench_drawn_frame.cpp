// A drawn frame of the gameplay scene at 1280 × 720 in a desktop window, on whatever renderer
// the display offers (scripts/bench starts a virtual display when there is none, which draws in
// software). The autopilot drives mode 2's first level as the player would see it; each frame's
// time splits into the drawing (the render stage: the cameras, their targets, the interface over
// them and showing the frame) and the game logic (the rest of the frame: steps, physics,
// routines and the store). Reports both per frame, and the logic's share of a frame at 60 fps,
// which should stay under 1 %. Wall-clock times, and the main thread's own processor time,
// which a busy machine does not stretch.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <memory>

#include "core/engine.h"
#include "desktop/desktop_front_end.h"
#include "level_run.h"
#include "render/render_system.h"
#include "ui/event_dispatcher.h"

namespace carpark {
namespace {

constexpr double kFrameAt60Fps = 1.0 / 60;  // s
constexpr int kWarmUpFrames = 60;           // the drawing's first buffers and shaders

struct Seconds {
    double wall = 0.0, thread = 0.0;
    Seconds& operator+=(const Seconds& s) {
        wall += s.wall;
        thread += s.thread;
        return *this;
    }
};

Seconds now() {
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    const auto wall = std::chrono::steady_clock::now().time_since_epoch();
    return {std::chrono::duration<double>(wall).count(),
            static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9};
}

Seconds since(const Seconds& start) {
    const Seconds end = now();
    return {end.wall - start.wall, end.thread - start.thread};
}

// Stands in the engine's frame for its render system, adding the time it takes to `spent`.
class TimedRenderStage : public FrameStage {
public:
    TimedRenderStage(RenderSystem& system, Seconds& spent) : system_(system), spent_(spent) {}
    void render() override {
        const Seconds start = now();
        system_.render();
        spent_ += since(start);
    }

private:
    RenderSystem& system_;
    Seconds& spent_;
};

struct FrameTimes {
    int frames = 0;
    Seconds frame, draw;  // summed over the frames
    bool completed = false;
};

FrameTimes driveDrawn(FrontEnd& frontEnd) {
    LevelRunOptions options;
    options.frontEnd = &frontEnd;
    options.scenes = CARPARK_SOURCE_DIR "/scenes";
    options.mode = 2;
    options.level = 1;
    options.autopilot = true;
    FrameTimes times;
    std::unique_ptr<TimedRenderStage> timed;  // outlives the engine that runs it
    int seen = 0;
    Seconds frameStart;
    options.beforeShownFrame = [&](Engine& engine) {
        if (!timed) {
            RenderSystem& system = RenderSystem::of(engine);
            timed = std::make_unique<TimedRenderStage>(system, times.draw);
            engine.removeStage(system);
            engine.addStage(*timed);
        }
        if (++seen == kWarmUpFrames) times = {};
        // The player reads the first level's hint and closes it.
        if (SceneObject* ok = engine.findByPath("/Canvas/InfoPanel/Close");
            ok && ok->activeInTree())
            EventDispatcher::live()->tap(*ok);
        frameStart = now();
        return true;
    };
    LevelRun run(options);
    run.watchFrames([&] {
        times.frame += since(frameStart);
        ++times.frames;
    });
    times.completed = run.play().outcome == LevelOutcome::complete;
    return times;
}

void BM_DrawnFrameOfTheGameplayScene(benchmark::State& state) {
    std::unique_ptr<DesktopFrontEnd> frontEnd;
    try {
        frontEnd = std::make_unique<DesktopFrontEnd>(
            Window::open({.title = "bench", .width = 1280, .height = 720, .resizable = false}));
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    FrameTimes total;
    for (auto _ : state) {
        const FrameTimes times = driveDrawn(*frontEnd);
        if (!times.completed || times.frames == 0) {
            state.SkipWithError("the level did not complete");
            break;
        }
        total.frames += times.frames;
        total.frame += times.frame;
        total.draw += times.draw;
        state.SetIterationTime(times.frame.wall / times.frames);
    }
    if (total.frames == 0) return;
    const double frames = total.frames;
    const double logic = (total.frame.wall - total.draw.wall) / frames;
    const double logicThread = (total.frame.thread - total.draw.thread) / frames;
    state.counters["frames"] = frames;
    state.counters["draw_ms"] = total.draw.wall / frames * 1e3;
    state.counters["logic_ms"] = logic * 1e3;
    state.counters["logic_pct_of_60fps_frame"] = 100.0 * logic / kFrameAt60Fps;
    state.counters["logic_thread_ms"] = logicThread * 1e3;
    state.counters["logic_thread_pct_of_60fps_frame"] = 100.0 * logicThread / kFrameAt60Fps;
}
BENCHMARK(BM_DrawnFrameOfTheGameplayScene)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace carpark
