// The level configuration records the level manager holds: per mode, its surroundings, the
// parent of its level objects, the start point's name and the per-level data. Plain data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ref.h"
#include "core/scene_object.h"
#include "types/field_info.h"

namespace carpark {

// In level 21 of every mode the level set-up switches off the first two of the level manager's
// `level21_Objects`.
inline constexpr int kLevel21 = 21;
inline constexpr std::size_t kLevel21ObjectCount = 2;

struct PlayerData {
    int32_t maxEngineTorque = 0;
    static void describe(RecordFields<PlayerData>& r);
};

struct LevelData {
    int32_t levelTime = 0;  // seconds; 0 or less: no countdown
    PlayerData playerData;
    static void describe(RecordFields<LevelData>& r);
};

struct ModeData {
    Ref<SceneObject> environmenIfAny;
    Ref<SceneObject> levelParent;  // child k is level k + 1
    std::string startPointName;
    std::vector<LevelData> levelData;
    static void describe(RecordFields<ModeData>& r);
};

}  // namespace carpark
