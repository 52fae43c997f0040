// Queries on the world: the oriented-box overlap and rays, through Bullet's contact and ray
// tests with our own filters (layer masks, triggers, an ignored body).
#include <algorithm>
#include <array>
#include <cmath>

#include "physics/world_impl.h"

namespace carpark {

using namespace physics_detail;

namespace {
constexpr float kTiny = 1e-3f;
}  // namespace

ColliderRecord* PhysicsWorld::Impl::colliderAt(const btCollisionObject* object,
                                               int childIndex) const {
    const ObjectInfo* info = infoOf(object);
    if (!info) return nullptr;
    if (info->solo) return info->solo;
    if (!info->body || childIndex < 0) return nullptr;
    const auto& children = info->body->children;
    return static_cast<std::size_t>(childIndex) < children.size() ? children[childIndex] : nullptr;
}

namespace {

// Bullet measures two boxes with GJK, each box rounded by its margin, and with EPA once they
// overlap: the dearest part of the box query. The separating axes settle most pairs beforehand.
// Boxes more than kSure apart stay apart when rounded; boxes whose cores (the boxes less their
// margins, which the rounded boxes contain) overlap by more than kSure along every axis touch.
enum class Meeting { apart, touching, unsure };

constexpr double kSure = 0.01;  // metres, far beyond the rounding of Bullet's measures

using Axes = std::array<glm::dvec3, 3>;

glm::dvec3 toDouble(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

Axes axesOf(const btTransform& pose) {
    const btMatrix3x3& basis = pose.getBasis();
    return {toDouble(basis.getColumn(0)), toDouble(basis.getColumn(1)),
            toDouble(basis.getColumn(2))};
}

double gapAlong(glm::dvec3 axis, glm::dvec3 offset, const Axes& a, glm::dvec3 halfA, const Axes& b,
                glm::dvec3 halfB) {
    double reach = 0.0;
    for (int i = 0; i < 3; ++i)
        reach +=
            halfA[i] * std::abs(glm::dot(a[i], axis)) + halfB[i] * std::abs(glm::dot(b[i], axis));
    return std::abs(glm::dot(offset, axis)) - reach;
}

// Whether some separating axis shows the boxes (axes, half-sizes, B's centre less A's) further
// apart than `limit` metres; a negative limit asks for less overlap than -limit. Axes across
// nearly parallel edges are left out: the faces' axes stand for them.
bool apartBeyond(const Axes& a, glm::dvec3 halfA, const Axes& b, glm::dvec3 halfB,
                 glm::dvec3 offset, double limit) {
    for (int i = 0; i < 3; ++i)
        if (gapAlong(a[i], offset, a, halfA, b, halfB) > limit ||
            gapAlong(b[i], offset, a, halfA, b, halfB) > limit)
            return true;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const glm::dvec3 across = glm::cross(a[i], b[j]);
            const double length = glm::length(across);
            if (length > 1e-6 && gapAlong(across / length, offset, a, halfA, b, halfB) > limit)
                return true;
        }
    return false;
}

Meeting meeting(const btCollisionObject& a, const btCollisionObject& b) {
    auto* boxA = static_cast<const btBoxShape*>(a.getCollisionShape());
    auto* boxB = static_cast<const btBoxShape*>(b.getCollisionShape());
    const Axes axesA = axesOf(a.getWorldTransform()), axesB = axesOf(b.getWorldTransform());
    const glm::dvec3 offset =
        toDouble(b.getWorldTransform().getOrigin() - a.getWorldTransform().getOrigin());
    if (apartBeyond(axesA, toDouble(boxA->getHalfExtentsWithMargin()), axesB,
                    toDouble(boxB->getHalfExtentsWithMargin()), offset, kSure))
        return Meeting::apart;
    if (!apartBeyond(axesA, toDouble(boxA->getHalfExtentsWithoutMargin()), axesB,
                     toDouble(boxB->getHalfExtentsWithoutMargin()), offset, -kSure))
        return Meeting::touching;
    return Meeting::unsure;
}

struct BoxProbe : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl* impl = nullptr;
    const btCollisionObject* probe = nullptr;
    LayerMask mask = kAllLayers;
    const SceneObject* skipTree = nullptr;
    mutable std::vector<ColliderRecord*> found;  // also by needsCollision, for boxes it settles

