// What the level manager asks of the car, the driving camera and the scene loader, in one
// place, so the level flow reads in the game's own terms.
#pragma once
#include "core/scene_object.h"

namespace carpark::level_links {

void setMaxEngineTorque(SceneObject& car, float torque);
void setCarKinematic(SceneObject& car, bool kinematic);
// The driving camera on `cameraObject` drives with `car`'s controller.
void setPlayerVehicle(SceneObject& cameraObject, SceneObject& car);
// The driving camera component `drivingCamera` follows `car`.
void setFollowTarget(Component& drivingCamera, SceneObject& car);
// 0 steering wheel, 1 touch buttons, 2 tilt; other values change nothing.
void setSteeringMode(int controlSelected);
// Loads the scene at a build position, at the end of this frame or in the background.
void loadScene(int buildIndex, bool inBackground);

}  // namespace carpark::level_links
