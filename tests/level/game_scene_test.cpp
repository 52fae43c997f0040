// The shipped Game scene with all its levels: every level is built whole and fair, and a level of
// every mode boots into its countdown and fly-over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "level/checkpoint_mark.h"
#include "level/finish_pointt.h"
#include "level/game_manager.h"
#include "level/level_objectives.h"
#include "level/level_set.h"
#include "level/mode_levels.h"
#include "level/player_colliders.h"
#include "level/saved_keys.h"
#include "level/ui_animator_game.h"
#include "log/log.h"
#include "physics/collider.h"
#include "render/renderer.h"
#include "scene/headless_run.h"
#include "support/game_scenes.h"
#include "ui/graphics.h"

using namespace carpark;

namespace {

// Taken from the source folder set at build time, so the level files are found from whatever
// directory the tests run in.
const std::filesystem::path kScenes = std::filesystem::path(CARPARK_SOURCE_DIR) / "scenes";
// Levels in modes 1 to 5, indexed from 0. The scene, the manager and the menu's count must all
// agree with these.
constexpr int kLevelCounts[] = {30, 20, 20, 8, 8};

// The gameplay scene booted alone, without the start scene's tuner.
struct GameRun {
    // The members below are built before this body runs, so the engine already exists when the
    // level is saved. Mode and level must be saved before the load, because the scene picks its
    // level from them as it starts. Clearing the log keeps errors of earlier tests out of this
    // run.
    GameRun(int mode, int level) {
        logger().clear();
        saved::Mode.set(Engine::current(), mode);
        saved::Level.set(Engine::current(), level);
        loader.loadNow(loader.indexOf("Game"));
    }
    void seconds(double s) {
        // The frame count is cut to a whole number: 0.02 s gives 1 frame, 0.1 s gives 6 and 5 s
        // gives 300.
        for (int i = 0; i < static_cast<int>(s * 60); ++i) engine.runFrame(1.0 / 60);
    }
    // Valid once the Game scene is loaded, which the constructor sees to.
    GameManager& manager() { return *GameManager::Instance.get(); }

