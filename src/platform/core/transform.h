// Where a scene object is: local position, rotation and scale relative to its parent, and the
// world values derived from the parent chain on demand.
//
// Every change of the local values, and every re-parenting, gives the transform a fresh stamp
// from one counter that only grows. The largest stamp up the parent chain, worldVersion(),
// therefore changes whenever the world pose may have changed and stays put otherwise, so a
// caller may keep values derived from the world pose until it moves on; the transform keeps its
// own world matrix and rotation that way.
#pragma once
#include <cstdint>

#include "math/math.h"

namespace carpark {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) { markMoved(); }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        markMoved();
    }
    void setLocalRotation(Quat q) {
        localRotation_ = glm::normalize(q);
        markMoved();
    }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        markMoved();
    }
    Vec3 localEulerAngles() const { return toEulerDegrees(localRotation_); }
    void setLocalEulerAngles(Vec3 degrees) {
        localRotation_ = fromEulerDegrees(degrees);
        markMoved();
    }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return toEulerDegrees(rotation()); }
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    void setEulerAngles(Vec3 degrees) { setRotation(fromEulerDegrees(degrees)); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    Mat4 localMatrix() const;
    Mat4 worldMatrix() const;
    Vec3 toWorldPoint(Vec3 local) const;
    Vec3 toLocalPoint(Vec3 world) const;

    // Turns about one of the object's own axes.
    void rotateAboutOwnAxis(Vec3 axis, float degrees);
    // Turns about a world point and axis, moving the position with it.
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    void translate(Vec3 worldOffset) { setPosition(position() + worldOffset); }

    SceneObject& object() const { return owner_; }

    // Changes whenever this transform or an ancestor changed or was re-parented; never 0.
    // Inline (core/scene_object.h): the physics world asks every collider for it each step.
    inline uint64_t worldVersion() const;
    // Takes a fresh stamp: the owner calls it when it changes parent.
    void markMoved();

private:
    const Transform* parent() const;

    SceneObject& owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = kIdentityRotation;
    Vec3 localScale_{1.0f};
    uint64_t stamp_ = 0;
    // The world values as last derived, and the world version they were derived at (0: never).
    mutable Mat4 worldMatrix_{1.0f};
    mutable Quat worldRotation_ = kIdentityRotation;
    mutable uint64_t matrixVersion_ = 0;
    mutable uint64_t rotationVersion_ = 0;
};

}  // namespace carpark
