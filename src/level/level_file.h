// Level files: the levels of one mode as small text maps a designer edits (the legend is at the
// top of every file under scenes/levels/ and in README.md, section "Levels"). Reading one gives
// plain plans, level by level: the header's numbers, the pieces in level-local metres and the
// autopilot's route. The map's rows run north (+Z) to south, its columns west to east (+X); its
// middle is the level's origin.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "log/printable.h"
#include "math/math.h"
#include "vehicle/route.h"

namespace carpark {

// A malformed level file; the message names the file, the level and the line.
// The message shows odd bytes of outside text escaped (printable.h).
struct LevelFileError : std::runtime_error {
    explicit LevelFileError(const std::string& what) : std::runtime_error(printable(what)) {}
};

inline constexpr float kCellSize = 1.5f;                 // m, one map character
inline constexpr float kConeFootprint = 0.45f;           // m, square
inline constexpr Vec3 kParkedCarSize{1.9f, 1.5f, 4.3f};  // m, lying along +Z

inline constexpr float kSweeperReach = 4.5f;   // m from the post to the arm's tip
inline constexpr float kDefaultSpin = 60.0f;   // degrees a second, a sweeper's
inline constexpr float kAngledCarYaw = 45.0f;  // degrees off north-south: the cars '/' and '\'

enum class PieceKind {
    barrier,
    gate,
    cone,
    parkedCar,
    finish,
    slot,
    checkpoint,
    turntable,
    flame,
    boom,      // a barrier arm that swings up and down from its post
    sweeper,   // an arm that turns round its post above the ground
    ice,       // a patch of ground that holds far less
    softSand,  // a patch of ground that holds less and drags at the wheels
};

struct Piece {
    PieceKind kind = PieceKind::barrier;
    Vec3 centre{0.0f};  // level-local, on the ground; a boom's or a sweeper's post
    Vec3 size{0.0f};    // x and z: the footprint before the turn by `yaw` (the cells covered, but
                        // a cone's or a parked car's own); a boom: x the arm's length; y unused
    float yaw = 0.0f;   // degrees about +Y; 0 keeps the map's axes. A boom: where its arm points
                        // from the post, 0 north, 90 east
    int number = 0;     // checkpoints: their place in the chain, from 1
};

struct LevelPlan {
    int number = 0;
    int line = 0;  // of the header
    int time = 0;
    int torque = 0;
    bool practice = false;      // hazards do not count: level 1's promise to beginners
    float spin = kDefaultSpin;  // degrees a second, the level's sweepers
    std::string notes;
    Vec3 start{0.0f};
    float startYaw = 0.0f;  // degrees about +Y; 0 faces north
    std::vector<Piece> pieces;
    Route route;  // level-local; the last waypoint is the goal's centre

    // The finish, or the parking slot.
    const Piece& goal() const;
};

// `file` names the source in messages. Levels must be numbered 1, 2, 3… in order.
std::vector<LevelPlan> readLevelFile(const std::string& text, const std::string& file);
// The same, parsed once per process and text and shared, read-only, by every engine and thread
// that asks for it: every level's engine reads all the level files again.
std::shared_ptr<const std::vector<LevelPlan>> sharedLevelPlans(const std::string& text,
                                                               const std::string& file);
// A text kept by SceneFiles::readText is known at a glance.
std::shared_ptr<const std::vector<LevelPlan>> sharedLevelPlans(
    std::shared_ptr<const std::string> text, const std::string& file);

}  // namespace carpark
