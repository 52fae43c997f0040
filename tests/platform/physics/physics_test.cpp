// The physics world: trigger and contact events, the overlap query, the kinematic switch,
// closest points and the collision matrix, on small scenes built in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "log/log.h"
#include "physics/physics_world.h"

namespace carpark {
namespace {

// Writes every event its object receives as "kind:other" into a shared list.
class Recorder : public Component {
public:
    std::vector<std::string>* log = nullptr;
    std::vector<Contact> contacts;
    void onTriggerBegan(Collider& other) override { note("enter", other); }
    void onTriggerOngoing(Collider& other) override { note("stay", other); }
    void onTriggerEnded(Collider& other) override { note("exit", other); }
    void onContact(const Contact& c) override {
        contacts.push_back(c);
        note("contact", *c.otherCollider);
    }

private:
    void note(const char* kind, Collider& other) {
        if (log) log->push_back(object().name() + " " + kind + ":" + other.object().name());
    }
};

class Thrower : public Component {
public:
    void onTriggerBegan(Collider&) override { throw std::runtime_error("handler failed"); }
};

// One object's events with consecutive repeats collapsed: "stay:b" ×5 becomes one "stay:b".
std::vector<std::string> seenBy(const std::string& name, const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
        if (!l.starts_with(name + " ")) continue;
        std::string event = l.substr(name.size() + 1);
        if (out.empty() || out.back() != event) out.push_back(event);
    }
    return out;
}

class PhysicsTest : public ::testing::Test {
protected:
    Engine engine;
    std::vector<std::string> events;

    void SetUp() override { logger().clear(); }

    template <class Shape = BoxCollider>
    Shape& solid(const std::string& name, Vec3 position, bool trigger = false, int layer = 0) {
        SceneObject& o = engine.createObject(name);
        o.setLayer(layer);
        o.transform().setPosition(position);
        auto& shape = o.addComponent<Shape>();
        shape.isTrigger = trigger;
        return shape;
    }
    Rigidbody& body(Collider& c, float mass = 1.0f) {
        auto& rb = c.object().addComponent<Rigidbody>();
        rb.mass = mass;
        return rb;
    }
    Recorder& record(Collider& c) {
        auto& r = c.object().addComponent<Recorder>();
        r.log = &events;
        return r;
    }
    void ground() { solid<GroundCollider>("Ground", Vec3(0.0f)); }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) engine.runFrame(0.02);
    }
};

TEST_F(PhysicsTest, TriggerEntersStaysAndExitsOnBothSidesAndSurvivesAFailingHandler) {
    auto& gate = solid("Gate", Vec3(0, 0, 0), true);
    gate.object().addComponent<Thrower>();
    record(gate);
    auto& mover = solid<SphereCollider>("Mover", Vec3(-4, 0, 0));
    record(mover);
    auto& rb = body(mover);
    rb.useGravity = false;
    rb.velocity = Vec3(5, 0, 0);
    run(2.0f);

    using Lines = std::vector<std::string>;
    EXPECT_EQ(seenBy("Gate", events), (Lines{"enter:Mover", "stay:Mover", "exit:Mover"}));
    EXPECT_EQ(seenBy("Mover", events), (Lines{"enter:Gate", "stay:Gate", "exit:Gate"}));
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "Gate enter:Mover");  // one step delivers both sides, in pair order
    EXPECT_EQ(events[1], "Mover enter:Gate");
    EXPECT_GT(std::count(events.begin(), events.end(), "Gate stay:Mover"), 15);
    ASSERT_EQ(logger().errorLines().size(), 1u);
    EXPECT_NE(logger().errorLines()[0].find("handler failed"), std::string::npos);
    EXPECT_NEAR(rb.velocity.x, 5.0f, 1e-4f);  // a trigger does not push

    // Hiding a body inside a trigger takes it out of the world; showing it brings it back.
    events.clear();
    rb.velocity = Vec3(0.0f);
    mover.transform().setPosition(Vec3(0.0f));
    run(0.1f);
    mover.object().setSwitchedOn(false);
    run(0.1f);
    mover.object().setSwitchedOn(true);
    run(0.1f);
    EXPECT_EQ(seenBy("Gate", events),
              (Lines{"enter:Mover", "stay:Mover", "exit:Mover", "enter:Mover", "stay:Mover"}));
    EXPECT_EQ(seenBy("Mover", events),
              (Lines{"enter:Gate", "stay:Gate", "enter:Gate", "stay:Gate"}));
}

