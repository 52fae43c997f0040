/*
 * Exercises the car's sensor, the parking slots and the checkpoint chain by calling their contact
 * and trigger handlers by hand instead of steering shapes into each other. The scene first wires
 * the objects the level manager and the sensor refer to, and start() then brings the level up, so
 * wiring has to come before it. Some effects, such as the tries label, show as soon as a handler
 * returns, while panels, flashes and the parking bar need engine frames. Level flags and saved
 * progress are read back to see how the level ended.
 */
#include <gtest/gtest.h>

#include "level/level_objectives.h"
#include "level/player_colliders.h"
#include "level_scene_fixture.h"
#include "physics/collider.h"
#include "physics/rigidbody.h"
#include "props/motion.h"
#include "render/camera.h"
#include "render/renderer.h"
#include "vehicle/gear_control.h"

using namespace carpark;
using carpark::testing::LevelScene;

namespace {

// The level fixture with a sensing car, the hit and sensor cameras and a warning sign.
struct SensorScene : LevelScene {
    // The tries go into the shared tuner here because the level takes them over when it starts;
    // setting them after start() would come too late for the label.
    explicit SensorScene(int tries = 2) {
        GameTunner* tuner = GameTunner::Instance.get();
        if (tuner) tuner->tries = tries;
        car = gm->playerCars[0].get();
        car->setTag("Player");
        car->addComponent<Rigidbody>();
        car->addComponent<BoxCollider>();
        sensor = &car->addComponent<Player_Colliders>();
        gm->totalHitTaxt = &engine.createObject("Hits", &gm->object()).addComponent<Text>();
        gm->HitCam = &cameraHolder("HitCam");
        gm->SensorCam = &cameraHolder("SensorCam");
        // The sign is a switched-off pattern under the manager's object. A hazard puts a copy of
        // it at the root of the scene, which is how signCopies() tells the two apart.
        auto& sign = engine.createObject("Warning", &gm->object());
        sign.setSwitchedOn(false);
        gm->WarningSign = &sign;
        gm->yOffSet = 2.0f;
    }
    SceneObject& cameraHolder(const char* name) {
        auto& holder = engine.createObject(name, &gm->object());
        engine.createObject("Lens", &holder).addComponent<Camera>();
        holder.setSwitchedOn(false);
        return holder;
    }
    // Each obstacle gets a material of its own, so a flash that recolours one leaves the others
    // alone.
    SceneObject& obstacle(const char* tag, Vec3 at = Vec3(0, 0, 10)) {
        auto& o = engine.createObject(tag);
        o.setTag(tag);
        o.transform().setPosition(at);
        o.addComponent<Renderer>().materials.push_back(std::make_shared<Material>());
        o.addComponent<BoxCollider>();
        return o;
    }
    // Fills in only the other object; points and forces of a real collision are left at their
    // defaults.
    void touch(SceneObject& other) {
        Contact contact;
        contact.otherObject = &other;
        sensor->onContact(contact);
    }
    std::string hitsLabel() { return gm->totalHitTaxt.get()->text; }
    // Looks at root objects only, so the pattern sign is not counted. Copies already marked for
    // destruction are left out, although they may still be listed until the engine removes them.
    std::size_t signCopies() {
        std::size_t n = 0;
        for (const auto& r : engine.roots()) n += r->name() == "Warning" && !r->isDestroyPending();
        return n;
    }

