/*
 * Converts between local and world poses by walking up the parent chain. Only local values are
 * stored as truth: world setters turn their argument into the parent's space and take a new stamp,
 * and world getters derive afresh or reuse a value whose version still matches.
 */
#include "core/transform.h"

#include <algorithm>
#include <atomic>
#include <glm/gtc/matrix_transform.hpp>

#include "core/scene_object.h"

namespace carpark {

namespace {
// Shared by every engine, so a stamp never repeats even across scenes.
std::atomic<uint64_t> lastStamp{0};
}  // namespace

void Transform::markMoved() {
    // The first stamp is 1, which leaves 0 free to mean never derived. Relaxed order is enough,
    // since only the number's uniqueness matters.
    stamp_ = lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

const Transform* Transform::parent() const {
    SceneObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Mat4 Transform::localMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Mat4 Transform::worldMatrix() const {
    const uint64_t version = worldVersion();
    if (version != matrixVersion_) {
        const Transform* p = parent();
        worldMatrix_ = p ? p->worldMatrix() * localMatrix() : localMatrix();
        matrixVersion_ = version;
    }
    return worldMatrix_;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    // Under an unrotated parent at (10, 0, 0) with scale 2, local (1, 0, 0) gives world (12, 0,
    // 0); setPosition() goes the other way through the inverse.
    return p ? Vec3(p->worldMatrix() * Vec4(localPosition_, 1.0f)) : localPosition_;
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    if (!p) return localRotation_;
    const uint64_t version = worldVersion();
    if (version != rotationVersion_) {
        worldRotation_ = glm::normalize(p->rotation() * localRotation_);
        rotationVersion_ = version;
    }
    return worldRotation_;
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parent();
    localPosition_ = p ? Vec3(glm::inverse(p->worldMatrix()) * Vec4(world, 1.0f)) : world;
    markMoved();
}

void Transform::setRotation(Quat world) {
    const Transform* p = parent();
    localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
    markMoved();
}

Vec3 Transform::lossyScale() const {
    // Multiplies axis by axis and ignores rotations between the levels, so it cannot express the
    // skew a rotated child of an unevenly scaled parent gets.
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::toWorldPoint(Vec3 local) const {
    return Vec3(worldMatrix() * Vec4(local, 1.0f));
}
Vec3 Transform::toLocalPoint(Vec3 world) const {
    return Vec3(glm::inverse(worldMatrix()) * Vec4(world, 1.0f));
}

void Transform::rotateAboutOwnAxis(Vec3 axis, float degrees) {
    localRotation_ = glm::normalize(localRotation_ * angleAxisDegrees(degrees, axis));
    markMoved();
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat turn = angleAxisDegrees(degrees, axis);
    // Half a turn about the point (1, 0, 0) with a vertical axis takes (3, 0, 0) to (-1, 0, 0).
    setPosition(point + turn * (position() - point));
    setRotation(turn * rotation());
}

}  // namespace carpark
