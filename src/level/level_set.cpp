/*
 * Builds the levels of one mode in two stages. At creation LevelSet reads the level file, writes
 * time and torque into the manager's mode record and makes an empty, switched-off object per
 * level. Later, fill hands one level's plan to LevelBuilder, which turns the pieces into scene
 * objects with tags, materials and colliders. Plans, records and level objects share one index, so
 * they must stay in the same order. A finished level also carries a LevelCourse, which connects
 * the car when the level first runs.
 */
#include "level/level_set.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/type_registry.h"
#include "engine/engine.h"
#include "level/checkpoint_mark.h"
#include "level/finish_pointt.h"
#include "level/game_manager.h"
#include "level/ground_surface.h"
#include "level/level_objectives.h"
#include "level/player_colliders.h"
#include "level/route_arrows.h"
#include "level/scene_triggers.h"
#include "level/slot_glow.h"
#include "physics/collider.h"
#include "props/motion.h"
#include "render/particle_system.h"
#include "render/renderer.h"
#include "scene/scene_loader.h"
#include "vehicle/car_builder.h"
#include "vehicle/gear_control.h"

namespace carpark {

namespace {

constexpr float kSlotCore = 0.4f;       // m: parking counts while the car covers the slot's middle
constexpr float kViewBack = 10.0f;      // m behind the goal, seen from the start
constexpr float kViewHeight = 9.0f;     // m
constexpr float kFlameRadius = 0.4f;    // m
constexpr float kPostSide = 0.4f;       // m, a boom's or a sweeper's post
constexpr float kBoomPivot = 1.0f;      // m above the ground: the arm's hinge, just below the roofs
constexpr float kSweepHeight = 0.9f;    // m above the ground, a sweeper's arm
constexpr float kArmThickness = 0.25f;  // m
constexpr float kIceGrip = 0.25f;
constexpr float kSoftSandGrip = 0.7f;
constexpr float kSoftSandLooseness = 0.2f;
const Color kArrowPaint{0.96f, 0.93f, 0.78f, 1.0f};

struct Style {
    const char* name;
    const char* tag;
    int layer;
    float height;  // m
    bool trigger;
    Color color;
    const char* shape = "";  // the form it is drawn as (render/drawn_forms.h)
};

// The trigger flag separates volumes a car drives through from solid shapes. A kind the switch
// does not list gets the plain solid "Piece" style at the end, so a new PieceKind needs its own
// case here, and a place in isHazard if practice levels should untag it.
Style styleOf(PieceKind kind) {
    switch (kind) {
        case PieceKind::barrier:
            return {"Barrier", "Barrier", kHazardLayer, 1.2f, false, {0.85f, 0.2f, 0.15f, 1},
                    "stripes"};
        case PieceKind::gate:
            return {"Gate",   "Barrier", kHazardLayer, 1.2f, false, {0.95f, 0.6f, 0.1f, 1},
                    "stripes"};
        case PieceKind::cone:
            return {"Cone", "probe", kHazardLayer, 0.75f, false, {1, 0.45f, 0, 1}, "cone"};
        case PieceKind::parkedCar:
            return {"ParkedCar", "Barrier", kHazardLayer, 1.5f, false, {0.6f, 0.64f, 0.72f, 1},
                    "car"};
        case PieceKind::finish:
            return {"Finish", "Finish", kMarkerLayer, 3.0f, true, {1, 1, 1, 0.5f}, "finish"};
        case PieceKind::slot:
            return {"ParkingSlot", "Untagged", kMarkerLayer, 1.0f, true, {1, 0.85f, 0, 1}, "slot"};
        case PieceKind::checkpoint:
            return {"Point", "point", kMarkerLayer, 3.0f, true, {0.2f, 0.9f, 0.3f, 0.5f}, "gate"};
        case PieceKind::turntable:
            return {"Turntable", "Untagged", kMarkerLayer, 0.5f, true, {0.5f, 0.5f, 0.55f, 1},
                    "turntable"};
        case PieceKind::flame:
            return {"Flame", "Flame", 0, 1.6f, false, {1, 0.3f, 0, 1}, "flameJet"};
        case PieceKind::boom:
            return {"Boom",   "Barrier", kHazardLayer, 1.2f, false, {0.95f, 0.95f, 0.9f, 1},
                    "stripes"};
        case PieceKind::sweeper:
            return {"Sweeper", "Barrier", kHazardLayer, 1.2f, false, {0.95f, 0.8f, 0.1f, 1},
                    "stripes"};
        case PieceKind::ice:
            return {"Ice", "Untagged", kMarkerLayer, 0.6f, true, {0.75f, 0.9f, 1, 0.6f}, "ice"};
        case PieceKind::softSand:
            return {"SoftSand", "Untagged", kMarkerLayer, 0.6f, true, {0.9f, 0.75f, 0.45f, 0.6f},
                    "softSand"};
    }
    return {"Piece", "Untagged", 0, 1.0f, false, {1, 1, 1, 1}};
}

// Picks the kinds that lose their tag on a practice level. Flames are left out, so they keep the
// "Flame" tag there too.
bool isHazard(PieceKind kind) {
    return kind == PieceKind::barrier || kind == PieceKind::gate || kind == PieceKind::cone ||
           kind == PieceKind::parkedCar || kind == PieceKind::boom || kind == PieceKind::sweeper;
}

// Euler degrees that look from `from` towards `to`.
Vec3 lookAngles(Vec3 from, Vec3 to) {
    Vec3 d = glm::normalize(to - from);
    // Pitch is positive when looking down, hence the minus; yaw is 0 along +z. From (0, 9, 30) to
    // (0, 0, 10) the direction is about (0, -0.41, -0.91), giving a pitch of about 24 degrees and
    // a yaw of 180.
    return Vec3(glm::degrees(std::asin(-d.y)), glm::degrees(std::atan2(d.x, d.z)), 0.0f);
}

// The fly-over's first view: above and behind the goal as the start sees it, looking back over
// the course.
void addView(Engine& engine, SceneObject& goal, const LevelPlan& plan) {
    Vec3 away = plan.goal().centre - plan.start;
    away.y = 0.0f;
    // A goal within a centimetre of the start, seen from above, gives no usable direction, and
    // normalizing a zero vector would give NaN, so +z is used.
    away = glm::length(away) > 0.01f ? glm::normalize(away) : Vec3(0, 0, 1);
    Vec3 eye = plan.goal().centre + away * kViewBack + Vec3(0, kViewHeight, 0);
    SceneObject& view = engine.createObject("View", &goal, true);
    view.transform().setLocalPosition(eye - plan.goal().centre);
    view.transform().setLocalEulerAngles(lookAngles(eye, 0.5f * (plan.goal().centre + plan.start)));
}

// Turns one level's plan into objects under that level. Counters, materials and the checkpoint
// container start afresh for each builder, and the pointers it returns outlast it because the
// objects live in the scene.
class LevelBuilder {
public:
    LevelBuilder(Engine& engine, SceneObject& level, const LevelPlan& plan)
        : engine_(engine), level_(level), plan_(plan) {}