    SceneObject* car = nullptr;
    Player_Colliders* sensor = nullptr;
};

TEST(Player_Colliders, TriesCountDownThenTheNextHazardFailsTheLevel) {
    struct Case {
        int tries;
        std::vector<std::string> labels;  // after each contact that did not fail
    };
    // Two tries survive two contacts, showing 1 and then 0, and the third contact fails the level.
    // With zero tries there is nothing to use up and the first contact fails it.
    const Case cases[] = {{2, {"1", "0"}}, {0, {}}};
    for (const auto& c : cases) {
        SensorScene scene(c.tries);
        scene.start();
        EXPECT_EQ(scene.hitsLabel(), std::to_string(c.tries));
        auto& barrier = scene.obstacle("Barrier");
        for (const auto& label : c.labels) {
            // The same barrier is touched again with no frame in between, and each contact still
            // costs a try.
            scene.touch(barrier);
            EXPECT_EQ(scene.hitsLabel(), label);
            EXPECT_FALSE(GameManager::levelFail);
        }
        scene.touch(barrier);
        EXPECT_TRUE(GameManager::levelFail) << c.tries;
        EXPECT_TRUE(scene.car->component<Rigidbody>()->isKinematic);
        // The fail flag is set within the contact, but the panel appears only after a short wait.
        scene.seconds(0.2);
        EXPECT_TRUE(scene.panels().failPanel.get()->switchedOn());
    }
}

TEST(Player_Colliders, OnlyHazardAndFinishTagsAct) {
    struct Case {
        const char* tag;
        bool byContact;
        bool hazard, completes;
    };
    // The way of touching matters as much as the tag. "Barrier" costs nothing when met as a
    // trigger, though a contact with it is a hazard, while "Finish" completes by contact and
    // "Complete" by trigger.
    const Case cases[] = {
        {"Flame", true, false, false},    {"probe", true, true, false},
        {"Fuck", true, true, false},      {"Finish", true, false, true},
        {"Complete", false, false, true}, {"Barrier", false, false, false},
        {"Untagged", true, false, false},
    };
    for (const auto& c : cases) {
        SensorScene scene;
        scene.start();
        auto& other = scene.obstacle(c.tag);
        if (c.byContact)
            scene.touch(other);
        else
            scene.sensor->onTriggerBegan(*other.component<BoxCollider>());
        EXPECT_EQ(scene.hitsLabel(), c.hazard ? "1" : "2") << c.tag;
        EXPECT_EQ(scene.signCopies(), c.hazard ? 1u : 0u) << c.tag;
        // Completion also shows its panel after a delay, so the cases expecting no panel must wait
        // just as long to mean anything.
        scene.seconds(2.1);
        EXPECT_EQ(scene.panels().completePanel.get()->switchedOn(), c.completes) << c.tag;
    }
}

TEST(Player_Colliders, TwoHazardsHalfASecondApartFlashSeparately) {
    SensorScene scene;
    scene.start();
    auto& first = scene.obstacle("Barrier", Vec3(3, 0, 10));
    auto& second = scene.obstacle("probe", Vec3(-3, 0, 10));
    // Blue marks the obstacle's own colour, so the check after the flash can tell a restored
    // colour from a default one.
    first.component<Renderer>()->materials[0]->color = Color(0, 0, 1, 1);
    scene.touch(first);
    scene.seconds(0.5);
    scene.touch(second);
    EXPECT_EQ(scene.signCopies(), 2u);
    EXPECT_TRUE(scene.gm->HitCam.get()->switchedOn());
    // At 3.25 s the first flash is over, while the second, begun at 0.5 s, is 2.75 s old. Its sign
    // is still there, but the camera is already off: the first flash to end switches it off for
    // both.
    scene.seconds(2.75);  // the first flash has ended, the second is still going
    EXPECT_FALSE(scene.gm->HitCam.get()->switchedOn());
    EXPECT_EQ(scene.signCopies(), 1u);
    EXPECT_EQ(first.component<Renderer>()->material()->color, Color(0, 0, 1, 1));
    scene.seconds(0.6);
    EXPECT_EQ(scene.signCopies(), 0u);
}

TEST(Player_Colliders, NearestSolidColliderWins) {
    SensorScene scene;
    auto at = [&](Vec3 p, bool trigger) -> Collider* {
        auto& o = scene.engine.createObject("Thing");
        o.transform().setPosition(p);
        auto& c = o.addComponent<BoxCollider>();
        c.isTrigger = trigger;
        return &c;
    };
    Collider* farSolid = at({0, 0, 9}, false);
    Collider* nearTrigger = at({0, 0, 2}, true);
    Collider* nearSolid = at({0, 0, 4}, false);
    Collider* tie = at({0, 0, -4}, false);
    // Two solid colliders are 4 units away and the one listed first wins. The trigger at 2 units
    // is nearer but gives way to any solid one.
    EXPECT_EQ(
        Player_Colliders::ReturnNearestCollider({farSolid, nearTrigger, nearSolid, tie}, Vec3(0)),
        nearSolid);
    EXPECT_EQ(Player_Colliders::ReturnNearestCollider({nearTrigger, farSolid}, Vec3(0)), farSolid);
    // With triggers only, the first in the list is returned even though the other is nearer, at 1
    // unit against 2.
    Collider* otherTrigger = at({0, 0, 1}, true);
    EXPECT_EQ(Player_Colliders::ReturnNearestCollider({nearTrigger, otherTrigger}, Vec3(0)),
              nearTrigger);
}

TEST(Player_Colliders, TimeOnTurntablesAddsUpAcrossThem) {
    SensorScene scene;
    scene.start();
    auto& first = scene.obstacle("Untagged");
    auto& firstTable = first.addComponent<roulette_Parent>();
    auto& second = scene.obstacle("Untagged");
    auto& secondTable = second.addComponent<roulette_Parent>();
    // 75 steps are too few to start the first table, yet 30 more start the second. That works only
    // if the count belongs to the sensor and carries over from table to table.
    for (int step = 0; step < 75; ++step)
        scene.sensor->onTriggerOngoing(*first.component<BoxCollider>());
    for (int step = 0; step < 30; ++step)
        scene.sensor->onTriggerOngoing(*second.component<BoxCollider>());
    EXPECT_FALSE(firstTable.startRotation);
    EXPECT_TRUE(secondTable.startRotation);
}

float fill(ParkingDetector& d) {
    return d.parkingSlider.get()->component<Image>()->fill();
}
bool barShown(ParkingDetector& d) {
    return d.parkingSlider.get()->switchedOn();
}

TEST(Player_Colliders, ReverseGearShowsTheRearView) {
    SensorScene scene;
    // The test never hands this control to the sensor; it only has to exist before the level
    // starts.
    auto& gear = scene.engine.createObject("Gear").addComponent<DashboardGearControl>();
    auto& rearCam = scene.engine.createObject("RearCam");
    auto& display = scene.engine.createObject("RearDisplay");
    scene.sensor->rearViewCam = &rearCam;
    scene.gm->rearViewImage.push_back(&display);
    rearCam.setSwitchedOn(false);
    display.setSwitchedOn(false);
    scene.start();
    gear.Reverse();
    EXPECT_TRUE(rearCam.switchedOn() && display.switchedOn() && scene.sensor->isReversing);
    gear.Neutral();
    EXPECT_FALSE(rearCam.switchedOn() || display.switchedOn() || scene.sensor->isReversing);
}

// Parking slots and the checkpoint chain.
struct ObjectiveScene : SensorScene {
    // Gives the detector its own bar, empty and switched off, as a child of the slot. The detector
    // must be pointed at the bar before the car enters.
    ParkingDetector& slot(const char* name) {
        auto& o = engine.createObject(name);
        auto& detector = o.addComponent<ParkingDetector>();
        auto& bar = engine.createObject("Bar", &o);
        bar.addComponent<Image>().setFill(0.0f);
        bar.setSwitchedOn(false);
        detector.parkingSlider = &bar;
        return detector;
    }
    // Counts frames rather than seconds, because the parking bar grows by a fixed share per frame.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(1.0 / 60);
    }
    Collider& carCollider() { return *car->component<BoxCollider>(); }
};

