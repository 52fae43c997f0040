#include "physics/physics_world.h"

#include <algorithm>

#include "physics/world_impl.h"

namespace carpark {

using namespace physics_detail;

namespace {

constexpr float kTiny = 1e-3f;

std::unique_ptr<btCollisionShape> makeShape(const WorldShape& s) {
    switch (s.kind) {
        case ShapeKind::box:
            return std::make_unique<btBoxShape>(toBt(glm::max(s.halfExtents, Vec3(kTiny))));
        case ShapeKind::sphere:
            return std::make_unique<btSphereShape>(std::max(s.radius, kTiny));
        case ShapeKind::capsule: {
            const float r = std::max(s.radius, kTiny), h = 2.0f * s.halfSegment;
            if (s.axis == Axis::x) return std::make_unique<btCapsuleShapeX>(r, h);
            if (s.axis == Axis::z) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
        case ShapeKind::ground:
            return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
    }
    return nullptr;
}

bool sameSize(const WorldShape& a, const WorldShape& b) {
    return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius &&
           a.halfSegment == b.halfSegment && a.axis == b.axis;
}

bool dynamic(const ObjectInfo& o) { return o.body && !o.body->kinematic; }

void objectPose(const SceneObject& o, Vec3& position, Quat& rotation) {
    position = o.transform().position();
    rotation = o.transform().rotation();
}

}  // namespace

bool physics_detail::meets(const ObjectInfo& a, const ObjectInfo& b, const CollisionMatrix& matrix) {
    if (a.body == b.body) return false;  // one body's own colliders, or two static ones
    if (!matrix.collides(a.layer, b.layer)) return false;
    return a.trigger || b.trigger || dynamic(a) || dynamic(b);
}

PhysicsWorld& PhysicsWorld::of(Engine& engine) { return engine.subsystem<PhysicsWorld>(); }

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
    impl_->matrix = &matrix_;
    impl_->filter.matrix = &impl_->appliedMatrix;
    impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
    impl_->world.setGravity(btVector3(0, -9.81f, 0));
    impl_->world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& b : impl_->bodies) {
        impl_->removeBody(*b);
        b->rigidbody->world_ = nullptr;
    }
    for (auto& c : impl_->colliders) {
        if (c->object) impl_->world.removeCollisionObject(c->object.get());
        c->collider->world_ = nullptr;
    }
}

Vec3 PhysicsWorld::gravity() const { return toVec(impl_->world.getGravity()); }

void PhysicsWorld::setGravity(Vec3 gravity) {
    impl_->world.setGravity(toBt(gravity));
    for (auto& b : impl_->bodies)
        if (b->inWorld && b->useGravity && !b->kinematic) b->body->setGravity(toBt(gravity));
}

btDiscreteDynamicsWorld& PhysicsWorld::native() { return impl_->world; }

void PhysicsWorld::add(Collider& collider) {
    if (collider.world_) return;
    auto record = std::make_unique<ColliderRecord>();
    record->collider = &collider;
    record->serial = impl_->nextSerial++;
    impl_->colliderIndex[&collider] = record.get();
    impl_->colliders.push_back(std::move(record));
    collider.world_ = this;
    impl_->dirty = true;
}

void PhysicsWorld::remove(Collider& collider) {
    auto it = impl_->colliderIndex.find(&collider);
    if (it == impl_->colliderIndex.end()) return;
    ColliderRecord* record = it->second;
    impl_->detach(*record);
    // A compound must never point at a deleted shape: rebuild its body now.
    if (record->owner && record->owner->compoundDirty) impl_->rebuildCompound(*record->owner);
    impl_->colliderIndex.erase(it);
    std::erase_if(impl_->colliders, [&](auto& r) { return r.get() == record; });
    collider.world_ = nullptr;
    impl_->dirty = true;
}

void PhysicsWorld::add(Rigidbody& rigidbody) {
    if (rigidbody.world_) return;
    auto record = std::make_unique<BodyRecord>();
    record->rigidbody = &rigidbody;
    record->serial = impl_->nextSerial++;
    record->info.body = record.get();
    impl_->bodyIndex[&rigidbody] = record.get();
    impl_->bodies.push_back(std::move(record));
    rigidbody.world_ = this;
    impl_->dirty = true;
}

void PhysicsWorld::remove(Rigidbody& rigidbody) {
    auto it = impl_->bodyIndex.find(&rigidbody);
    if (it == impl_->bodyIndex.end()) return;
    BodyRecord* record = it->second;
    impl_->removeBody(*record);
    for (auto& c : impl_->colliders) {
        if (c->owner != record) continue;
        impl_->detach(*c);
        c->owner = nullptr;
        c->settled = false;
    }
    impl_->bodyIndex.erase(it);
    std::erase_if(impl_->bodies, [&](auto& r) { return r.get() == record; });
    rigidbody.world_ = nullptr;
    impl_->dirty = true;
}

