/*
 * Gives RecordFields the name and member of each field in the three records, which nest: a mode's
 * description leads to its list of levels, and a level's to its player data.
 */
#include "level/level_records.h"

#include "core/reference_codec.h"

namespace carpark {

void PlayerData::describe(RecordFields<PlayerData>& r) {
    r.field("maxEngineTorque", &PlayerData::maxEngineTorque);
}

void LevelData::describe(RecordFields<LevelData>& r) {
    r.field("levelTime", &LevelData::levelTime);
    r.field("playerData", &LevelData::playerData);
}

void ModeData::describe(RecordFields<ModeData>& r) {
    r.field("environmenIfAny", &ModeData::environmenIfAny);
    r.field("levelParent", &ModeData::levelParent);
    r.field("startPointName", &ModeData::startPointName);
    r.field("levelData", &ModeData::levelData);
}

}  // namespace carpark