    // Must stay the first member: the two references below are taken from it, and members are
    // built in the order they are declared.
    HeadlessRun run{gameScenes(), {}};
    Engine& engine = run.engine();
    SceneLoader& loader = run.loader();
};

// A box on the ground plane: centre and half-size in x and z, turned by `yaw` degrees.
struct Footprint {
    Vec2 centre, half;
    float yaw = 0.0f;
};

// Seen from above: the result's y is the world's z.
Vec2 flat(Vec3 v) {
    return {v.x, v.z};
}

// Separating axes of two boxes on the ground plane.
bool overlap(const Footprint& a, const Footprint& b) {
    // The box's own x and z directions after the turn. At a yaw of 90 degrees its z axis points
    // along the world's +x, the same sense that firstTouch uses for the car.
    auto axes = [](const Footprint& f) {
        float r = glm::radians(f.yaw);
        return std::pair<Vec2, Vec2>{{std::cos(r), -std::sin(r)}, {std::sin(r), std::cos(r)}};
    };
    auto [ax, az] = axes(a);
    auto [bx, bz] = axes(b);
    Vec2 d = b.centre - a.centre;
    // Two rectangles are apart exactly when their shadows on one of these four directions are
    // apart, so a single gap settles it.
    for (Vec2 axis : {ax, az, bx, bz}) {
        // Half the length of the box's shadow on the axis.
        float ra =
            a.half.x * std::abs(glm::dot(ax, axis)) + a.half.y * std::abs(glm::dot(az, axis));
        float rb =
            b.half.x * std::abs(glm::dot(bx, axis)) + b.half.y * std::abs(glm::dot(bz, axis));
        // Two unturned boxes of half-size 1 with centres 2.5 apart along x are clear, since 2.5 >
        // 1 + 1. At exactly 2 they touch, and that counts as an overlap.
        if (std::abs(glm::dot(d, axis)) > ra + rb) return false;
    }
    return true;
}

// Collects the level's solid boxes on the hazard layer from among its direct children. Pieces
// listed in `removed` are left out, compared by identity and not by name.
std::vector<Footprint> hazardsOf(const SceneObject& level,
                                 const std::vector<Ref<SceneObject>>& removed) {
    std::vector<Footprint> hazards;
    for (SceneObject* piece : level.children()) {
        bool gone = std::any_of(removed.begin(), removed.end(),
                                [&](const auto& r) { return r.get() == piece; });
        auto* box = piece->component<BoxCollider>();
        // A trigger is an area to drive into, not an obstacle, so it can't block the route.
        if (gone || !box || box->isTrigger || piece->layer() != kHazardLayer) continue;
        hazards.push_back({flat(piece->transform().position()), flat(box->size) / 2.0f,
                           piece->transform().eulerAngles().y});
    }
    return hazards;
}

// Where the car's body would first touch a hazard if it drove the route's straight stretches
// exactly, turned along each one, with a margin on every side; empty when it never does. The
// swing into a slot alongside a kerb is no straight stretch, and an angled bay (a slot of one
// cell) leaves less room at the sides than the margin, so `lastToTheDrive` leaves the last
// stretch to the autopilot's drive (every level must pass it without a hazard contact).
std::string firstTouch(Vec3 start, const Route& route, const std::vector<Footprint>& hazards,
                       bool lastToTheDrive = false) {
    // Half the car's width and length, each with its margin: 1.2 to the sides and 2.2 to the front
    // and back.
    const Vec2 body(0.9f + 0.3f, 2.1f + 0.1f);
    Vec2 from = flat(start);
    // With `lastToTheDrive` a route of four waypoints has three stretches checked. The 1 is added
    // to i rather than taken from size(), which is unsigned and would wrap round on an empty
    // route.
    for (std::size_t i = 0; i + (lastToTheDrive ? 1 : 0) < route.size(); ++i) {
        Vec2 to = flat(route[i].position);
        Vec2 d = to - from;
        float length = glm::length(d);
        // A yaw of 0 looks along +z, so x comes first: a stretch straight along +x gives 90
        // degrees.
        float yaw = glm::degrees(std::atan2(d.x, d.y));
        for (float s = 0.0f; s <= length; s += 0.25f) {
            // When two waypoints coincide the length is 0. The loop then tests the one position,
            // and the check here avoids dividing 0 by 0.
            Footprint car{from + d * (length > 0 ? s / length : 0.0f), body, yaw};
            for (const auto& h : hazards)
                if (overlap(car, h))
                    return "on the way to waypoint " + std::to_string(i + 1) + ", near (" +
                           std::to_string(car.centre.x) + ", " + std::to_string(car.centre.y) + ")";
        }
        from = to;
    }
    return "";
}

// The mode's levels as its level file describes them.
const std::vector<LevelPlan>& plansOf(std::size_t mode) {
    // Each file is read once and kept for the whole run. Adding to a std::map leaves its other
    // entries in place, so references returned earlier stay valid.
    static std::map<std::size_t, std::vector<LevelPlan>> plans;
    if (!plans.count(mode)) {
        // `mode` counts from 0 while the file names count from 1.
        const std::string file = "levels/mode" + std::to_string(mode + 1) + ".txt";
        std::ifstream in(kScenes / file);
        std::stringstream text;
        text << in.rdbuf();
        plans[mode] = readLevelFile(text.str(), file);
    }
    return plans[mode];
}

}  // namespace

