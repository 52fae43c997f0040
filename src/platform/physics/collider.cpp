/*
 * Gives each collider its shape in world space and answers nearest-point queries against it. A
 * shape is computed afresh from the object's pose on each call, so nothing here goes stale when a
 * parent moves. Colliders join the physics world when shown and leave it when hidden or destroyed.
 */
#include "physics/collider.h"

#include <algorithm>
#include <cmath>

#include "core/type_registry.h"
#include "engine/engine.h"
#include "physics/physics_world.h"
#include "physics/rigidbody.h"

namespace carpark {

namespace {

float largest(Vec3 v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

// The object's world pose, composed position, rotation and scale up the parent chain: the
// world checks every static collider's shape each physics step, and this is far cheaper than
// the transform's matrices.
struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

// Walks from the object to the root, applying each parent's scale, then rotation, then position. A
// child at (1,0,0) under an unrotated parent at (5,0,0) with scale 2 ends at (7,0,0). Scales are
// multiplied per axis, so skew from uneven scaling of rotated children is not represented.
Pose worldPose(const SceneObject& object) {
    const Transform& t = object.transform();
    Pose pose{t.localPosition(), t.localRotation(), t.localScale()};
    for (const SceneObject* p = object.parent(); p; p = p->parent()) {
        const Transform& pt = p->transform();
        pose.position = pt.localPosition() + pt.localRotation() * (pt.localScale() * pose.position);
        pose.rotation = pt.localRotation() * pose.rotation;
        pose.scale = pt.localScale() * pose.scale;
    }
    pose.rotation = glm::normalize(pose.rotation);
    return pose;
}

struct Placed {
    WorldShape shape;
    Vec3 scale;
};

Placed placed(const Collider& c, ShapeKind kind) {
    const Pose pose = worldPose(c.object());
    Placed p;
    p.shape.kind = kind;
    // The centre uses the signed scale, so a mirrored object mirrors its offset; sizes use the
    // absolute scale below.
    p.shape.centre = pose.position + pose.rotation * (pose.scale * c.centre);
    p.shape.rotation = pose.rotation;
    p.scale = glm::abs(pose.scale);
    return p;
}

Vec3 closestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // A segment of no length, as in a capsule that is all caps, gives its start point instead of
    // dividing by zero.
    float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

Vec3 towardsWithin(Vec3 core, Vec3 p, float radius) {
    Vec3 d = p - core;
    float len = glm::length(d);
    // A point within the radius is returned unchanged, so the division is reached only when len
    // exceeds the radius.
    return len <= radius ? p : core + d * (radius / len);
}

}  // namespace

Collider::~Collider() {
    // Without this the world would keep a pointer to a destroyed collider.
    if (world_) world_->remove(*this);
}

void Collider::onShown() {
    PhysicsWorld::of(object().engine()).add(*this);
}

void Collider::onHidden() {
    if (world_) world_->remove(*this);
}

// Finds the nearest active body on the object or above it; an inactive one is passed over and the
// search goes on upwards.
Rigidbody* Collider::attachedRigidbody() const {
    for (SceneObject* o = &object(); o; o = o->parent())
        if (auto* body = o->component<Rigidbody>(); body && body->isActiveAndEnabled()) return body;
    return nullptr;
}

// A position inside the shape is returned as it is, up to rounding for the box.
Vec3 Collider::closestPoint(Vec3 position) const {
    const WorldShape s = worldShape();
    const Vec3 local = glm::inverse(s.rotation) * (position - s.centre);
    switch (s.kind) {
        case ShapeKind::box:
            return s.centre + s.rotation * glm::clamp(local, -s.halfExtents, s.halfExtents);
        case ShapeKind::sphere:
            return towardsWithin(s.centre, position, s.radius);
        case ShapeKind::capsule: {
            Vec3 tip(0.0f);
            tip[static_cast<int>(s.axis)] = s.halfSegment;
            Vec3 a = s.centre + s.rotation * tip, b = s.centre - s.rotation * tip;
            return towardsWithin(closestOnSegment(a, b, position), position, s.radius);
        }
        case ShapeKind::ground:
            // The ground fills everything below its local plane. A point 2 above it drops by 2
            // along the ground's own up axis.
            return local.y <= 0.0f ? position : position - s.rotation * Vec3(0.0f, local.y, 0.0f);
    }
    return position;
}

WorldShape BoxCollider::worldShape() const {
    auto [s, scale] = placed(*this, ShapeKind::box);
    s.halfExtents = glm::abs(size) * scale * 0.5f;
    return s;
}

WorldShape SphereCollider::worldShape() const {
    auto [s, scale] = placed(*this, ShapeKind::sphere);
    // A sphere stays a sphere under uneven scale: radius 0.5 with scale (1,3,2) gives 1.5.
    s.radius = std::abs(radius) * largest(scale);
    return s;
}

WorldShape CapsuleCollider::worldShape() const {
    auto [s, scale] = placed(*this, ShapeKind::capsule);
    const int along = static_cast<int>(axis);
    float across = 0.0f;
    for (int i = 0; i < 3; ++i)
        if (i != along) across = std::max(across, scale[i]);
    s.axis = axis;
    s.radius = std::abs(radius) * across;
    // The height includes both caps: height 2 and radius 0.5 at scale 1 leave a half segment of
    // 0.5. A height below the diameter gives 0, which is a sphere.
    s.halfSegment = std::max(0.0f, std::abs(height) * scale[along] * 0.5f - s.radius);
    return s;
}

WorldShape GroundCollider::worldShape() const {
    return placed(*this, ShapeKind::ground).shape;
}

// The shared fields are registered once, on Collider, which the four shapes name as their base.
void registerCollider() {
    registerComponent<Collider>("Collider", [](TypeBuilder<Collider>& t) {
        t.field("isTrigger", &Collider::isTrigger);
        t.field("centre", &Collider::centre);
    });
    registerComponent<BoxCollider, Collider>(
        "BoxCollider", [](TypeBuilder<BoxCollider>& t) { t.field("size", &BoxCollider::size); });
    registerComponent<SphereCollider, Collider>(
        "SphereCollider",
        [](TypeBuilder<SphereCollider>& t) { t.field("radius", &SphereCollider::radius); });
    registerComponent<CapsuleCollider, Collider>("CapsuleCollider",
                                                 [](TypeBuilder<CapsuleCollider>& t) {
                                                     t.field("radius", &CapsuleCollider::radius);
                                                     t.field("height", &CapsuleCollider::height);
                                                     t.field("axis", &CapsuleCollider::axis);
                                                 });
    registerComponent<GroundCollider, Collider>(
        "GroundCollider", [](TypeBuilder<GroundCollider>& t) {
            t.field("grip", &GroundCollider::grip);
            t.field("looseness", &GroundCollider::looseness);
        });
}

}  // namespace carpark
