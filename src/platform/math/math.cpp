/*
 * Converts between quaternions and Euler angles in degrees, and blends rotations.
 */
#include "math/math.h"

#include <algorithm>
#include <cmath>

namespace carpark {

Quat angleAxisDegrees(float degrees, Vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat fromEulerDegrees(Vec3 d) {
    return angleAxisDegrees(d.y, {0, 1, 0}) * angleAxisDegrees(d.x, {1, 0, 0}) *
           angleAxisDegrees(d.z, {0, 0, 1});
}

// fmod keeps the sign, so -30 stays -30 and becomes 330, while 725 becomes 5.
static float wrapDegrees(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

Vec3 toEulerDegrees(Quat q) {
    // Inverse of yaw * pitch * roll: read pitch from the rotated forward axis, then yaw and roll.
    Mat4 m = glm::mat4_cast(glm::normalize(q));
    // A pitch of 30 turns the forward axis to y = -0.5, hence the minus. The clamp keeps rounding
    // beyond 1 from making asin return NaN.
    float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    if (std::abs(sinPitch) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near straight up or down, yaw and roll turn about the same line, so roll is set to 0 and
        // yaw takes the whole turn.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    return {wrapDegrees(glm::degrees(pitch)), wrapDegrees(glm::degrees(yaw)),
            wrapDegrees(glm::degrees(roll))};
}

Quat nlerp(Quat from, Quat to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // q and -q are the same rotation; flipping the sign picks the shorter way.
    if (glm::dot(from, to) < 0.0f) to = -to;
    Quat q{from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
           from.z + (to.z - from.z) * t};
    return glm::normalize(q);
}

float distance(Vec3 a, Vec3 b) {
    return glm::length(a - b);
}

}  // namespace carpark
