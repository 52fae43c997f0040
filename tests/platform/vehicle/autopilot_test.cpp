// The autopilot drives the standard car along routes on flat ground: it stops on the last
// waypoint and stays there, reverses into a slot through the gear control, and the same drive
// twice gives the same trajectory bit for bit.
#include "vehicle/autopilot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "physics/physics_world.h"
#include "vehicle/car_builder.h"
#include "vehicle/car_controller.h"
#include "vehicle/gear_control.h"

namespace carpark {
namespace {

constexpr double kStep = 0.02;

struct Course {
    Course() {
        buildGround(engine);
        car = &buildCar(engine);
        for (int i = 0; i < 50; ++i) engine.runFrame(kStep);  // settles on its suspension
    }
    Autopilot& drive(Route route) {
        auto& autopilot = car->object().addComponent<Autopilot>();
        autopilot.setRoute(std::move(route));
        return autopilot;
    }
    // Runs until the autopilot has arrived or `seconds` have passed; the seconds it took.
    double runUntilArrived(const Autopilot& autopilot, double seconds) {
        const double start = engine.clock().gameTime;
        while (!autopilot.hasArrived() && engine.clock().gameTime - start < seconds) step();
        return engine.clock().gameTime - start;
    }
    void step() {
        engine.runFrame(kStep);
        trajectory.push_back(car->transform().position());
    }
    Vec3 position() const { return car->transform().position(); }

    Engine engine;
    CarController* car = nullptr;
    std::vector<Vec3> trajectory;
};

float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

TEST(Autopilot, StopsOnAPointAheadAndHoldsTheBrake) {
    Course course;
    Autopilot& autopilot = course.drive({{Vec3(0, 0, 20), Gear::drive, 6.0f}});
    const double took = course.runUntilArrived(autopilot, 20.0);
    ASSERT_TRUE(autopilot.hasArrived()) << "at " << course.position().z;
    EXPECT_LT(took, 10.0);
    EXPECT_LT(flatDistance(course.position(), Vec3(0, 0, 20)), 0.1f);
    for (int i = 0; i < 50; ++i) course.step();  // the body stops rocking on its springs
    const Vec3 resting = course.position();
    EXPECT_LT(flatDistance(resting, Vec3(0, 0, 20)), 0.05f);
    for (int i = 0; i < 100; ++i) course.step();
    EXPECT_LT(flatDistance(course.position(), resting), 0.002f);
    EXPECT_EQ(course.car->inputs().brake, 1.0f);
    EXPECT_EQ(course.car->gear, Gear::drive);
}

TEST(Autopilot, ReversesIntoASlotThroughTheGearControl) {
    Course course;
    auto& lever = course.engine.createObject("Gear").addComponent<DashboardGearControl>();
    std::vector<Gear> heard;
    lever.addListener([&](Gear g) { heard.push_back(g); });
    // Past the slot, then backwards on a quarter circle of 6 m into it.
    Route route{{Vec3(0, 0, 10.5f), Gear::drive, 4.0f}};
    for (float degrees : {30.0f, 60.0f, 90.0f}) {
        const float a = glm::radians(degrees);
        route.push_back(
            {Vec3(6 - 6 * std::cos(a), 0, 10.5f - 6 * std::sin(a)), Gear::reverse, 2.0f});
    }
    route.push_back({Vec3(12, 0, 4.5f), Gear::reverse, 1.5f});
    Autopilot& autopilot = course.drive(route);
    course.runUntilArrived(autopilot, 60.0);
    ASSERT_TRUE(autopilot.hasArrived())
        << "at " << course.position().x << ", " << course.position().z;
    EXPECT_LT(flatDistance(course.position(), Vec3(12, 0, 4.5f)), 0.1f);
    EXPECT_LT(course.car->transform().forward().x, -0.995f);  // straight in, nose out
    EXPECT_EQ(heard, std::vector<Gear>{Gear::reverse});
    EXPECT_EQ(course.car->gear, Gear::reverse);
}

TEST(Autopilot, TheSameDriveTwiceGivesTheSameTrajectoryBitForBit) {
    auto drive = [] {
        Course course;
        Autopilot& autopilot = course.drive(
            {{Vec3(-6, 0, 12), Gear::drive, 5.0f}, {Vec3(4, 0, 22), Gear::drive, 3.0f}});
        course.runUntilArrived(autopilot, 30.0);
        return course.trajectory;
    };
    const std::vector<Vec3> first = drive(), second = drive();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Vec3)), 0);
}

}  // namespace
}  // namespace carpark
