/*
 * Gives the level folder's component types one registration call, registerLevelFolder, which runs
 * each type's own function once. The functions are declared here instead of in headers, so a new
 * one needs both a declaration and a call: without the call the code still builds, but this
 * function leaves the type unregistered.
 */
#include "level/registration.h"

namespace carpark {

// Each defined beside the types it registers.
void registerCarEffectSounds();
void registerCheckpointMark();
void registerFinishPointt();
void registerGameAudioManager();
void registerGameManager();
void registerGameTunner();
void registerGroundSurface();
void registerLevelAnalytics();
void registerLevelObjectives();
void registerLevelSet();
void registerParkingSensorBeeps();
void registerPlayerColliders();
void registerRouteArrows();
void registerSceneTriggers();
void registerSlotGlow();
void registerUiAnimatorGame();

void registerLevelFolder() {
    registerCarEffectSounds();
    registerCheckpointMark();
    registerFinishPointt();
    registerGameAudioManager();
    registerGameManager();
    registerGameTunner();
    registerGroundSurface();
    registerLevelAnalytics();
    registerLevelObjectives();
    registerLevelSet();
    registerParkingSensorBeeps();
    registerPlayerColliders();
    registerRouteArrows();
    registerSceneTriggers();
    registerSlotGlow();
    registerUiAnimatorGame();
}

}  // namespace carpark