TEST(GameScene, EveryLevelIsBuiltWholeAndItsRouteKeepsClearOfHazards) {
    GameRun run(1, 1);
    // A single frame, enough for the scene to start and log what went wrong.
    run.seconds(0.02);
    EXPECT_EQ(logger().errorLines(), std::vector<std::string>{});
    GameManager& manager = run.manager();
    ASSERT_EQ(manager.modeData.size(), 5u);
    int levels = 0;
    for (std::size_t m = 0; m < manager.modeData.size(); ++m) {
        const ModeData& mode = manager.modeData[m];
        SceneObject* parent = mode.levelParent.get();
        ASSERT_TRUE(parent);
        ASSERT_EQ(parent->childCount(), static_cast<std::size_t>(kLevelCounts[m]))
            << "mode " << m + 1;
        const int modeNumber = static_cast<int>(m) + 1;
        EXPECT_EQ(manager.levelsInMode(modeNumber), kLevelCounts[m]);
        EXPECT_EQ(levelCountOf(modeNumber), kLevelCounts[m]);  // what the menu's level grid shows
        ASSERT_EQ(mode.levelData.size(), parent->childCount());
        // The first three modes share the plain scene; the fourth and fifth must bring
        // surroundings of their own.
        EXPECT_EQ(m >= 3, mode.environmenIfAny.get() != nullptr);
        auto* set = parent->component<LevelSet>();
        ASSERT_TRUE(set);
        for (std::size_t l = 0; l < parent->childCount(); ++l, ++levels) {
            SCOPED_TRACE("mode " + std::to_string(m + 1) + " level " + std::to_string(l + 1));
            SceneObject& level = *parent->childAt(l);
            EXPECT_EQ(level.name(), "Level" + std::to_string(l + 1));
            // Only the level played and the one with removable barriers are built; the others
            // are empty until they are chosen.
            EXPECT_EQ(level.childCount() > 0, m == 0 && (l == 0 || l == 20));
            // Builds the level's contents on demand, without which there would be nothing to check
            // in the levels not yet chosen.
            set->fill(l);
            set->fill(l);  // once only
            // Filling a level must not switch it on: level 1 of mode 1 stays the one in play.
            EXPECT_EQ(level.switchedOn(), m == 0 && l == 0);
            EXPECT_GT(mode.levelData[l].levelTime, 0);
            EXPECT_GT(mode.levelData[l].playerData.maxEngineTorque, 0);
            SceneObject* start = level.find(mode.startPointName);
            ASSERT_TRUE(start);

            auto* finish = level.componentInChildren<Finish_Pointt>(true);
            ASSERT_TRUE(finish);
            ASSERT_GE(finish->object().childCount(), 1u);
            // The finish's first child marks this view, so the order of its children matters.
            EXPECT_GT(finish->object().childAt(0)->transform().position().y,
                      5.0f);  // a view from above
            auto* slot = finish->object().component<ParkingDetector>();
            // The tag tells the two kinds of goal apart: one tagged "Finish" is reached by driving
            // in, and any other needs a detector that judges the parking.
            EXPECT_EQ(slot != nullptr, finish->object().tag() != "Finish");
            if (slot) {
                EXPECT_TRUE(slot->parkingSlider.get());
            }
            // The chain shows its points in the order of its container's children.
            if (SceneObject* points = level.child("CheckPoints")) {
                for (std::size_t k = 0; k < points->childCount(); ++k) {
                    EXPECT_EQ(points->childAt(k)->name(), "Point" + std::to_string(k + 1));
                    EXPECT_EQ(points->childAt(k)->tag(), "point");
                }
            }
            if (m == 2) {
                EXPECT_TRUE(level.child("CheckPoints"));
                EXPECT_TRUE(slot);
            }

            auto* course = level.component<LevelCourse>();
            ASSERT_TRUE(course);
            ASSERT_FALSE(course->route.empty());
            Vec2 goal = flat(finish->object().transform().position());
            // The route has to end at the goal itself, compared on the ground plane so that a
            // difference in height doesn't count.
            EXPECT_LT(glm::length(flat(course->route.back().position) - goal), 0.01f);
            // On this level the manager takes the removable barriers away, so the route is checked
            // without them. Elsewhere nothing is left out.
            bool level21 = m == 0 && l == 20;
            const Vec3 goalSize = plansOf(m)[l].goal().size;
            // True for a parking slot that is wider than it is long, or square. A goal of 6 by 3
            // (x by z) leaves its last stretch unchecked here, while one of 3 by 6 is checked to
            // the end.
            const bool lastToTheDrive =
                slot && (goalSize.x > goalSize.z || goalSize.x == goalSize.z);
            EXPECT_EQ(firstTouch(start->transform().position(), course->route,
                                 hazardsOf(level, level21 ? manager.level21_Objects
                                                          : std::vector<Ref<SceneObject>>{}),
                                 lastToTheDrive),
                      "");
        }
    }
    // 30 + 20 + 20 + 8 + 8, which shows that the loops really went through them all.
    EXPECT_EQ(levels, 86);
    // Modes run from 1 to 5, so the numbers just outside must give no levels rather than read past
    // the counts.
    EXPECT_EQ(levelCountOf(0), 0);
    EXPECT_EQ(levelCountOf(6), 0);
    ASSERT_EQ(manager.level21_Objects.size(), 2u);
    // The barriers must be direct children of level 21, where hazardsOf looks for the pieces to
    // leave out.
    for (const auto& removable : manager.level21_Objects)
        EXPECT_EQ(removable.get()->parent(), manager.modeData[0].levelParent.get()->childAt(20));
}

