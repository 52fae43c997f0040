/*
 * Gives the level flow's calls to car, camera and scene loader empty bodies, so each returns
 * without effect.
 */
#include "level/level_links.h"

#include "core/engine.h"

namespace carpark::level_links {

void setMaxEngineTorque(SceneObject&, float) {}
void setCarKinematic(SceneObject&, bool) {}
void setPlayerVehicle(SceneObject&, SceneObject&) {}
void setFollowTarget(Component&, SceneObject&) {}
void setSteeringMode(int) {}
void loadScene(int, bool) {}

}  // namespace carpark::level_links
