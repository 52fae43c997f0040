// The level configuration records the level manager holds: per mode, its surroundings, the
// parent of its level objects, the start point's name and the per-level data. Plain data.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/ref.h"
#include "core/scene_object.h"
#include "types/field_info.h"

namespace carpark {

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
