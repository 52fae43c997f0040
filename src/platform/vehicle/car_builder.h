// Builders shared by tests, benchmarks and tools, so that the scene a test drives is the scene a
// benchmark measures: the standard car rig, a flat ground and a field of static obstacles.
#pragma once
#include <cstdint>

#include "engine/engine.h"

namespace carpark {

class CarController;

// A car 4.2 m long, 1.8 m wide and 1.25 m tall weighing 1200 kg: a Rigidbody with its centre of
// mass lowered, a box chassis collider and a CarController with its default tuning, placed so
// its wheels rest on the ground at `groundPoint`.
CarController& buildCar(Engine& engine, Vec3 groundPoint = Vec3(0.0f),
                        Quat rotation = kIdentityRotation);
// An object named "Ground" with a GroundCollider at height 0.
SceneObject& buildGround(Engine& engine);
// `count` static boxes of 1 to 3 m on a grid beside a 20 m wide lane along +Z through the
// origin, under one parent object named "Obstacles". The same count gives the same field.
SceneObject& buildObstacleField(Engine& engine, int count);

// The height of a resting car's object above the ground.
inline constexpr float kCarRideHeight = 0.82f;

}  // namespace carpark
