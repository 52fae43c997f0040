// Vector, rotation and colour types of the whole game. The world is Y up, +Z forward, +X right;
// Euler angles are degrees, applied roll (Z) first, then pitch (X), then yaw (Y).
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace carpark {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;  // RGBA, 0…1

inline const Quat kIdentityRotation{1.0f, 0.0f, 0.0f, 0.0f};

Quat fromEulerDegrees(Vec3 degrees);
Vec3 toEulerDegrees(Quat rotation);
Quat angleAxisDegrees(float degrees, Vec3 axis);
// Normalised linear interpolation, along the shorter arc, t clamped to 0…1.
Quat nlerp(Quat from, Quat to, float t);
float distance(Vec3 a, Vec3 b);

}  // namespace carpark