TEST(GameScene, ALevelOfEveryModeBootsIntoItsCountdownAndFlyOver) {
    // One level per mode, the last one of its mode in modes 3 and 5, where an index off by one
    // would show.
    const std::pair<int, int> levels[] = {{1, 7}, {2, 12}, {3, 20}, {4, 5}, {5, 8}};
    for (auto [mode, level] : levels) {
        SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(level));
        GameRun run(mode, level);
        GameManager& manager = run.manager();
        SceneObject& chosen =
            *manager.modeData[static_cast<std::size_t>(mode - 1)].levelParent.get()->childAt(
                static_cast<std::size_t>(level - 1));
        run.seconds(0.1);
        EXPECT_TRUE(chosen.activeInTree());
        // The sand mode's ground is loose and holds less, the snow mode's holds far less.
        const auto* ground = run.engine.findByPath("/Ground")->component<GroundCollider>();
        // Mode 5 holds half as well as the usual ground and mode 4 four fifths; mode 4 is also the
        // one with loose ground.
        EXPECT_FLOAT_EQ(ground->grip, mode == 5 ? 0.5f : mode == 4 ? 0.8f : 1.0f);
        EXPECT_EQ(ground->looseness > 0.02f, mode == 4);
        EXPECT_TRUE(manager.cutSceneCam.get()->switchedOn());
        // startTime is the time left and falls as the level runs. The countdown doesn't wait for
        // the fly-over: after five seconds it is down by the full five.
        float time = manager.startTime;
        run.seconds(5.0);
        EXPECT_FLOAT_EQ(manager.startTime, time - 5.0f);
        EXPECT_FALSE(manager.cutSceneCam.get()->switchedOn());
        EXPECT_FALSE(manager.blackPanel.get()->switchedOn());
        EXPECT_TRUE(UIAnimatorGame::Instance.get()->playPanel.get()->activeInTree());
        SceneObject* car = manager.playerCars[0].get();
        // With no input the car must still stand at its start, apart from settling a little on its
        // wheels.
        EXPECT_LT(distance(car->transform().position(),
                           chosen.child("StartPoint")->transform().position()),
                  0.1f);
        if (mode == 3) {
            auto* chain = car->component<PlayerCheckPoints>();
            ASSERT_GT(chain->TotalCheckPoints, 0);
            EXPECT_EQ(chain->CheckPoints[0].get()->name(), "Point1");
            EXPECT_TRUE(chain->CheckPoints[0].get()->switchedOn());
            // Points further along the chain wait switched off. In a chain of one the last point
            // is also the first, so there it may be on.
            EXPECT_FALSE(chain->CheckPoints.back().get()->switchedOn() &&
                         chain->TotalCheckPoints > 1);
        }
        if (level == 7) {
            EXPECT_EQ(UIAnimatorGame::Instance.get()
                          ->infoPanel.get()
                          ->child("Text")
                          ->component<Text>()
                          ->text,
                      "Reverse Your Car");
        }
        // Checked last, so that errors from the load and from the whole fly-over count.
        EXPECT_EQ(logger().errorLines(), std::vector<std::string>{});
    }
}