TEST(ParkingDetector, BarFillsIn125FramesAndCompletesOnce) {
    ObjectiveScene scene;
    scene.start();
    auto& a = scene.slot("A");
    auto& b = scene.slot("B");
    a.onTriggerBegan(scene.carCollider());
    // The bar is still short of full after 124 frames and done at the 125th, so each frame adds
    // about 1/125 = 0.008. On completion it is hidden and emptied at once, and the panel follows
    // about two seconds later.
    scene.frames(124);
    EXPECT_TRUE(barShown(a));
    EXPECT_TRUE(barShown(b));  // the flag is shared by every slot
    EXPECT_LT(fill(a), 1.0f);
    scene.frames(1);
    EXPECT_FALSE(barShown(a));
    EXPECT_EQ(fill(a), 0.0f);
    EXPECT_EQ(saved::LevelPassed(1).get(Engine::current()), 2);
    scene.seconds(2.1);
    EXPECT_TRUE(scene.panels().completePanel.get()->switchedOn());
}

TEST(ParkingDetector, LeavingEarlyStartsAgainFromEmpty) {
    ObjectiveScene scene;
    scene.start();
    auto& a = scene.slot("A");
    a.onTriggerBegan(scene.carCollider());
    scene.frames(60);
    a.onTriggerEnded(scene.carCollider());
    EXPECT_FALSE(barShown(a));
    EXPECT_EQ(fill(a), 0.0f);
    EXPECT_FALSE(GameManager::levelComplete);
    a.onTriggerBegan(scene.carCollider());
    scene.frames(60);
    // Only the 60 frames since the second entry count. Had the first 60 been kept, the bar would
    // stand at twice this value.
    EXPECT_NEAR(fill(a), 60 * ParkingDetector::kFillPerFrame, 1e-4f);
}