void PhysicsWorld::applySettings(Rigidbody& rigidbody) {
    auto it = impl_->bodyIndex.find(&rigidbody);
    if (it == impl_->bodyIndex.end()) return;
    impl_->settle();
    impl_->applySettings(*it->second, false);
}

btRigidBody* PhysicsWorld::nativeBody(Rigidbody& rigidbody) {
    auto it = impl_->bodyIndex.find(&rigidbody);
    if (it == impl_->bodyIndex.end()) return nullptr;
    impl_->settle();
    return it->second->body.get();
}

void PhysicsWorld::attachAction(Rigidbody& rigidbody, std::unique_ptr<btActionInterface> action) {
    if (!nativeBody(rigidbody)) return;
    BodyRecord& record = *impl_->bodyIndex.at(&rigidbody);
    if (record.action) impl_->world.removeAction(record.action.get());
    record.action = std::move(action);
    if (record.action) impl_->world.addAction(record.action.get());
}

btActionInterface* PhysicsWorld::attachedAction(const Rigidbody& rigidbody) const {
    auto it = impl_->bodyIndex.find(&rigidbody);
    return it == impl_->bodyIndex.end() ? nullptr : it->second->action.get();
}

void PhysicsWorld::objectDestroyed(SceneObject& object) {
    // Normally the components left when they were hidden; this catches any that did not.
    std::vector<Collider*> colliders;
    for (auto& c : impl_->colliders)
        if (&c->collider->object() == &object) colliders.push_back(c->collider);
    for (Collider* c : colliders) remove(*c);
    std::vector<Rigidbody*> bodies;
    for (auto& b : impl_->bodies)
        if (&b->rigidbody->object() == &object) bodies.push_back(b->rigidbody);
    for (Rigidbody* b : bodies) remove(*b);
}

void PhysicsWorld::simulatePhysics(float step) {
    impl_->settle();
    impl_->pushTransforms();
    impl_->world.stepSimulation(step, 0, step);
    impl_->writeBack();
    ++steps_;
    impl_->deliverEvents();
}

// ---- settling: who belongs where ----

BodyRecord* PhysicsWorld::Impl::ownerOf(const Collider& collider) const {
    if (collider.worldShape().kind == ShapeKind::ground) return nullptr;
    for (const SceneObject* o = &collider.object(); o; o = o->parent()) {
        if (auto* rigidbody = o->component<Rigidbody>()) {
            auto it = bodyIndex.find(rigidbody);
            if (it != bodyIndex.end()) return it->second;
        }
    }
    return nullptr;
}

void PhysicsWorld::Impl::detach(ColliderRecord& record) {
    if (record.object) {
        world.removeCollisionObject(record.object.get());
        record.object.reset();
    }
    if (record.inCompound && record.owner) {
        std::erase(record.owner->children, &record);
        record.owner->compoundDirty = true;
    }
    record.inCompound = false;
}

void PhysicsWorld::Impl::settle() {
    if (!(*matrix == appliedMatrix)) {
        appliedMatrix = *matrix;
        readdAll();
    }
    for (auto& c : colliders)
        if (c->settled && c->trigger != c->collider->isTrigger) {
            c->settled = false;
            dirty = true;
        }
    if (dirty) {
        dirty = false;
        for (auto& c : colliders) {
            BodyRecord* owner = ownerOf(*c->collider);
            const bool trigger = c->collider->isTrigger;
            const bool compound = owner && !trigger;
            if (c->settled && c->owner == owner && c->inCompound == compound) continue;
            detach(*c);
            c->owner = owner;
            c->trigger = trigger;
            c->inCompound = compound;
            c->settled = true;
            if (!compound) {
                placeSolo(*c);
                continue;
            }
            auto& children = owner->children;
            auto at = std::find_if(children.begin(), children.end(),
                                   [&](ColliderRecord* r) { return r->serial > c->serial; });
            children.insert(at, c.get());
            owner->compoundDirty = true;
        }
    }
    for (auto& b : bodies)
        if (b->compoundDirty) rebuildCompound(*b);
}

