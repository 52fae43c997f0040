/*
 * Runs a small scene without a window and prints what happened. The component's registration gives
 * the engine its field and its operation by name; runDemo then builds the objects, steps the
 * engine with a fixed time step and reads the car's state and the debug log afterwards. A run
 * counter in the store carries over from one run to the next.
 */
#include "demo.h"

#include <cstdio>

#include "core/engine.h"
#include "log/log.h"

namespace carpark {

namespace {

// A toy car that rolls forward, counts down with a routine and honks by a delayed call.
class DemoCar : public Component {
public:
    float speed = 4.0f;
    int honks = 0;

    void onFirstRun() override {
        startRoutine(countDown());
        // The call is made by name, so this string has to match the operation registered below.
        callLater("Honk", 1.5f);
    }
    void onFrame() override {
        transform().translate(Vec3(0, 0, speed * Engine::current().clock().deltaTime));
    }
    void Honk() {
        ++honks;
        logger().debug("honk at " + std::to_string(Engine::current().clock().gameTime) + " s");
    }

private:
    Routine countDown() {
        for (int n = 3; n > 0; --n) {
            logger().debug(std::to_string(n) + "...");
            co_await waitSeconds(1.0);
        }
        logger().debug("go!");
    }
};

const bool demoCarRegistered = registerComponent<DemoCar>("DemoCar", [](TypeBuilder<DemoCar>& t) {
    t.field("speed", &DemoCar::speed);
    t.operation("Honk", &DemoCar::Honk);
});

}  // namespace

int runDemo(const RunOptions& options) {
    std::filesystem::path dataDir = options.dataDir.empty() ? Store::defaultDirectory() : std::filesystem::path(options.dataDir);
    Engine engine(options.seed);
    engine.useStore(std::make_unique<Store>(dataDir / Store::kFileName));
    // Read before the increase, so the printed number leaves out the current run.
    int runs = engine.store().getInt("DemoRuns");
    engine.store().setInt("DemoRuns", runs + 1);

    auto& car = engine.createObject("Car").addComponent<DemoCar>();
    engine.createObject("Ground");
    // Four seconds in equal steps: at 60 fps, 240 frames of 1/60 s. With 0 fps the loop body, and
    // so its division, is not reached.
    for (int frame = 0; frame < 4 * options.fps; ++frame) engine.runFrame(1.0 / options.fps);

    std::printf("demo: %d earlier run(s) recorded in %s\n", runs, (dataDir / Store::kFileName).c_str());
    std::printf("demo: the car rolled %.1f m in %.1f s of game time and honked %d time(s)\n",
                car.transform().position().z, engine.clock().gameTime, car.honks);
    for (const auto& line : logger().debugLines()) std::printf("demo log: %s\n", line.c_str());
    return 0;
}

}  // namespace carpark