TEST(ParkingDetector, AFailedLevelStopsTheBarUntilTimeIsBought) {
    ObjectiveScene scene;
    scene.start();
    auto& a = scene.slot("A");
    a.onTriggerBegan(scene.carCollider());
    scene.frames(10);
    scene.gm->TimerLevelFail();
    float before = fill(a);
    // 200 frames would be more than enough to finish the bar, so an unchanged fill shows that the
    // failed level holds it still.
    scene.frames(200);
    EXPECT_EQ(fill(a), before);
    EXPECT_EQ(saved::LevelPassed(1).get(Engine::current()), 0);
    // The car does not enter again: the bar goes on from where it stopped, and the saved value
    // changes from 0 to 2 once it is full.
    scene.gm->AddTime(20);
    scene.frames(200);
    EXPECT_EQ(saved::LevelPassed(1).get(Engine::current()), 2);
}

TEST(PlayerCheckPoints, ThreePointsInTurnAndOthersIgnored) {
    ObjectiveScene scene;
    auto& chain = scene.car->addComponent<PlayerCheckPoints>();
    // The points are not passed to the chain, so it has to find them itself; they are therefore
    // created and tagged before the level starts.
    auto& container = scene.engine.createObject("CheckPoints");
    std::vector<Collider*> points;
    for (int k = 0; k < 3; ++k) {
        auto& p = scene.engine.createObject("Point", &container);
        p.setTag("point");
        points.push_back(&p.addComponent<BoxCollider>());
    }
    scene.start();
    chain.LevelOn();
    chain.ResetCheckPoints();
    // Reads the switches afresh at each call, in the order the points were created, so the whole
    // chain is compared at once. At most one point is on at a time.
    auto shown = [&] {
        std::vector<bool> out;
        for (Collider* c : points) out.push_back(c->object().switchedOn());
        return out;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    // A trigger with another tag must not move the chain on, even while it waits for its first
    // point.
    auto& finish = scene.obstacle("Finish");
    chain.onTriggerBegan(*finish.component<BoxCollider>());
    EXPECT_EQ(chain.i, 0);
    chain.onTriggerBegan(*points[0]);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    chain.onTriggerBegan(*points[1]);
    chain.onTriggerBegan(*points[2]);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(chain.counter, 3.0f);
    chain.onTriggerBegan(*points[2]);  // beyond the chain: ignored
    EXPECT_EQ(chain.counter, 3.0f);
}

}  // namespace