TEST(GameScene, AHazardContactShowsAWarningSignAboveTheObjectHit) {
    GameRun run(1, 3);
    run.seconds(0.1);
    GameManager& manager = run.manager();
    SceneObject* level = manager.modeData[0].levelParent.get()->childAt(2);
    SceneObject* barrier = nullptr;  // any hazard: the driving school's are cones
    // Ends with the last hazard among the children; which one it is doesn't matter.
    for (SceneObject* o : level->children())
        if (Player_Colliders::isHazard(o->tag())) barrier = o;
    ASSERT_TRUE(barrier);
    // The contact is made by hand and passed straight to the handler, so no drive into the object
    // is needed.
    Contact contact;
    contact.otherObject = barrier;
    Player_Colliders::Instance.get()->onContact(contact);
    // The sign shown is an object of its own among the scene's roots. The manager's WarningSign is
    // the pattern for it and must stay inactive, as the last check confirms.
    std::vector<SceneObject*> shown;
    for (const auto& root : run.engine.roots())
        if (root->name() == "WarningSign" && root->activeInTree()) shown.push_back(root.get());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_LT(distance(shown[0]->transform().position(),
                       barrier->transform().position() + Vec3(0, manager.yOffSet, 0)),
              0.01f);
    EXPECT_FALSE(manager.WarningSign.get()->activeInTree());
}

TEST(GameScene, CheckpointMarksShowTheOrderTheNextOneToPassAndThosePassed) {
    GameRun run(3, 1);
    run.seconds(0.1);
    SceneObject& level = *run.manager().modeData[2].levelParent.get()->childAt(0);
    auto* chain = run.manager().playerCars[0].get()->component<PlayerCheckPoints>();
    ASSERT_GE(chain->TotalCheckPoints, 2);
    // Finds the mark by its place in the chain, counted from 1. It throws because gtest's ASSERT
    // macros work only in functions returning void. A mark must be drawn but have no collider, so
    // that the car can't run into it.
    auto mark = [&](int order) -> const Material& {
        SceneObject* o = level.child("PointMark" + std::to_string(order));
        if (!o) throw std::runtime_error("no mark for checkpoint " + std::to_string(order));
        EXPECT_TRUE(o->activeInTree() && !o->component<Collider>());
        return *o->component<Renderer>()->material();
    };
    auto brightness = [](const Material& m) { return m.color.r + m.color.g + m.color.b; };
    // Kept as a number now, because the mark's material changes once the checkpoint before it is
    // passed.
    const float firstAhead = brightness(mark(2));
    EXPECT_GT(mark(1).getFloat("pulse"), 0.0f) << "the first to pass pulses";
    EXPECT_EQ(mark(2).getFloat("pulse"), 0.0f);
    EXPECT_NE(mark(1).color, mark(2).color) << "each place in the chain has its colour";

    SceneObject* point = chain->CheckPoints[0].get();
    // Passing the point is played by calling the chain's trigger handler directly. CheckPoints[0]
    // belongs to PointMark1.
    chain->onTriggerBegan(*point->component<Collider>());
    // Three frames, giving the marks time to take on their new state.
    run.seconds(0.05);
    EXPECT_EQ(mark(1).getFloat("pulse"), 0.0f);
    Material ahead;
    // Each place has its own colour, so the dimmed mark is measured against its own colour when
    // ahead and not against its neighbour's.
    ahead.color = CheckpointMark::colourOf(1, CheckpointMark::State::ahead);
    EXPECT_LT(brightness(mark(1)), 0.8f * brightness(ahead)) << "a passed checkpoint is dimmed";
    EXPECT_TRUE(level.child("PointMark1")->activeInTree()) << "and still drawn";
    EXPECT_GT(mark(2).getFloat("pulse"), 0.0f) << "the next one pulses";
    EXPECT_GT(brightness(mark(2)), firstAhead) << "and is brighter than when it lay ahead";
}