struct DropCase {
    const char* name;
    enum { box, sphere, capsule } falling;
    bool ontoGround;  // else onto a static 4 m box whose top is at y = 0
    int layer;        // layer 7 does not collide with layer 0 in these scenes
    bool expectContact;
};

void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

class Drop : public PhysicsTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drop, ContactIsDeliveredOnceToBothSides) {
    const DropCase& c = GetParam();
    PhysicsWorld::of(engine).collisionMatrix().setCollides(7, 0, false);
    Collider& floor = c.ontoGround
                          ? static_cast<Collider&>(solid<GroundCollider>("Floor", Vec3(0.0f)))
                          : solid("Floor", Vec3(0, -2, 0));
    if (!c.ontoGround) static_cast<BoxCollider&>(floor).size = Vec3(4.0f);
    Recorder& floorLog = record(floor);
    const Vec3 start(0, 3, 0);
    Collider* falling = nullptr;
    if (c.falling == DropCase::box) falling = &solid("Falling", start, false, c.layer);
    if (c.falling == DropCase::sphere)
        falling = &solid<SphereCollider>("Falling", start, false, c.layer);
    if (c.falling == DropCase::capsule) {
        auto& cap = solid<CapsuleCollider>("Falling", start, false, c.layer);
        cap.axis = Axis::z;
        falling = &cap;
    }
    Recorder& fallingLog = record(*falling);
    Rigidbody& rb = body(*falling, 2.0f);
    run(3.0f);  // falls about 2.5 m, then rests for over two seconds