    // Returns the removable barriers, in map order.
    std::vector<SceneObject*> addPieces(SceneObject* slotBar) {
        std::vector<const Piece*> ordered;
        for (const auto& piece : plan_.pieces) ordered.push_back(&piece);
        // The other pieces keep map order; the checkpoints follow them in chain order, so the
        // chain's container lists point 1 first.
        auto chainPlace = [](const Piece* piece) {
            return piece->kind == PieceKind::checkpoint ? piece->number : 0;
        };
        // Other kinds have key 0 and a stable sort keeps equal keys in map order: cone, point 2,
        // barrier, point 1 becomes cone, barrier, point 1, point 2.
        std::stable_sort(ordered.begin(), ordered.end(), [&](const Piece* a, const Piece* b) {
            return chainPlace(a) < chainPlace(b);
        });
        std::vector<SceneObject*> gates;
        for (const Piece* piece : ordered) {
            SceneObject& o = add(*piece);
            if (piece->kind == PieceKind::gate) gates.push_back(&o);
            if (piece->kind == PieceKind::finish) addFinish(o);
            if (piece->kind == PieceKind::slot) addSlot(o, slotBar);
        }
        return gates;
    }

private:
    // The container is made at the first checkpoint, so a level without one has no "CheckPoints"
    // child. LevelCourse::onFirstRun tests for that child before it starts the chain.
    SceneObject& parentFor(PieceKind kind) {
        if (kind != PieceKind::checkpoint) return level_;
        if (!checkpoints_) checkpoints_ = &engine_.createObject("CheckPoints", &level_, true);
        return *checkpoints_;
    }

    // One material per kind serves all its pieces in the level. Changing it for one piece would
    // recolour the others.
    MaterialRef materialFor(PieceKind kind, const Style& style) {
        MaterialRef& material = materials_[kind];
        if (!material) {
            material = std::make_shared<Material>();
            material->name = style.name;
            material->color = style.color;
        }
        return material;
    }

