/*
 * Keeps the register of colliders and rigidbodies in the world and drives Bullet through each
 * step. Joining only makes a record and sets `dirty`; the Bullet objects come later, so code that
 * needs a Bullet body settles the world first. Leaving takes effect at once, because the Bullet
 * world holds plain pointers to what the records own. Each component's `world_` mirrors its
 * membership, and is cleared on removal and when the world is destroyed.
 */
#include "physics/physics_world.h"

#include "physics/world_impl.h"

namespace carpark {

using namespace physics_detail;

namespace {

bool dynamic(const ObjectInfo& o) {
    return o.body && !o.body->kinematic;
}

}  // namespace

// Symmetric in its two sides. A kinematic body against a static wall, both solid, gives false, as
// neither side is dynamic; make the wall a trigger and the pair meets.
bool physics_detail::meets(const ObjectInfo& a, const ObjectInfo& b,
                           const CollisionMatrix& matrix) {
    if (a.body == b.body) return false;  // one body's own colliders, or two static ones
    if (!matrix.collides(a.layer, b.layer)) return false;
    return a.trigger || b.trigger || dynamic(a) || dynamic(b);
}

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    return engine.subsystem<PhysicsWorld>();
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
    impl_->matrix = &matrix_;
    // The filter reads a copy, not the matrix game code edits: Bullet asks it when a pair first
    // overlaps, so pairs already cached would not notice an edit.
    impl_->filter.matrix = &impl_->appliedMatrix;
    impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
    impl_->world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet then refreshes the bounding boxes of active objects only; whatever moves an inactive
    // one must update its box as well.
    impl_->world.setForceUpdateAllAabbs(false);
}

// Impl declares the records after the Bullet world, so they are destroyed before it. Their objects
// must therefore leave the world here, or its destructor would walk freed ones.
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

Vec3 PhysicsWorld::gravity() const {
    return toVec(impl_->world.getGravity());
}

void PhysicsWorld::setGravity(Vec3 gravity) {
    impl_->world.setGravity(toBt(gravity));
    // Each Bullet body carries its own gravity, and the world's setter passes a new value to awake
    // bodies only; this loop reaches the sleeping ones.
    for (auto& b : impl_->bodies)
        if (b->inWorld && b->useGravity && !b->kinematic) b->body->setGravity(toBt(gravity));
}

btDiscreteDynamicsWorld& PhysicsWorld::native() {
    return impl_->world;
}

void PhysicsWorld::add(Collider& collider) {
    if (collider.world_) return;
    auto record = std::make_unique<ColliderRecord>();
    record->collider = &collider;
    record->transform = &collider.transform();
    // Colliders and bodies draw on one counter, and appending keeps each list sorted by serial.
    record->serial = impl_->nextSerial++;
    impl_->colliderIndex[&collider] = record.get();
    ++impl_->holders[&collider.object()];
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
    impl_->forgetHolder(collider.object());
    // Frees the record with its Bullet shape and object, so nothing may use `record` after this;
    // the others keep their order.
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
    ++impl_->holders[&rigidbody.object()];
    impl_->bodies.push_back(std::move(record));
    rigidbody.world_ = this;
    impl_->dirty = true;
}

void PhysicsWorld::remove(Rigidbody& rigidbody) {
    auto it = impl_->bodyIndex.find(&rigidbody);
    if (it == impl_->bodyIndex.end()) return;
    BodyRecord* record = it->second;
    impl_->removeBody(*record);
    // The body's colliders stay in the world without an owner. Clearing `settled` marks them as
    // needing a place again, and no `owner` may still point at the record when it is freed below.
    for (auto& c : impl_->colliders) {
        if (c->owner != record) continue;
        impl_->detach(*c);
        c->owner = nullptr;
        c->settled = false;
    }
    impl_->bodyIndex.erase(it);
    impl_->forgetHolder(rigidbody.object());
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
    // The old action leaves Bullet before the assignment destroys it. Passing null just drops it.
    if (record.action) impl_->world.removeAction(record.action.get());
    record.action = std::move(action);
    if (record.action) impl_->world.addAction(record.action.get());
}

btActionInterface* PhysicsWorld::attachedAction(const Rigidbody& rigidbody) const {
    auto it = impl_->bodyIndex.find(&rigidbody);
    return it == impl_->bodyIndex.end() ? nullptr : it->second->action.get();
}

void PhysicsWorld::objectDestroyed(SceneObject& object) {
    // Normally the components left when they were hidden; this catches any that did not. The
    // records are searched only then: a whole scene torn down would search them per object.
    if (!impl_->holders.count(&object)) return;
    // Gathered first, since `remove` erases from the very list being walked.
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
    // With zero substeps Bullet advances once by the whole `step`, keeping no remainder for later.
    // Poses are written back before events go out, so handlers see where the step ended.
    impl_->world.stepSimulation(step, 0, step);
    impl_->writeBack();
    ++steps_;
    impl_->deliverEvents();
}

}  // namespace carpark