void PhysicsWorld::Impl::placeSolo(ColliderRecord& record) {
    record.shape = record.collider->worldShape();
    record.btShape = makeShape(record.shape);
    record.object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *record.object;
    object.setCollisionShape(record.btShape.get());
    object.setWorldTransform(toBt(record.shape.centre, record.shape.rotation));
    int flags = record.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (record.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    // Static objects sleep, so Bullet leaves their bounds alone until they are moved; the rest
    // never sleep, so a resting body still feels its car's wheels.
    object.forceActivationState(record.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    record.info = {record.owner, &record, record.trigger, validLayer(record.collider->object().layer())};
    object.setUserPointer(&record.info);
    world.addCollisionObject(&object);
}

void PhysicsWorld::Impl::rebuildCompound(BodyRecord& b) {
    Rigidbody& rb = *b.rigidbody;
    if (b.inWorld) {
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    Vec3 position;
    Quat rotation;
    objectPose(rb.object(), position, rotation);
    b.centreOfMass = rb.centreOfMass;
    b.comOffset = rb.centreOfMass * rb.transform().lossyScale();
    const btTransform bodyPose = toBt(position + rotation * b.comOffset, rotation);
    const btTransform toBody = bodyPose.inverse();

    std::vector<std::unique_ptr<btCollisionShape>> retired;
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.children.size()));
    for (ColliderRecord* child : b.children) {
        WorldShape shape = child->collider->worldShape();
        if (!child->btShape || !sameSize(shape, child->shape)) {
            retired.push_back(std::move(child->btShape));
            child->btShape = makeShape(shape);
        }
        child->shape = shape;
        child->info = {&b, nullptr, false, validLayer(child->collider->object().layer())};
        compound->addChildShape(toBody * toBt(shape.centre, shape.rotation), child->btShape.get());
    }
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, compound.get());
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.info);
        b.body->forceActivationState(DISABLE_DEACTIVATION);
        b.body->setLinearVelocity(toBt(rb.velocity));
        b.body->setAngularVelocity(toBt(rb.angularVelocity));
        b.writtenVelocity = rb.velocity;
        b.writtenAngularVelocity = rb.angularVelocity;
    } else {
        b.body->setCollisionShape(compound.get());
    }
    b.body->setWorldTransform(bodyPose);
    b.body->setInterpolationWorldTransform(bodyPose);
    b.writtenPosition = position;
    b.writtenRotation = rotation;
    b.compound = std::move(compound);
    b.compoundDirty = false;
    applySettings(b, true);
}

void PhysicsWorld::Impl::applySettings(BodyRecord& b, bool force) {
    Rigidbody& rb = *b.rigidbody;
    if (!force && rb.centreOfMass != b.centreOfMass) {
        rebuildCompound(b);
        return;
    }
    const int layer = validLayer(rb.object().layer());
    if (!force && rb.mass == b.mass && rb.drag == b.drag && rb.angularDrag == b.angularDrag &&
        rb.useGravity == b.useGravity && rb.isKinematic == b.kinematic && layer == b.info.layer)
        return;
    if (b.inWorld) world.removeRigidBody(b.body.get());
    const bool released = b.kinematic && !rb.isKinematic;
    b.mass = rb.mass;
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    b.useGravity = rb.useGravity;
    b.kinematic = rb.isKinematic;
    b.info.layer = layer;

    btRigidBody& body = *b.body;
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic || released) {
        // Frozen where it is, or released from rest.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        rb.velocity = rb.angularVelocity = b.writtenVelocity = b.writtenAngularVelocity = Vec3(0.0f);
    }
    if (b.kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setMassProps(0, btVector3(0, 0, 0));
    } else {
        const float mass = std::max(b.mass, kTiny);
        btVector3 inertia(0, 0, 0);
        b.compound->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
    }
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    body.setDamping(std::clamp(b.drag, 0.0f, 1.0f), std::clamp(b.angularDrag, 0.0f, 1.0f));
    if (b.useGravity) body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(b.useGravity && !b.kinematic ? world.getGravity() : btVector3(0, 0, 0));
    body.setInterpolationWorldTransform(body.getWorldTransform());
    body.clearForces();
    world.addRigidBody(&body);
    b.inWorld = true;
}

