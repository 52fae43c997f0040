// Inside the physics world: what it keeps for each collider and rigidbody beside the Bullet
// objects, and the conversions between our vectors and Bullet's. Only the physics and vehicle
// sources include this.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "physics/physics_world.h"

namespace carpark::physics_detail {

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 toVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat toQuat(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform toBt(Vec3 position, Quat rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

struct BodyRecord;
struct ColliderRecord;

// What a Bullet collision object's user pointer leads to.
struct ObjectInfo {
    BodyRecord* body = nullptr;      // the rigidbody it moves with (its own, for a body), or null
    ColliderRecord* solo = nullptr;  // the collider, when it is a collision object of its own
    bool trigger = false;
    int layer = 0;
};

inline const ObjectInfo* infoOf(const btCollisionObject* object) {
    return object ? static_cast<const ObjectInfo*>(object->getUserPointer()) : nullptr;
}

// What a solo collider's shape is made from: the world polls every one before each step and
// each box query, and nearly all are as they were. The vectors compare as bytes, cheaply and
// without the float comparison's blind spots (NaN, and 0 against -0).
struct ShapeSource {
    uint64_t poseVersion = 0;  // the transform's world version
    Vec3 centre{0.0f};         // the collider's centre
    Vec4 sizeFields{0.0f};
};

template <typename V>
bool sameBytes(const V& a, const V& b) {
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}

// A collider in the world: either a collision object of its own (static colliders, triggers,
// ground) or a child of its rigidbody's compound shape.
struct ColliderRecord {
    Collider* collider = nullptr;
    const Transform* transform = nullptr;  // the collider's, kept: the poll reads it every step
    uint64_t serial = 0;
    BodyRecord* owner = nullptr;
    bool inCompound = false;
    bool trigger = false;
    bool settled = false;  // placed by the last settling of the world
    WorldShape shape;      // as last pushed to Bullet
    ShapeSource seen;      // a solo collider with the same as last time is passed over
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btCollisionObject> object;  // solo colliders only
    ObjectInfo info;
};

struct BodyRecord {
    Rigidbody* rigidbody = nullptr;
    uint64_t serial = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRecord*> children;  // in compound child order
    std::unique_ptr<btActionInterface> action;
    ObjectInfo info;
    bool compoundDirty = true;
    bool inWorld = false;
    // The fields as applied to Bullet.
    float mass = 0, drag = 0, angularDrag = 0;
    bool useGravity = true, kinematic = false;
    Vec3 centreOfMass{0.0f};
    Vec3 comOffset{0.0f};  // object-local, scaled: body origin = object position + rotation × this
    // The pose and velocities as last written to or read from the object and rigidbody.
    Vec3 writtenPosition{0.0f};
    Quat writtenRotation = kIdentityRotation;
    Vec3 writtenVelocity{0.0f}, writtenAngularVelocity{0.0f};
    // Just before the step, for contacts' relative velocity.
    Vec3 preVelocity{0.0f}, preAngularVelocity{0.0f}, preCentre{0.0f};
};

// Decides which pairs of collision objects meet (see physics_world.h).
bool meets(const ObjectInfo& a, const ObjectInfo& b, const CollisionMatrix& matrix);

struct PairFilter : btOverlapFilterCallback {
    const CollisionMatrix* matrix = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = infoOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        auto* b = infoOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        return a && b && meets(*a, *b, *matrix);
    }
};

using PairKey = std::pair<uint64_t, uint64_t>;  // the two colliders' serials, smaller first

struct PairState {
    Ref<Collider> a, b;  // a has the smaller serial
    Ref<Rigidbody> bodyA, bodyB;
    bool trigger = false;
    int missed = 0;  // steps in a row without contact points
};

// Two colliders' contact points after a step, as the smaller serial's side sees them.
struct Touch {
    ColliderRecord* a = nullptr;
    ColliderRecord* b = nullptr;
    float minSeparation = 0.0f;
    std::vector<ContactPoint> pointsForA;
};

// Steps a touching pair may go without contact points before it counts as apart: Bullet's
// box-box test finds no points when two boxes rest exactly face to face, now and then.
inline constexpr int kTouchGraceSteps = 5;

}  // namespace carpark::physics_detail

namespace carpark {

// Bullet's pools of contact manifolds and pair algorithms; past them it allocates one by one,
// with the same results. A scene has a handful of pairs touching at a time, and the default
// pools of thousands took longer to set up than the rest of a level's physics world.
inline btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 128;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 128;
    return info;
}

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration{poolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    physics_detail::PairFilter filter;

    std::vector<std::unique_ptr<physics_detail::ColliderRecord>> colliders;  // by serial
    std::unordered_map<const Collider*, physics_detail::ColliderRecord*> colliderIndex;
    std::vector<std::unique_ptr<physics_detail::BodyRecord>> bodies;  // by serial
    std::unordered_map<const Rigidbody*, physics_detail::BodyRecord*> bodyIndex;
    // How many of each object's colliders and bodies are in: a scene torn down asks per object.
    std::unordered_map<const SceneObject*, int> holders;
    uint64_t nextSerial = 1;
    bool dirty = false;
    const CollisionMatrix* matrix = nullptr;  // the world's, as game code sets it
    CollisionMatrix appliedMatrix;            // as the pair filter uses it
    // By key. The next step's lists are built in the spares, kept so that a step allocates
    // nothing for them.
    std::vector<std::pair<physics_detail::PairKey, physics_detail::PairState>> touching,
        nextTouching;
    std::vector<std::pair<physics_detail::PairKey, physics_detail::Touch>> touches;

    void forgetHolder(const SceneObject& object) {
        if (auto it = holders.find(&object); it != holders.end() && --it->second == 0)
            holders.erase(it);
    }

    // physics_bodies.cpp
    void settle();
    void detach(physics_detail::ColliderRecord& record);
    void placeSolo(physics_detail::ColliderRecord& record);
    void rebuildCompound(physics_detail::BodyRecord& body);
    void applySettings(physics_detail::BodyRecord& body, bool force);
    void removeBody(physics_detail::BodyRecord& body);
    void pushTransforms();
    void writeBack();
    void readdAll();
    physics_detail::BodyRecord* ownerOf(const Collider& collider) const;
    // physics_queries.cpp
    physics_detail::ColliderRecord* colliderAt(const btCollisionObject* object,
                                               int childIndex) const;
    // physics_events.cpp
    void deliverEvents();
};

}  // namespace carpark
