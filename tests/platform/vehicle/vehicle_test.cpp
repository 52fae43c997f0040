// The vehicle package: the car drives, reverses, brakes and steers within its limits on the
// ground without jitter, the same drive twice gives the same trajectory bit for bit, the driving
// camera follows, and the gear control and steering modes map as documented.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "log/log.h"
#include "physics/physics_world.h"
#include "vehicle/car_builder.h"
#include "vehicle/car_controller.h"
#include "vehicle/driving_camera.h"
#include "vehicle/gear_control.h"
#include "vehicle/steering.h"

namespace carpark {
namespace {

constexpr double kStep = 0.02;

// Rounds to the nearest step, so a quotient that lands just under a whole number does not lose a
// frame; 2.5 s gives 125 steps.
int steps(float seconds) {
    return static_cast<int>(std::lround(seconds / kStep));
}

// One drive and the bounds it must meet. The position bounds are compared with the displacement
// from where the car came to rest, so drift while settling does not count against them.
struct DriveCase {
    // Also becomes the suffix of the test's name, so it must be unique and hold just letters,
    // digits or underscores.
    const char* name;
    Gear gear;
    CarInputs inputs;
    float seconds;
    float zMin, zMax, xMin, xMax;  // where the car ends, from the origin, facing +Z
    float speedMin, speedMax;      // the highest |forward speed| on the way (m/s)
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// DriveCase; failures then show the case's name instead of its raw bytes.
void PrintTo(const DriveCase& c, std::ostream* os) {
    *os << c.name;
}

class Drive : public ::testing::TestWithParam<DriveCase> {};

TEST_P(Drive, EndsWhereExpectedWithinItsLimitsAndWithoutJitter) {
    const DriveCase& c = GetParam();
    Engine engine;
    buildGround(engine);
    CarController& car = buildCar(engine);
    SceneObject& cameraObject = engine.createObject("Camera");
    auto& camera = cameraObject.addComponent<DrivingCamera>();
    camera.setPlayerVehicle(&car);
    camera.snap();
    const Transform& t = car.transform();

    // Settles on its suspension, then rests still.
    for (int i = 0; i < steps(1.0f); ++i) engine.runFrame(kStep);
    // Half a second, 25 steps, is watched after the settling second: the height may vary by less
    // than 1 mm, which catches a suspension that keeps trembling.
    float low = t.position().y, high = low;
    for (int i = 0; i < steps(0.5f); ++i) {
        engine.runFrame(kStep);
        low = std::min(low, t.position().y);
        high = std::max(high, t.position().y);
    }
    EXPECT_LT(high - low, 1e-3f);
    EXPECT_NEAR(low, kCarRideHeight, 0.02f);
    const Vec3 start = t.position();

    car.setGear(c.gear);
    car.setInputs(c.inputs);
    // The extremes start out of reach so that the first step replaces them. The y of the up vector
    // is the cosine of the car's lean, so the 0.99 below allows about 8 degrees.
    float fastest = 0.0f, lowest = 1e9f, highest = -1e9f, leastUpright = 1.0f;
    for (int i = 0; i < steps(c.seconds); ++i) {
        engine.runFrame(kStep);
        // The absolute value lets reversing cases state positive speed bounds, and the peak is
        // kept because the final speed may be lower.
        fastest = std::max(fastest, std::abs(car.forwardSpeed()));
        lowest = std::min(lowest, t.position().y);
        highest = std::max(highest, t.position().y);
        leastUpright = std::min(leastUpright, t.up().y);
    }
    const Vec3 moved = t.position() - start;
    EXPECT_GE(moved.z, c.zMin);
    EXPECT_LE(moved.z, c.zMax);
    EXPECT_GE(moved.x, c.xMin);
    EXPECT_LE(moved.x, c.xMax);
    EXPECT_GE(fastest, c.speedMin);
    EXPECT_LE(fastest, c.speedMax);
    EXPECT_GT(leastUpright, 0.99f);      // no roll-over, no pitching
    EXPECT_LT(highest - lowest, 0.05f);  // the body rides level: no bouncing
    for (int w = 0; w < 4; ++w) EXPECT_TRUE(car.wheelGrounded(w)) << "wheel " << w;

    // The camera is behind the car, above it, looking at it.
    const Vec3 toCar = t.position() - cameraObject.transform().position();
    // Projected on the car's own heading, the car must be over 3 m ahead of the camera, which
    // holds whichever way it has turned. The last dot product, of two unit vectors, allows the
    // view to be about 25 degrees off the car.
    EXPECT_GT(glm::dot(toCar, t.forward()), 3.0f);
    EXPECT_GT(-toCar.y, 1.0f);
    EXPECT_GT(glm::dot(cameraObject.transform().forward(), glm::normalize(toCar)), 0.9f);
}

// The values are throttle, steering and brake, in that order; positive steering turns right,
// towards +X when facing +Z.
const CarInputs kFullThrottle{1.0f, 0.0f, 0.0f};

// The straight cases allow 5 cm sideways, which shows that nothing pulls the car to one side, and
// the two steering cases mirror each other's x range. Neutral and full brake both get full
// throttle, so staying within 5 cm shows that they overrule it.
INSTANTIATE_TEST_SUITE_P(
    Car, Drive,
    ::testing::Values(DriveCase{"Forward20mUnderConstantThrottle", Gear::drive, kFullThrottle, 4.0f,
                                20, 40, -0.05f, 0.05f, 12, 17},
                      DriveCase{"ForwardUpToTopSpeed", Gear::drive, kFullThrottle, 12.0f, 150, 220,
                                -0.05f, 0.05f, 19.5f, 20.05f},
                      DriveCase{"Reverses", Gear::reverse, kFullThrottle, 8.0f, -50, -35, -0.05f,
                                0.05f, 5.8f, 6.05f},
                      DriveCase{"NeutralStaysPut", Gear::neutral, kFullThrottle, 3.0f, -0.05f,
                                0.05f, -0.05f, 0.05f, 0, 0.05f},
                      DriveCase{"BrakeHoldsAgainstThrottle",
                                Gear::drive,
                                {1, 0, 1},
                                3.0f,
                                -0.05f,
                                0.05f,
                                -0.05f,
                                0.05f,
                                0,
                                0.05f},
                      DriveCase{"SteersRight", Gear::drive, {0.6f, 1, 0}, 2.5f, 1, 10, 2, 10, 4, 8},
                      DriveCase{
                          "SteersLeft", Gear::drive, {0.6f, -1, 0}, 2.5f, 1, 10, -10, -2, 4, 8}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

struct SurfaceDrive {
    float metres;   // driven in 3 s of full throttle from rest
    float heading;  // degrees turned in 1.5 s at full lock, from 12 m/s
};

// Builds a fresh world for one surface and measures acceleration first, then turning. The ground's
// values are set before the car is built, so it settles on the surface under test.
SurfaceDrive driveOn(float grip, float looseness) {
    Engine engine;
    auto* ground = buildGround(engine).component<GroundCollider>();
    ground->grip = grip;
    ground->looseness = looseness;
    CarController& car = buildCar(engine);
    for (int i = 0; i < steps(1.0f); ++i) engine.runFrame(kStep);
    const Vec3 start = car.transform().position();
    car.setInputs({1, 0, 0});
    for (int i = 0; i < steps(3.0f); ++i) engine.runFrame(kStep);
    // The distance is taken before the run up to 12 m/s, which lets the turn begin at the same
    // speed on each surface. That loop has no time limit, so the grip and looseness passed in must
    // let the car reach 12 m/s.
    SurfaceDrive d{distance(start, car.transform().position()), 0.0f};
    while (car.forwardSpeed() < 12.0f) engine.runFrame(kStep);
    const Vec3 f = car.transform().forward();
    car.setInputs({0.3f, 1, 0});
    for (int i = 0; i < steps(1.5f); ++i) engine.runFrame(kStep);
    const Vec3 g = car.transform().forward();
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN,
    // hence the clamp. The angle has no sign and stops at 180 degrees: a turn of 200 would read as
    // 160.
    d.heading = glm::degrees(std::acos(std::clamp(glm::dot(f, g), -1.0f, 1.0f)));
    return d;
}

TEST(GroundSurface, LooseGroundHoldsTheCarBackAndLowGripWidensItsTurns) {
    const SurfaceDrive asphalt = driveOn(1.0f, 0.0f);
    // Sand changes both values, while snow changes grip alone, so the snow checks show that grip
    // acts on turning far more than on acceleration. If asphalt gave 20 m and 50 degrees, sand
    // would have to stay under 18 m, and snow within 17 to 23 m and under 40 degrees.
    const SurfaceDrive sand = driveOn(0.8f, 0.05f);
    const SurfaceDrive snow = driveOn(0.5f, 0.0f);
    EXPECT_GT(asphalt.metres, 12.0f);
    EXPECT_LT(sand.metres, 0.9f * asphalt.metres);
    EXPECT_NEAR(snow.metres, asphalt.metres, 0.15f * asphalt.metres);
    EXPECT_GT(asphalt.heading, 45.0f);
    EXPECT_LT(snow.heading, 0.8f * asphalt.heading);
}

// A scripted drive with weaving, braking, reversing and a crash into a wall, recording the pose
// after every physics step.
std::vector<float> scriptedDrive() {
    Engine engine;
    buildGround(engine);
    buildObstacleField(engine, 40);
    SceneObject& wall = engine.createObject("Wall");
    wall.transform().setPosition(Vec3(0, 1, 45));
    wall.addComponent<BoxCollider>().size = Vec3(8, 2, 1);
    SceneObject& crate = engine.createObject("Crate");
    crate.transform().setPosition(Vec3(-1.3f, 0.5f, 24));
    crate.addComponent<BoxCollider>();
    crate.addComponent<Rigidbody>().mass = 50.0f;
    CarController& car = buildCar(engine);
    std::vector<float> trace;
    for (int i = 0; i < steps(9.0f); ++i) {
        const float time = static_cast<float>(i) * 0.02f;
        // Weaves with a period of about 3.1 s at up to 0.4 of full steering. The conditions below
        // replace this in order: braking after 6.5 s, then reversing with left steering after 7.5
        // s, so the later one has to come last.
        CarInputs in{1.0f, 0.4f * std::sin(time * 2.0f), 0.0f};
        if (time > 6.5f) in = {0.0f, 0.0f, 1.0f};
        if (time > 7.5f) {
            car.setGear(Gear::reverse);
            in = {0.8f, -0.5f, 0.0f};
        }
        car.setInputs(in);
        engine.runFrame(kStep);
        // Adds 14 floats a step: the car's position and rotation at offsets 0 to 6, the crate's at
        // 7 to 13. The trajectory test relies on this layout; 9 s make 450 steps and 6300 floats.
        for (const Transform* t : {&car.transform(), &crate.transform()}) {
            const Vec3 p = t->position();
            const Quat q = t->rotation();
            trace.insert(trace.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
    }
    return trace;
}

TEST(CarDeterminism, TwoIdenticalDrivesGiveBitIdenticalTrajectories) {
    const std::vector<float> first = scriptedDrive();
    const std::vector<float> second = scriptedDrive();
    // Must hold before the memcmp, which reads the first trace's byte count from both. Comparing
    // bytes is stricter than comparing floats: 0.0 and -0.0 would differ.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // The drive really went somewhere and moved the crate.
    const std::size_t last = first.size() - 14;
    // Offset 2 of the last step is the car's z; 7 and 9 are the crate's x and z, measured from its
    // start at (-1.3, 24). Without these checks, two drives in which nothing moved would pass as
    // identical.
    EXPECT_GT(std::abs(first[last + 2]), 10.0f);
    EXPECT_GT(std::abs(first[last + 7] + 1.3f) + std::abs(first[last + 9] - 24.0f), 1.0f);
}

// Counts the contacts its object is told of.
class Bumps : public Component {
public:
    std::vector<Contact> seen;
    void onContact(const Contact& c) override { seen.push_back(c); }
};

TEST(CarCrash, PushingOnAgainstAWallIsOneContactAtTheImpactSpeed) {
    Engine engine;
    buildGround(engine);
    SceneObject& wall = engine.createObject("Wall");
    wall.transform().setPosition(Vec3(0, 1, 30));
    wall.addComponent<BoxCollider>().size = Vec3(8, 2, 1);
    auto& wallBumps = wall.addComponent<Bumps>();
    CarController& car = buildCar(engine);
    auto& carBumps = car.object().addComponent<Bumps>();
    car.setInputs(kFullThrottle);
    float impactSpeed = 0.0f;
    for (int i = 0; i < steps(8.0f); ++i) {  // about 4 s into the wall, then 4 s pushing on
        // Overwritten before each step until a contact is seen, so it ends up as the speed just
        // before the step that hit the wall.
        if (carBumps.seen.empty()) impactSpeed = car.forwardSpeed();
        engine.runFrame(kStep);
    }
    // The throttle stays down after the impact, so a count of one shows that lasting contact is
    // not reported again on later steps.
    ASSERT_EQ(carBumps.seen.size(), 1u);
    ASSERT_EQ(wallBumps.seen.size(), 1u);
    EXPECT_EQ(carBumps.seen[0].otherObject, &wall);
    EXPECT_EQ(wallBumps.seen[0].otherObject, &car.object());
    // The normal the car is given points back along -Z, away from the wall and against its travel.
    EXPECT_NEAR(carBumps.seen[0].normal.z, -1.0f, 1e-3f);
    EXPECT_NEAR(carBumps.seen[0].relativeSpeed, impactSpeed, 0.5f);
    EXPECT_GT(impactSpeed, 10.0f);
    // The wall's near face is half its 1 m depth before its centre, at 29.5; the whole bound comes
    // to 27.45.
    EXPECT_LT(car.transform().position().z, 30.0f - 0.5f - 2.1f + 0.05f);  // stopped at the wall
}

TEST(GearControl, NotifiesEveryListenerOfEachChangeAndShiftsTheCar) {
    Engine engine;
    // The logger is reached without the engine and may hold earlier lines, which would upset the
    // error count below.
    logger().clear();
    buildGround(engine);
    CarController& car = buildCar(engine);
    auto& lever = engine.createObject("Dashboard").addComponent<DashboardGearControl>();
    lever.car = &car;
    std::vector<Gear> heard, alsoHeard;
    // Added first on purpose: the listeners after it must still hear each change, and its
    // exception must end up in the log as an error.
    lever.addListener([](Gear) { throw std::runtime_error("listener failed"); });
    lever.addListener([&](Gear g) { heard.push_back(g); });
    const int removed = lever.addListener([&](Gear g) { alsoHeard.push_back(g); });

    struct Move {
        Gear to;
        bool notifies;
    };
    // The lever starts in drive, so moving to the gear it is already in notifies nobody. Three of
    // the five moves count, giving neutral, reverse, drive; position and car gear are checked
    // after the silent moves too.
    const std::vector<Move> moves = {{Gear::drive, false},
                                     {Gear::neutral, true},
                                     {Gear::neutral, false},
                                     {Gear::reverse, true},
                                     {Gear::drive, true}};
    std::vector<Gear> expected;
    for (const auto& m : moves) {
        lever.moveTo(m.to);
        if (m.notifies) expected.push_back(m.to);
        EXPECT_EQ(lever.position, m.to);
        EXPECT_EQ(car.gear, m.to);
    }
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(alsoHeard, expected);
    // One error line per notification, three here, from the listener that throws.
    EXPECT_EQ(logger().errorLines().size(), expected.size());

    lever.removeListener(removed);
    // A real change from drive to neutral: the remaining listener hears it, while the removed one
    // stays at three entries.
    lever.Neutral();
    EXPECT_EQ(heard.back(), Gear::neutral);
    EXPECT_EQ(alsoHeard.size(), expected.size());
}

TEST(Steering, ModesAreNamedAndMapThePlayersControls) {
    Engine engine;  // the steering mode is the engine's
    EXPECT_EQ(steeringModeName(SteeringMode::wheel), "wheel");
    EXPECT_EQ(steeringModeName(SteeringMode::buttons), "buttons");
    EXPECT_EQ(steeringModeName(SteeringMode::tilt), "tilt");

    struct Row {
        SteeringMode mode;
        PlayerControls controls;
        CarInputs expected;
    };
    // Each set also carries input that the mode must ignore or limit. A wheel angle of 90 gives
    // half steering in wheel mode and nothing in buttons mode, a tilt of -60 is already full left,
    // and left and right held together cancel to 0.
    PlayerControls wheelHalfRight, buttonsLeftAndGas, tiltFarLeftAndBrake, confused;
    wheelHalfRight.wheelAngle = 90.0f;
    wheelHalfRight.left = true;  // buttons mean nothing to the wheel
    buttonsLeftAndGas.left = buttonsLeftAndGas.accelerate = true;
    buttonsLeftAndGas.wheelAngle = 90.0f;
    tiltFarLeftAndBrake.tilt = -60.0f;
    tiltFarLeftAndBrake.brake = true;
    confused.left = confused.right = true;
    const std::vector<Row> rows = {
        {SteeringMode::wheel, wheelHalfRight, {0.0f, 0.5f, 0.0f}},
        {SteeringMode::buttons, buttonsLeftAndGas, {1.0f, -1.0f, 0.0f}},
        {SteeringMode::tilt, tiltFarLeftAndBrake, {0.0f, -1.0f, 1.0f}},
        {SteeringMode::buttons, confused, {0.0f, 0.0f, 0.0f}},
    };
    for (const auto& row : rows) {
        setSteeringMode(row.mode);
        EXPECT_EQ(steeringMode(), row.mode);
        EXPECT_EQ(carInputsFor(row.controls), row.expected) << steeringModeName(row.mode);
    }
    setSteeringMode(SteeringMode::wheel);
}

}  // namespace
}  // namespace carpark