    if (!c.expectContact) {
        EXPECT_TRUE(events.empty());
        EXPECT_LT(rb.transform().position().y, -10.0f);
        return;
    }
    ASSERT_EQ(events, (std::vector<std::string>{"Floor contact:Falling", "Falling contact:Floor"}));
    const Contact& hit = fallingLog.contacts[0];
    EXPECT_EQ(hit.otherObject, &floor.object());
    EXPECT_EQ(hit.otherBody, nullptr);
    EXPECT_FALSE(hit.points.empty());
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);      // from the floor towards the falling body
    EXPECT_NEAR(hit.relativeSpeed, 7.0f, 0.6f);  // about sqrt(2 g 2.5)
    EXPECT_LT(hit.relativeVelocity.y, 0.0f);
    const Contact& felt = floorLog.contacts[0];
    EXPECT_EQ(felt.otherBody, &rb);
    EXPECT_NEAR(felt.normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(felt.relativeSpeed, hit.relativeSpeed);
    EXPECT_NEAR(rb.velocity.y, 0.0f, 0.05f);  // resting
    EXPECT_GT(rb.transform().position().y, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Drop,
    ::testing::Values(DropCase{"BoxOnGround", DropCase::box, true, 0, true},
                      DropCase{"SphereOnBox", DropCase::sphere, false, 0, true},
                      DropCase{"CapsuleOnGround", DropCase::capsule, true, 0, true},
                      DropCase{"MaskedLayerFallsThrough", DropCase::box, true, 7, false}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(PhysicsTest, OverlapBoxFindsSolidsAndTriggersOnTheMaskedLayers) {
    solid("Wall", Vec3(0, 0, 0));                               // layer 0, solid
    solid("Slot", Vec3(4, 0, 0), true, 3);                      // layer 3, trigger
    solid<SphereCollider>("Ball", Vec3(0, 0, 2.5f), false, 5);  // layer 5
    auto& car = solid("Car", Vec3(-4, 0, 0), false, 5);         // a body's collider
    body(car);
    PhysicsWorld& world = PhysicsWorld::of(engine);

    struct Row {
        Vec3 centre, halfSize;
        float yawDegrees;
        LayerMask mask;
        std::vector<std::string> expected;
    };
    const std::vector<Row> rows = {
        {{0, 0, 0}, {5, 1, 5}, 0, kAllLayers, {"Wall", "Slot", "Ball", "Car"}},
        {{0, 0, 0}, {5, 1, 5}, 0, ~layerBit(5), {"Wall", "Slot"}},
        {{0, 0, 0}, {5, 1, 5}, 0, layerBit(3), {"Slot"}},
        {{2, 0, 0}, {0.2f, 0.2f, 0.2f}, 0, kAllLayers, {}},                 // in a gap
        {{0, 0, 0}, {2.7f, 0.2f, 0.2f}, 0, kAllLayers, {"Wall"}},           // along x
        {{0, 0, 0}, {2.7f, 0.2f, 0.2f}, 90, kAllLayers, {"Wall", "Ball"}},  // turned along z
        {{0, 0, 20}, {1, 1, 1}, 0, kAllLayers, {}},
        // Beside the wall's face (x = 0.5): 2 cm short of it, and 2 cm into it, where only the
        // margins' rounding decides.
        {{0.72f, 0, 0}, {0.2f, 0.2f, 0.2f}, 0, kAllLayers, {}},
        {{0.68f, 0, 0}, {0.2f, 0.2f, 0.2f}, 0, kAllLayers, {"Wall"}},
        // Turned corner first towards it: 2 cm short, and 3 cm into it.
        {{0.803f, 0, 0}, {0.2f, 0.2f, 0.2f}, 45, kAllLayers, {}},
        {{0.753f, 0, 0}, {0.2f, 0.2f, 0.2f}, 45, kAllLayers, {"Wall"}},
    };
    for (const auto& row : rows) {
        std::vector<std::string> names;
        for (Collider* c : world.overlapBox(row.centre, row.halfSize,
                                            angleAxisDegrees(row.yawDegrees, {0, 1, 0}), row.mask))
            names.push_back(c->object().name());
        EXPECT_EQ(names, row.expected)
            << "box at " << row.centre.x << "," << row.centre.z << " yaw " << row.yawDegrees;
    }
}

// A static wall two levels down a hierarchy, already placed in the world, moved by game code
// in one of the ways a pose or shape can change: the overlap query and a ray (as the car's wheels
// cast them) must find it at its new place at once and no longer at its old one.
TEST_F(PhysicsTest, AStaticColliderMovedInAnyWayIsFoundAtItsNewPlace) {
    // Given the wall's grandparent, parent, the wall itself and an object elsewhere.
    using Move = void (*)(SceneObject&, SceneObject&, SceneObject&, SceneObject&);
    struct Case {
        const char* name;
        Move move;
        Vec3 now;
        Vec3 was{0.0f};  // a point of the wall before
    };
    const std::vector<Case> cases = {
        {"itself",
         [](SceneObject&, SceneObject&, SceneObject& wall, SceneObject&) {
             wall.transform().setPosition(Vec3(10, 0, 0));
         },
         {10, 0, 0}},
        {"its parent",
         [](SceneObject&, SceneObject& mid, SceneObject&, SceneObject&) {
             mid.transform().setLocalPosition(Vec3(10, 0, 10));
         },
         {10, 0, 0}},
        {"its grandparent turned",
         [](SceneObject& root, SceneObject&, SceneObject&, SceneObject&) {
             root.transform().setLocalEulerAngles(Vec3(0, 90, 0));
         },
         {10, 0, -10}},
        {"its grandparent scaled",
         [](SceneObject& root, SceneObject&, SceneObject&, SceneObject&) {
             root.transform().setLocalScale(Vec3(1, 1, 2));
         },
         {0, 0, 10}},
        {"re-parented",
         [](SceneObject&, SceneObject& mid, SceneObject&, SceneObject& away) {
             mid.setParent(&away, false);
         },
         {10, 0, 10}},
        {"its centre moved",
         [](SceneObject&, SceneObject&, SceneObject& wall, SceneObject&) {
             wall.component<BoxCollider>()->centre = Vec3(10, 0, 0);
         },
         {10, 0, 0}},
        {"shrunk",
         [](SceneObject&, SceneObject&, SceneObject& wall, SceneObject&) {
             wall.component<BoxCollider>()->size = Vec3(0.2f, 1, 0.2f);
         },
         {0, 0, 0},
         {0.45f, 0, 0}},
        {"moved while hidden",
         [](SceneObject&, SceneObject& mid, SceneObject& wall, SceneObject&) {
             wall.setSwitchedOn(false);
             mid.transform().translate(Vec3(10, 0, 0));
             wall.setSwitchedOn(true);
         },
         {10, 0, 0}},
    };
    const Vec3 probe(0.2f), down(0, -1, 0), above(0, 5, 0);
    for (const Case& c : cases) {
        Engine fresh;
        SceneObject& root = fresh.createObject("Root");
        SceneObject& mid = fresh.createObject("Mid", &root);
        SceneObject& wall = fresh.createObject("Wall", &mid);
        SceneObject& away = fresh.createObject("Away");
        away.transform().setPosition(Vec3(10, 0, 0));  // moved before the wall's own chain
        root.transform().setPosition(Vec3(0, 0, -10));
        mid.transform().setLocalPosition(Vec3(0, 0, 10));  // the wall is at the origin
        wall.addComponent<BoxCollider>();
        PhysicsWorld& world = PhysicsWorld::of(fresh);
        fresh.runFrame(0.02);
        ASSERT_EQ(world.overlapBox(c.was, probe, kIdentityRotation).size(), 1u) << c.name;

        c.move(root, mid, wall, away);
        EXPECT_TRUE(world.overlapBox(c.was, probe, kIdentityRotation).empty()) << c.name;
        EXPECT_EQ(world.overlapBox(c.now, probe, kIdentityRotation).size(), 1u) << c.name;
        EXPECT_FALSE(world.raycast(c.was + above, down, 10.0f)) << c.name;
        auto hit = world.raycast(c.now + above, down, 10.0f);
        ASSERT_TRUE(hit) << c.name;
        EXPECT_NEAR(hit->point.y, 0.5f, 0.01f) << c.name;  // the top, within Bullet's margin
    }
}

TEST_F(PhysicsTest, KinematicSwitchFreezesTheBodyWhereItIsAndReleasesIt) {
    auto& box = solid("Box", Vec3(0, 10, 0));
    Rigidbody& rb = body(box);
    run(0.5f);
    ASSERT_LT(rb.velocity.y, -4.0f);
    rb.setKinematic(true);
    const Vec3 frozen = box.transform().position();
    EXPECT_EQ(rb.velocity, Vec3(0.0f));
    run(1.0f);
    EXPECT_EQ(box.transform().position(), frozen);
    rb.setKinematic(false);
    run(0.5f);
    EXPECT_NEAR(box.transform().position().y, frozen.y - 0.5f * 9.81f * 0.25f, 0.1f);  // from rest
    EXPECT_FLOAT_EQ(box.transform().position().x, frozen.x);
}

TEST_F(PhysicsTest, ClosestPointOfEachShape) {
    auto& box = solid("Box", Vec3(0, 0, 0));
    box.size = Vec3(2, 2, 4);
    box.transform().setRotation(angleAxisDegrees(90, {0, 1, 0}));  // long side along x now
    auto& ball = solid<SphereCollider>("Ball", Vec3(10, 0, 0));
    ball.radius = 1.0f;
    ball.transform().setLocalScale(Vec3(2.0f));  // radius 2 in the world
    auto& pill = solid<CapsuleCollider>("Pill", Vec3(0, 0, 10));
    pill.axis = Axis::x;
    pill.height = 4.0f;  // cap centres at x = ±1.5, radius 0.5
    auto& ground = solid<GroundCollider>("Ground", Vec3(0, -5, 0));

    struct Row {
        Collider* collider;
        Vec3 from, expected;
    };
    const std::vector<Row> rows = {
        {&box, {5, 0, 0}, {2, 0, 0}},       {&box, {5, 3, 5}, {2, 1, 1}},
        {&box, {0.5f, 0, 0}, {0.5f, 0, 0}},  // inside
        {&ball, {10, 0, 5}, {10, 0, 2}},    {&ball, {10, 1, 0}, {10, 1, 0}},
        {&pill, {5, 0, 10}, {2, 0, 10}},    {&pill, {0, 3, 10}, {0, 0.5f, 10}},
        {&ground, {3, 2, 4}, {3, -5, 4}},   {&ground, {3, -7, 4}, {3, -7, 4}},
    };
    for (const auto& row : rows) {
        Vec3 p = row.collider->closestPoint(row.from);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], row.expected[i], 1e-4f)
                << row.collider->object().name() << " axis " << i;
    }
}

}  // namespace
}  // namespace carpark
