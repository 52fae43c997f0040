// The physics step of a car park: one car driving up and down a lane between 200 static boxes
// on the ground. BM_PhysicsStep times one frame of one physics step (the car's step, the
// world's settling, Bullet, the write-back and the events); BM_Drive60s simulates a 60 s drive
// and reports game seconds simulated per second of processor time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "physics/physics_world.h"
#include "vehicle/car_builder.h"
#include "vehicle/car_controller.h"

namespace carpark {
namespace {

constexpr int kObstacles = 200;
constexpr double kStep = 0.02;

// Drives forward to z = 50, brakes, reverses to z = 0, brakes, and again, weaving gently.
class Shuttle {
public:
    explicit Shuttle(CarController& car) : car_(car) {}
    void drive(float time) {
        const float z = car_.transform().position().z;
        const float speed = car_.forwardSpeed();
        if (forward_ && z > 50.0f) forward_ = false;
        if (!forward_ && z < 0.0f) forward_ = true;
        const bool rollingTheWrongWay = forward_ ? speed < -0.2f : speed > 0.2f;
        car_.setGear(forward_ ? Gear::drive : Gear::reverse);
        car_.setInputs({rollingTheWrongWay ? 0.0f : 1.0f, 0.2f * std::sin(time * 0.7f),
                        rollingTheWrongWay ? 1.0f : 0.0f});
    }

private:
    CarController& car_;
    bool forward_ = true;
};

struct CarPark {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    CarController* car = nullptr;
    CarPark() {
        buildGround(*engine);
        buildObstacleField(*engine, kObstacles);
        car = &buildCar(*engine);
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    CarPark park;
    Shuttle shuttle(*park.car);
    float time = 0.0f;
    for (int i = 0; i < 50; ++i) park.engine->runFrame(kStep);  // settled and rolling
    for (auto _ : state) {
        shuttle.drive(time);
        park.engine->runFrame(kStep);
        time += static_cast<float>(kStep);
    }
    benchmark::DoNotOptimize(park.car->transform().position());
    state.counters["colliders"] = kObstacles + 2;
}
BENCHMARK(BM_PhysicsStep);

void BM_Drive60s(benchmark::State& state) {
    constexpr int kFrames = 3000;  // 60 s at one physics step per frame
    for (auto _ : state) {
        state.PauseTiming();
        CarPark park;
        Shuttle shuttle(*park.car);
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) {
            shuttle.drive(static_cast<float>(i * kStep));
            park.engine->runFrame(kStep);
        }
        benchmark::DoNotOptimize(park.car->transform().position());
        state.PauseTiming();
        park.engine.reset();
        state.ResumeTiming();
    }
    state.counters["game_s_per_cpu_s"] = benchmark::Counter(
        60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Drive60s)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace carpark