    bool asked(const ColliderRecord& r) const {
        SceneObject& object = r.collider->object();
        return (mask & layerBit(object.layer())) != 0 && (!skipTree || object.root() != skipTree);
    }
    // Objects with no collider asked for are left out before the narrow phase, the dearest part
    // of the test (against the ground, or the body the box is put around).
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectInfo* info = infoOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!info) return false;
        if (info->solo) return asked(*info->solo) && !settledByAxes(*proxy, *info->solo);
        return !info->body || std::any_of(info->body->children.begin(), info->body->children.end(),
                                          [this](const ColliderRecord* r) { return asked(*r); });
    }
    // True when the separating axes settle the pair, the collider noted if it touches.
    bool settledByAxes(const btBroadphaseProxy& proxy, ColliderRecord& record) const {
        const auto& other = *static_cast<const btCollisionObject*>(proxy.m_clientObject);
        if (other.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
        const Meeting m = meeting(*probe, other);
        if (m == Meeting::touching) found.push_back(&record);
        return m != Meeting::unsure;
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int,
                             int i0, const btCollisionObjectWrapper* w1, int, int i1) override {
        if (point.getDistance() > 0) return 0;
        const bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = firstIsProbe ? w1 : w0;
        ColliderRecord* record =
            impl->colliderAt(other->getCollisionObject(), firstIsProbe ? i1 : i0);
        if (record && asked(*record)) found.push_back(record);
        return 0;
    }
};

struct RayProbe : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl* impl = nullptr;
    LayerMask mask = kAllLayers;
    bool triggers = false;
    const BodyRecord* ignore = nullptr;
    ColliderRecord* hit = nullptr;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectInfo* info = infoOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return info && (triggers || !info->trigger) && !(ignore && info->body == ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* record = impl->colliderAt(r.m_collisionObject, child);
        if (!record || !(mask & layerBit(record->collider->object().layer())) ||
            r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = record;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

}  // namespace

std::vector<Collider*> PhysicsWorld::overlapBox(Vec3 centre, Vec3 halfSize, Quat rotation,
                                                LayerMask mask, const SceneObject* skipTree) {
    impl_->settle();
    impl_->pushTransforms();
    btBoxShape box(toBt(glm::max(glm::abs(halfSize), Vec3(kTiny))));
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(toBt(centre, glm::normalize(rotation)));
    BoxProbe callback;
    callback.impl = impl_.get();
    callback.probe = &probe;
    callback.mask = mask;
    callback.skipTree = skipTree;
    impl_->world.contactTest(&probe, callback);
    auto& found = callback.found;
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<Collider*> out;
    out.reserve(found.size());
    for (auto* r : found) out.push_back(r->collider);
    return out;
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                LayerMask mask, bool includeTriggers,
                                                const Rigidbody* ignore) {
    impl_->settle();
    impl_->pushTransforms();
    const float length = glm::length(direction);
    if (length <= 0.0f || maxDistance <= 0.0f) return std::nullopt;
    return castRay(origin, origin + direction * (maxDistance / length), mask, includeTriggers,
                   ignore);
}

std::optional<RaycastHit> PhysicsWorld::castRay(Vec3 from, Vec3 to, LayerMask mask,
                                                bool includeTriggers,
                                                const Rigidbody* ignore) const {
    RayProbe callback;
    callback.impl = impl_.get();
    callback.mask = mask;
    callback.triggers = includeTriggers;
    if (ignore) {
        auto it = impl_->bodyIndex.find(ignore);
        if (it != impl_->bodyIndex.end()) callback.ignore = it->second;
    }
    impl_->world.rayTest(toBt(from), toBt(to), callback);
    if (!callback.hit) return std::nullopt;
    const float fraction = callback.m_closestHitFraction;
    RaycastHit hit;
    hit.collider = callback.hit->collider;
    hit.point = from + (to - from) * fraction;
    hit.normal = glm::normalize(toVec(callback.normal));
    hit.distance = glm::length(to - from) * fraction;
    return hit;
}

}  // namespace carpark