/*
 * Keeps one tuning object per engine: the first GameTunner created claims Instance and is kept
 * across scene loads, and the registration gives its fields, and those of each ModeData record,
 * the names they are known by.
 */
#include "level/game_tunner.h"

#include "core/type_registry.h"
#include "engine/engine.h"

namespace carpark {

PerEngine<Ref<GameTunner>> GameTunner::Instance;

void GameTunner::ModeData::describe(RecordFields<ModeData>& r) {
    r.field("isModeUnlocked", &ModeData::isModeUnlocked);
    r.field("isModeUnlockedWithRewarded", &ModeData::isModeUnlockedWithRewarded);
}

void GameTunner::onCreate() {
    // A later GameTunner, such as one in a scene loaded again, leaves here unclaimed, so Instance
    // and the values it holds are not replaced.
    if (Instance.get(engine())) return;
    Instance.in(engine()) = this;
    object().engine().keepAcrossScenes(object());
}

void registerGameTunner() {
    registerComponent<GameTunner>("GameTunner", [](TypeBuilder<GameTunner>& t) {
        t.field("modeData", &GameTunner::modeData);
        t.field("PassengerLevelTime", &GameTunner::PassengerLevelTime);
        t.field("MultiplayerLevelTime", &GameTunner::MultiplayerLevelTime);
        t.field("ParkLevelTime", &GameTunner::ParkLevelTime);
        t.field("levelToUnlockSandMode", &GameTunner::levelToUnlockSandMode);
        t.field("levelToUnlockSnowMode", &GameTunner::levelToUnlockSnowMode);
        t.field("isTimerOn", &GameTunner::isTimerOn);
        t.field("tries", &GameTunner::tries);
    });
}

}  // namespace carpark