void PhysicsWorld::Impl::removeBody(BodyRecord& b) {
    if (b.action) {
        world.removeAction(b.action.get());
        b.action.reset();
    }
    if (b.inWorld) world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorld::Impl::readdAll() {
    for (auto& c : colliders)
        if (c->object) {
            world.removeCollisionObject(c->object.get());
            world.addCollisionObject(c->object.get());
        }
    for (auto& b : bodies)
        if (b->inWorld) {
            world.removeRigidBody(b->body.get());
            world.addRigidBody(b->body.get());
        }
}

// ---- following the transforms ----

void PhysicsWorld::Impl::pushTransforms() {
    for (auto& c : colliders) {
        if (!c->object) continue;
        btCollisionObject& object = *c->object;
        const WorldShape shape = c->collider->worldShape();
        const int layer = validLayer(c->collider->object().layer());
        const bool resized = !sameSize(shape, c->shape);
        if (resized || layer != c->info.layer) {
            world.removeCollisionObject(&object);
            if (resized) {
                c->btShape = makeShape(shape);
                object.setCollisionShape(c->btShape.get());
            }
            c->shape = shape;
            c->info.layer = layer;
            object.setWorldTransform(toBt(shape.centre, shape.rotation));
            world.addCollisionObject(&object);
        } else if (shape.centre != c->shape.centre || shape.rotation != c->shape.rotation) {
            c->shape = shape;
            object.setWorldTransform(toBt(shape.centre, shape.rotation));
            world.updateSingleAabb(&object);
        }
    }
    for (auto& b : bodies) {
        if (!b->inWorld) continue;
        applySettings(*b, false);
        Rigidbody& rb = *b->rigidbody;
        btRigidBody& body = *b->body;
        Vec3 position;
        Quat rotation;
        objectPose(rb.object(), position, rotation);
        if (position != b->writtenPosition || rotation != b->writtenRotation) {
            // Game code moved the object: the body goes there (a kinematic one sweeps there
            // within the step, so Bullet gives it the matching velocity).
            const btTransform pose = toBt(position + rotation * b->comOffset, rotation);
            body.setWorldTransform(pose);
            if (!b->kinematic) body.setInterpolationWorldTransform(pose);
            world.updateSingleAabb(&body);
            b->writtenPosition = position;
            b->writtenRotation = rotation;
        }
        if (!b->kinematic) {
            if (rb.velocity != b->writtenVelocity) body.setLinearVelocity(toBt(rb.velocity));
            if (rb.angularVelocity != b->writtenAngularVelocity)
                body.setAngularVelocity(toBt(rb.angularVelocity));
            b->writtenVelocity = rb.velocity;
            b->writtenAngularVelocity = rb.angularVelocity;
        }
        b->preVelocity = toVec(body.getLinearVelocity());
        b->preAngularVelocity = toVec(body.getAngularVelocity());
        b->preCentre = toVec(body.getCenterOfMassPosition());
    }
}

void PhysicsWorld::Impl::writeBack() {
    for (auto& b : bodies) {
        if (!b->inWorld || b->kinematic) continue;
        Rigidbody& rb = *b->rigidbody;
        const btTransform& pose = b->body->getWorldTransform();
        const Quat rotation = toQuat(pose.getRotation());
        Transform& t = rb.transform();
        t.setRotation(rotation);
        t.setPosition(toVec(pose.getOrigin()) - rotation * b->comOffset);
        b->writtenPosition = t.position();
        b->writtenRotation = t.rotation();
        rb.velocity = b->writtenVelocity = toVec(b->body->getLinearVelocity());
        rb.angularVelocity = b->writtenAngularVelocity = toVec(b->body->getAngularVelocity());
    }
}

// ---- queries ----

ColliderRecord* PhysicsWorld::Impl::colliderAt(const btCollisionObject* object, int childIndex) const {
    const ObjectInfo* info = infoOf(object);
    if (!info) return nullptr;
    if (info->solo) return info->solo;
    if (!info->body || childIndex < 0) return nullptr;
    const auto& children = info->body->children;
    return static_cast<std::size_t>(childIndex) < children.size() ? children[childIndex] : nullptr;
}

namespace {

struct BoxProbe : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl* impl = nullptr;
    const btCollisionObject* probe = nullptr;
    LayerMask mask = kAllLayers;
    std::vector<ColliderRecord*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return infoOf(static_cast<btCollisionObject*>(proxy->m_clientObject)) != nullptr;
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (point.getDistance() > 0) return 0;
        const bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = firstIsProbe ? w1 : w0;
        ColliderRecord* record = impl->colliderAt(other->getCollisionObject(), firstIsProbe ? i1 : i0);
        if (record && (mask & layerBit(record->collider->object().layer()))) found.push_back(record);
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
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* record = impl->colliderAt(r.m_collisionObject, child);
        if (!record || !(mask & layerBit(record->collider->object().layer())) ||
            r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = record;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

}  // namespace

std::vector<Collider*> PhysicsWorld::overlapBox(Vec3 centre, Vec3 halfSize, Quat rotation, LayerMask mask) {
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
    return castRay(origin, origin + direction * (maxDistance / length), mask, includeTriggers, ignore);
}

std::optional<RaycastHit> PhysicsWorld::castRay(Vec3 from, Vec3 to, LayerMask mask, bool includeTriggers,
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
