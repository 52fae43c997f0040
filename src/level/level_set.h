// The levels of one mode, built from its level file (level_file.h) when the scene loads.
//
// LevelSet sits on the mode's `levelParent` object, which must stay switched on: its creation
// step reads `levelFile` and makes one switched-off child per level ("Level1", "Level2", …,
// child k is level k + 1), empty until the level manager chooses it: then `fill` builds
// everything inside it, the start point the manager looks for by name included, before the
// manager switches it on. A scene holds every level and plays one, so the others cost no more
// than their empty objects. The creation step fills the mode's `levelData` (time and torque from
// the level headers) in the level manager, replacing whatever the scene wrote there, and fills
// a level with removable barriers (level 21 alone has them) at once: its two barriers are
// appended to the manager's `level21_Objects`, which holds them whatever level is played.
// Creation steps all run while the scene is brought to life, before any first-run step, so the
// level manager's set-up always sees the filled records.
//
// Each built level carries a LevelCourse: it offers the level's route to the autopilot while the
// level is switched on. When the level starts (its first run comes right after the level
// manager's set-up has switched the level and the car on) it shows the level's tutorial hint,
// starts the car's checkpoint chain (PlayerCheckPoints LevelOn, then ResetCheckPoints) if the
// level has checkpoints, and links the dashboard's gear control to the car in play.
//
// Layers: hazards (barriers, cones, parked cars) are on kHazardLayer, which the cars' sensor
// boxes look at; goals, checkpoints and turntables are trigger volumes on kMarkerLayer.
//
// What the player sees of the course besides: each checkpoint's mark ("PointMark1", …,
// CheckpointMark) in its order's colour, and arrows on the ground along the route
// ("RouteArrows"), neither with a collider.
#pragma once
#include <string>
#include <vector>

#include "core/component.h"
#include "core/ref.h"
#include "core/scene_object.h"
#include "level/level_file.h"
#include "vehicle/route.h"

namespace carpark {

class GameManager;
class SceneFiles;
struct ModeData;

inline constexpr int kHazardLayer = 9;
inline constexpr int kMarkerLayer = 10;

class LevelSet : public Component {
public:
    std::string levelFile;           // relative to the scenes folder
    Ref<GameManager> levelManager;   // whose modeData names this object as a levelParent
    Ref<SceneObject> parkingSlider;  // the fill bar every parking slot of the mode shows

    void onCreate() override;
    // Builds the contents of the level at child position `index` (level index + 1), once; the
    // level object stays switched off.
    void fill(std::size_t index);
    // What a scene check asks: the level file reads without an error.
    void checkLevelFile(SceneFiles& files) const;

private:
    std::shared_ptr<const std::vector<LevelPlan>> readPlans(SceneFiles& files) const;
    ModeData& myMode(GameManager& manager) const;
    void buildLevel(const LevelPlan& plan, SceneObject& level, const ModeData& mode,
                    GameManager& manager);
    void addArrows(SceneObject& level, const std::vector<Vec3>& path);

    std::shared_ptr<const std::vector<LevelPlan>> plans_;  // the level file's, shared
    std::vector<Ref<SceneObject>> unfilled_;               // by level; empty once filled
};

class LevelCourse : public Component, public RouteSource {
public:
    Route route;  // world positions

    const Route* activeRoute() const override;
    void onFirstRun() override;
};

}  // namespace carpark