    Renderer& addRenderer(SceneObject& o, const Piece& piece, const Style& style) {
        Renderer& renderer = o.addComponent<Renderer>();
        renderer.materials.push_back(materialFor(piece.kind, style));
        renderer.shape = style.shape;
        // These are drawn over the whole area given in the map. A slot's collider covers just its
        // core and a checkpoint's mark has no collider, so the drawn size is set separately.
        if (piece.kind == PieceKind::slot || piece.kind == PieceKind::finish ||
            piece.kind == PieceKind::checkpoint)
            renderer.shapeSize = Vec3(piece.size.x, style.height, piece.size.z);
        return renderer;
    }

    SceneObject& add(const Piece& piece) {
        const Style style = styleOf(piece.kind);
        // A checkpoint keeps its number from the map; other kinds count up from 1 in each level,
        // so the second cone is "Cone2".
        int n = piece.kind == PieceKind::checkpoint ? piece.number : ++counts_[piece.kind];
        SceneObject& o =
            engine_.createObject(style.name + std::to_string(n), &parentFor(piece.kind), true);
        // On a practice level a hazard loses its tag but keeps its layer and its solid collider,
        // so it still stands in the car's way.
        o.setTag(isHazard(piece.kind) && plan_.practice ? "Untagged" : style.tag);
        o.setLayer(style.layer);
        o.transform().setLocalPosition(
            piece.centre);  // the checkpoints' container sits at the level's origin
        if (piece.kind == PieceKind::checkpoint)
            addMark(o, piece, style);
        else
            addRenderer(o, piece, style);
        // The post stays unrotated, since a boom's yaw goes on its hinge. Going on to addShape
        // would put a second box over the whole piece.
        if (piece.kind == PieceKind::boom || piece.kind == PieceKind::sweeper) {
            addMovingArm(o, piece, style);
            return o;
        }
        o.transform().setLocalEulerAngles(Vec3(0, piece.yaw, 0));
        addShape(o, piece, style);
        return o;
    }

    // A checkpoint is drawn by a mark beside it, outside the chain's container, which stays
    // drawn while the chain has the checkpoint switched off.
    void addMark(SceneObject& point, const Piece& piece, const Style& style) {
        SceneObject& mark =
            engine_.createObject("PointMark" + std::to_string(piece.number), &level_, true);
        mark.setLayer(style.layer);
        mark.transform().setLocalPosition(piece.centre);
        mark.transform().setLocalEulerAngles(Vec3(0, piece.yaw, 0));
        Renderer& renderer = addRenderer(mark, piece, style);
        // The colour depends on the checkpoint's number, so it cannot go on the material the kind
        // shares. A new mark starts in the ahead state.
        renderer.ownMaterial().color =
            CheckpointMark::colourOf(piece.number, CheckpointMark::State::ahead);
        auto& glow = mark.addComponent<CheckpointMark>();
        glow.point = &point;
        glow.order = piece.number;
    }

    // A post with an arm on a hinge: a boom's swings up and down about the hinge across the
    // arm (AnimatioScript), a sweeper's turns round the post (WheelRotator about its own x axis,
    // laid upright). The arm is a hazard like the post; lifted above the cars it is harmless.
    void addMovingArm(SceneObject& post, const Piece& piece, const Style& style) {
        auto& box = post.addComponent<BoxCollider>();
        box.size = Vec3(kPostSide, style.height, kPostSide);
        box.centre = Vec3(0, style.height / 2, 0);
        SceneObject& hinge = engine_.createObject("Hinge", &post, true);
        SceneObject& arm = engine_.createObject("Arm", &hinge, true);
        // The post must be tagged before this runs, as add does; on a practice level the arm then
        // comes out untagged as well.
        arm.setTag(post.tag());
        arm.setLayer(post.layer());
        addRenderer(arm, piece, style);
        auto& bar = arm.addComponent<BoxCollider>();
        if (piece.kind == PieceKind::boom) {
            // The hinge's own x axis points away from the arm, so the swing's first turn lifts it.
            hinge.transform().setLocalPosition(Vec3(0, kBoomPivot, 0));
            // With yaw 0 the quarter turn points the hinge's -x axis along the level's +z. The arm
            // lies along -x with one end on the hinge, so a 4 m arm spans x from 0 to -4 and
            // reaches out in the direction of the piece's yaw.
            hinge.transform().setLocalEulerAngles(Vec3(0, piece.yaw + 90.0f, 0));
            hinge.addComponent<AnimatioScript>();
            bar.size = Vec3(piece.size.x, kArmThickness, kArmThickness);
            bar.centre = Vec3(-piece.size.x / 2, 0, 0);
        } else {
            hinge.transform().setLocalPosition(Vec3(0, kSweepHeight, 0));
            // The quarter turn about z stands the hinge's x axis upright and leaves z level, so
            // the bar along z sweeps a flat circle. Its length is kSweeperReach, not the piece's
            // size.
            hinge.transform().setLocalEulerAngles(Vec3(0, 0, 90));
            hinge.addComponent<WheelRotator>().speed = plan_.spin;
            bar.size = Vec3(kArmThickness, kArmThickness, kSweeperReach);
            bar.centre = Vec3(0, 0, kSweeperReach / 2);
        }
    }

