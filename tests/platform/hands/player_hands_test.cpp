// The player's hands drive the engine's car through the player's car-input source whatever
// front end calls them: keys become the car's inputs (told to a listener only when they change
// what the car reads), an autopilot driving the car keeps it, a scenario's inputs hold until the
// hands feed again, and the gear key shifts between drive and reverse once a press.
#include "hands/player_hands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "vehicle/autopilot.h"
#include "vehicle/car_builder.h"
#include "vehicle/car_controller.h"

namespace carpark {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// What the hands told, in order.
struct Heard : ControlsListener {
    void pressed(SceneObject&, Vec2, Vec2) override { said.push_back("pressed"); }
    void dragged(SceneObject&, Vec2, Vec2) override { said.push_back("dragged"); }
    void released(SceneObject&, bool, Vec2, Vec2) override { said.push_back("released"); }
    void keyPressed(const std::string& key) override { said.push_back("key " + key); }
    void shifted(Gear gear) override { said.push_back("gear " + std::string(gearName(gear))); }
    void drove(const CarInputs& in) override {
        said.push_back("drive " + std::to_string(in.throttle) + " " + std::to_string(in.brake));
    }
    void resized(int, int) override { said.push_back("resized"); }
    std::vector<std::string> said;
};

struct Hands : ::testing::Test {
    Hands() {
        buildGround(engine);
        car = &buildCar(engine);
        hands.listen(&heard);
    }
    void press(HandKey key, bool down = true) { hands.key(engine, key, "", down); }

    Engine engine;
    CarController* car = nullptr;
    PlayerHands hands;
    Heard heard;
};

TEST_F(Hands, KeysBecomeTheCarsInputsToldOnlyWhenTheyChange) {
    press(HandKey::throttle);
    hands.drive(engine, kFrame);
    EXPECT_EQ(car->inputs().throttle, 1.0f);
    hands.drive(engine, kFrame);
    engine.runFrame(kFrame);
    EXPECT_EQ(car->inputs().throttle, 1.0f) << "the car reads the source through its steps";
    press(HandKey::throttle, false);
    press(HandKey::brake);
    hands.drive(engine, kFrame);
    EXPECT_EQ(car->inputs().brake, 1.0f);
    EXPECT_EQ(car->inputs().throttle, 0.0f);
    EXPECT_EQ(heard.said,
              (std::vector<std::string>{"drive 1.000000 0.000000", "drive 0.000000 1.000000"}));
}

TEST_F(Hands, AScenariosInputsHoldUntilTheHandsFeedAgain) {
    press(HandKey::throttle);
    hands.drive(engine, kFrame);
    car->setInputs({.brake = 1.0f});
    engine.runFrame(kFrame);
    EXPECT_EQ(car->inputs().brake, 1.0f);
    hands.drive(engine, kFrame);
    EXPECT_EQ(car->inputs().throttle, 1.0f);
    EXPECT_EQ(heard.said.size(), 2u) << "told again: a replay's car held the other inputs";
}

TEST_F(Hands, AnAutopilotDrivingTheCarKeepsIt) {
    auto& pilot = car->object().addComponent<Autopilot>();
    pilot.setRoute({{Vec3(0, 0, 20), Gear::drive, 6.0f}});
    engine.runFrame(kFrame);
    const CarInputs piloted = car->inputs();
    press(HandKey::brake);
    hands.drive(engine, kFrame);
    EXPECT_EQ(car->inputs(), piloted);
    EXPECT_TRUE(heard.said.empty());

    pilot.setEnabled(false);
    hands.drive(engine, kFrame);
    EXPECT_EQ(car->inputs().brake, 1.0f) << "the player's again once the autopilot lets go";
}

TEST_F(Hands, TheGearKeyShiftsBetweenDriveAndReverseOnceAPress) {
    press(HandKey::gear);
    EXPECT_EQ(car->gear, Gear::reverse);
    hands.key(engine, HandKey::gear, "G", true, true);  // held: the system repeats it
    press(HandKey::gear, false);
    EXPECT_EQ(car->gear, Gear::reverse);
    press(HandKey::gear);
    EXPECT_EQ(car->gear, Gear::drive);
    EXPECT_EQ(heard.said, (std::vector<std::string>{"gear reverse", "gear drive"}));
}

TEST(HandsWithoutACar, FeedNothingAndShiftNothing) {
    Engine engine;
    PlayerHands hands;
    Heard heard;
    hands.listen(&heard);
    hands.key(engine, HandKey::throttle, "", true);
    hands.key(engine, HandKey::gear, "G", true);
    hands.drive(engine, kFrame);
    EXPECT_TRUE(hands.controls().accelerate);
    EXPECT_TRUE(heard.said.empty());
}

}  // namespace
}  // namespace carpark