    void addShape(SceneObject& o, const Piece& piece, const Style& style) {
        if (piece.kind == PieceKind::flame) {
            auto& capsule = o.addComponent<CapsuleCollider>();
            capsule.radius = kFlameRadius;
            capsule.height = style.height;
            capsule.centre = Vec3(0, style.height / 2, 0);
            SceneObject& fire = engine_.createObject("Fire", &o, true);
            fire.transform().setLocalPosition(Vec3(0, style.height, 0));
            fire.addComponent<ParticleSystem>().playOnShown = true;
            o.addComponent<Flame_Capsule_On_Off>().Flame_Particles = &fire;
            return;
        }
        Vec3 size(piece.size.x, style.height, piece.size.z);
        if (piece.kind == PieceKind::slot) size = Vec3(kSlotCore, style.height, kSlotCore);
        auto& box = o.addComponent<BoxCollider>();
        box.size = size;
        // A slot's core floats 0.3 m up: 1 m high, it spans 0.3 to 1.3 m. Other boxes start at the
        // piece's own height, as a barrier's from 0 to 1.2 m.
        box.centre = Vec3(0, piece.kind == PieceKind::slot ? 0.3f + size.y / 2 : size.y / 2, 0);
        box.isTrigger = style.trigger;
        if (piece.kind == PieceKind::ice) {
            o.addComponent<GroundPatch>().grip = kIceGrip;
        } else if (piece.kind == PieceKind::softSand) {
            auto& patch = o.addComponent<GroundPatch>();
            patch.grip = kSoftSandGrip;
            patch.looseness = kSoftSandLooseness;
        }
        if (piece.kind == PieceKind::turntable) {
            auto& turntable = o.addComponent<roulette_Parent>();
            turntable.rotatePosition = Vec3(0, 180, 0);
        }
    }

    void addFinish(SceneObject& finish) {
        finish.addComponent<Finish_Pointt>();
        addView(engine_, finish, plan_);
    }

    // The slot marks the level's goal for the fly-over as a finish does, but is no finish: the
    // level completes when its bar is full.
    void addSlot(SceneObject& slot, SceneObject* bar) {
        slot.addComponent<Finish_Pointt>();
        slot.addComponent<ParkingDetector>().parkingSlider = bar;
        slot.addComponent<SlotGlow>();
        addView(engine_, slot, plan_);
    }

    Engine& engine_;
    SceneObject& level_;
    const LevelPlan& plan_;
    SceneObject* checkpoints_ = nullptr;
    std::map<PieceKind, int> counts_;
    std::map<PieceKind, MaterialRef> materials_;
};

}  // namespace

// The checks and the file reading come before the old levelData is cleared, so a missing manager,
// folder or mode, or a bad file, throws with the record untouched and no level object made.
void LevelSet::onCreate() {
    GameManager* manager = levelManager.get();
    if (!manager) throw std::runtime_error("a level set needs its levelManager");
    ModeData& mode = myMode(*manager);
    SceneLoader* loader = SceneLoader::running();
    if (!loader) throw std::runtime_error("no scenes folder to read " + levelFile + " from");
    SceneFiles files(loader->folder());
    plans_ = readPlans(files);
    mode.levelData.clear();
    Engine& engine = object().engine();
    for (const auto& plan : *plans_) {
        mode.levelData.push_back({plan.time, {plan.torque}});
        SceneObject& level =
            engine.createObject("Level" + std::to_string(plan.number), &object(), true);
        // Switched off before it is brought to life, so the level does not start running while the
        // scene loads.
        level.setSwitchedOn(false);
        engine.bringToLife(level);
        unfilled_.emplace_back(level);
        // The manager holds the removable barriers from the start, whichever level is played.
        if (std::any_of(plan.pieces.begin(), plan.pieces.end(),
                        [](const Piece& piece) { return piece.kind == PieceKind::gate; }))
            fill(unfilled_.size() - 1);
    }
}

// Does nothing for an index out of range, a level already built or a manager that is gone, so
// LevelSetup::LevelActivator can call it without checking first.
void LevelSet::fill(std::size_t index) {
    GameManager* manager = levelManager.get();
    SceneObject* level = index < unfilled_.size() ? unfilled_[index].get() : nullptr;
    if (!manager || !level) return;
    // Cleared first so that a second call stops at the check above; building twice would double
    // the pieces and append the gates to level21_Objects again. A level with gates has already
    // been built in onCreate when it is chosen.
    unfilled_[index] = nullptr;
    buildLevel((*plans_)[index], *level, myMode(*manager), *manager);
}

std::shared_ptr<const std::vector<LevelPlan>> LevelSet::readPlans(SceneFiles& files) const {
    return sharedLevelPlans(files.readText(levelFile), levelFile);
}

void LevelSet::checkLevelFile(SceneFiles& files) const {
    readPlans(files);
}

// Finds the mode by object identity, and the first match wins. The reference points into the
// manager's modeData, so it holds only while that list is not resized.
ModeData& LevelSet::myMode(GameManager& manager) const {
    for (auto& mode : manager.modeData)
        if (mode.levelParent.get() == &object()) return mode;
    throw std::runtime_error("no mode of the level manager has this object as its levelParent");
}

void LevelSet::addArrows(SceneObject& level, const std::vector<Vec3>& path) {
    SceneObject& arrows = object().engine().createObject("RouteArrows", &level, true);
    arrows.setLayer(kMarkerLayer);
    arrows.addComponent<Renderer>().ownMaterial().color = kArrowPaint;
    arrows.addComponent<RouteArrows>().layAlong(path);
}

void LevelSet::buildLevel(const LevelPlan& plan, SceneObject& level, const ModeData& mode,
                          GameManager& manager) {
    Engine& engine = object().engine();
    SceneObject& start = engine.createObject(mode.startPointName, &level, true);
    // Raised by the ride height because LevelActivator copies this position to the car unchanged.
    start.transform().setLocalPosition(plan.start + Vec3(0, kCarRideHeight, 0));
    start.transform().setLocalEulerAngles(Vec3(0, plan.startYaw, 0));
    std::vector<SceneObject*> gates =
        LevelBuilder(engine, level, plan).addPieces(parkingSlider.get());
    for (SceneObject* gate : gates) manager.level21_Objects.emplace_back(*gate);
    auto& course = level.addComponent<LevelCourse>();
    // The path begins with the start and then follows the route, so 5 waypoints give 6 path
    // points; course.route leaves the start out.
    std::vector<Vec3> path{level.transform().toWorldPoint(plan.start)};
    // Taken by value, so turning the position into world space does not touch the shared plan.
    for (Waypoint waypoint : plan.route) {
        waypoint.position = level.transform().toWorldPoint(waypoint.position);
        course.route.push_back(waypoint);
        path.push_back(waypoint.position);
    }
    addArrows(level, path);
    // onCreate brought the level to life while it was empty, so the objects added since then still
    // need this step.
    engine.bringToLife(level);
}

// Null while the level is switched off or its route is empty, so the autopilot gets no route from
// a level that is not being played. The pointer is to this component's own route.
const Route* LevelCourse::activeRoute() const {
    return object().activeInTree() && !route.empty() ? &route : nullptr;
}

// The hint comes first because it needs no car; without a car in play the chain and the gear
// control are left alone.
void LevelCourse::onFirstRun() {
    if (GameManager* manager = GameManager::Instance.get(engine())) manager->GameTutorial();
    Player_Colliders* car = Player_Colliders::Instance.get(engine());
    if (!car) return;
    if (auto* chain = car->object().component<PlayerCheckPoints>();
        chain && object().child("CheckPoints")) {
        chain->LevelOn();
        chain->ResetCheckPoints();
    }
    if (auto* gears = DashboardGearControl::firstIn(engine()))
        gears->car = car->object().component<CarController>();
}

// LevelCourse registers no fields because buildLevel fills its route in code.
void registerLevelSet() {
    registerComponent<LevelSet>("LevelSet", [](TypeBuilder<LevelSet>& t) {
        t.field("levelFile", &LevelSet::levelFile);
        t.field("levelManager", &LevelSet::levelManager);
        t.field("parkingSlider", &LevelSet::parkingSlider);
        t.filesCheck(&LevelSet::checkLevelFile);
    });
    registerComponent<LevelCourse>("LevelCourse");
}

}  // namespace carpark
