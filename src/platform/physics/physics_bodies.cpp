// Keeping Bullet in step with the scene: which collision object each collider and rigidbody
// is (settle), their fields applied to Bullet, the transforms pushed before a step and the
// dynamic bodies' poses written back after it.
#include <algorithm>

#include "physics/world_impl.h"

namespace carpark {

using namespace physics_detail;

namespace {

// Floor for box half extents, radii and mass. A size of zero or less still gives Bullet a real
// shape, and a mass of 0, which Bullet reads as immovable, becomes 0.001.
constexpr float kTiny = 1e-3f;

// Only the size goes into the Bullet shape. Position and rotation stay in the transform of the
// object or compound child, so a collider that merely moves keeps its shape. Bullet stores bare
// pointers to shapes, so the owner of the result must keep it alive while an object or compound
// uses it.
std::unique_ptr<btCollisionShape> makeShape(const WorldShape& s) {
    switch (s.kind) {
        case ShapeKind::box:
            return std::make_unique<btBoxShape>(toBt(glm::max(s.halfExtents, Vec3(kTiny))));
        case ShapeKind::sphere:
            return std::make_unique<btSphereShape>(std::max(s.radius, kTiny));
        case ShapeKind::capsule: {
            // Bullet measures a capsule's height between the cap centres, not end to end: radius
            // 0.5 with halfSegment 0.5 gives h = 1 and a capsule 2 long overall.
            const float r = std::max(s.radius, kTiny), h = 2.0f * s.halfSegment;
            if (s.axis == Axis::x) return std::make_unique<btCapsuleShapeX>(r, h);
            if (s.axis == Axis::z) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
        case ShapeKind::ground:
            // The plane is local +y through the local origin; the object's transform gives it its
            // real place and tilt.
            return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
    }
    return nullptr;
}

// Centre and rotation are left out because makeShape does not use them: a difference there needs a
// new transform, not a new shape.
bool sameSize(const WorldShape& a, const WorldShape& b) {
    return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius &&
           a.halfSegment == b.halfSegment && a.axis == b.axis;
}

// Notes what the shape is made from; true when it is what was noted last time.
bool unchanged(ColliderRecord& record) {
    const Collider& c = *record.collider;
    ShapeSource& seen = record.seen;
    const uint64_t version = record.transform->worldVersion();
    const Vec4 size = c.sizeFields();
    // The layer is compared with the one in record.info, which is not updated here. pushTransforms
    // has to store the new layer, or the collider would count as changed on the next call too.
    if (version == seen.poseVersion && sameBytes(c.centre, seen.centre) &&
        sameBytes(size, seen.sizeFields) && validLayer(c.object().layer()) == record.info.layer)
        return true;
    seen = {version, c.centre, size};
    return false;
}

void objectPose(const SceneObject& o, Vec3& position, Quat& rotation) {
    position = o.transform().position();
    rotation = o.transform().rotation();
}

}  // namespace

// Climbs from the collider's own object, so the nearest rigidbody wins. One that is not in
// bodyIndex is passed over and the climb goes on, which can lead to a body further up or to null
// (static).
BodyRecord* PhysicsWorld::Impl::ownerOf(const Collider& collider) const {
    if (dynamic_cast<const GroundCollider*>(&collider)) return nullptr;  // the ground never moves
    for (const SceneObject* o = &collider.object(); o; o = o->parent()) {
        if (auto* rigidbody = o->component<Rigidbody>()) {
            auto it = bodyIndex.find(rigidbody);
            if (it != bodyIndex.end()) return it->second;
        }
    }
    return nullptr;
}

// Undoes whichever form the collider has. Its own object leaves the world before it is freed,
// since the world holds a bare pointer. A compound child only leaves the list here; the Bullet
// compound keeps its shape until rebuildCompound runs.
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

// Sorts colliders into two forms: a solid one under a body becomes a child of that body's
// compound, and any other (static, or a trigger) gets an object of its own from placeSolo.
// Clearing `settled` together with setting `dirty` makes a collider go through the sorting again.
void PhysicsWorld::Impl::settle() {
    if (!(*matrix == appliedMatrix)) {
        appliedMatrix = *matrix;
        // Bullet keeps the pairs it has already let through, so a new matrix reaches them only
        // once the objects are added again.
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
            // The owner is worked out even for settled colliders, because a rigidbody coming or
            // going further up can change it. Where the result is the same, the collider is left
            // alone and keeps its contacts.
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
            // Children stay in serial order whatever order they settle in: serial 5 joining 3 and
            // 8 goes in before 8. rebuildCompound adds shapes in this order, so a Bullet child
            // index is also a position in `children`.
            auto at = std::find_if(children.begin(), children.end(),
                                   [&](ColliderRecord* r) { return r->serial > c->serial; });
            children.insert(at, c.get());
            owner->compoundDirty = true;
        }
    }
    // Runs after the sorting, so a body that gained or lost several colliders is rebuilt once.
    for (auto& b : bodies)
        if (b->compoundDirty) rebuildCompound(*b);
}

// Shape, pose and flags are set before the object is added, since adding works out its bounds from
// them. record.shape stays as the reference pushTransforms compares against.
void PhysicsWorld::Impl::placeSolo(ColliderRecord& record) {
    record.shape = record.collider->worldShape();
    record.btShape = makeShape(record.shape);
    record.object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *record.object;
    object.setCollisionShape(record.btShape.get());
    object.setWorldTransform(toBt(record.shape.centre, record.shape.rotation));
    // A trigger under a body is kinematic: it follows its object through pushTransforms and the
    // solver does not move it. Without contact response Bullet still makes the manifolds that
    // deliverEvents reads, but applies no push.
    int flags =
        record.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (record.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    // Static objects sleep, so Bullet leaves their bounds alone until they are moved; the rest
    // never sleep, so a resting body still feels its car's wheels.
    object.forceActivationState(record.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    record.info = {record.owner, &record, record.trigger,
                   validLayer(record.collider->object().layer())};
    // Bullet keeps this address, so the record must not move in memory while the object exists.
    object.setUserPointer(&record.info);
    world.addCollisionObject(&object);
}

// Gives the body a new compound, creating the body on the first call. The body is out of the world
// meanwhile; the forced applySettings at the end computes the inertia for the new shape and adds
// it back.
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
    // Bullet puts a body's origin at its centre of mass. With centreOfMass (0, -0.5, 0) and scale
    // 2 the offset is (0, -1, 0), so an unrotated object at (0, 3, 0) has its body at (0, 2, 0).
    // writeBack subtracts the same offset.
    b.comOffset = rb.centreOfMass * rb.transform().lossyScale();
    const btTransform bodyPose = toBt(position + rotation * b.comOffset, rotation);
    const btTransform toBody = bodyPose.inverse();

    // The old compound still points at the shapes being replaced, so they are held here until the
    // function ends, after that compound is gone.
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
        // The mass of 1 is a placeholder that applySettings replaces below. There is no motion
        // state: poses are set and read on the body directly.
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
    // Bullet derives a kinematic body's velocity from the gap between this transform and the world
    // one, so both are set alike and a rebuild does not look like movement.
    b.body->setInterpolationWorldTransform(bodyPose);
    b.writtenPosition = position;
    b.writtenRotation = rotation;
    b.compound = std::move(compound);
    b.compoundDirty = false;
    applySettings(b, true);
}

// Does nothing unless a field or the layer differs from the copy in the record, or `force` is set.
// A new centre of mass shifts every child within the compound, so it goes through rebuildCompound,
// which calls back here with `force`.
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
    // Bullet sorts a body as moving or not, and gives it gravity, when it is added, so the changes
    // are made while it is out of the world.
    if (b.inWorld) world.removeRigidBody(b.body.get());
    // Must be read before b.kinematic is overwritten below.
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
        // The written copies are zeroed as well, so pushTransforms sees no velocity change to
        // apply.
        rb.velocity = rb.angularVelocity = b.writtenVelocity = b.writtenAngularVelocity =
            Vec3(0.0f);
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
    // Must come after setMassProps, which marks a body of mass 0 as static; setting the flags last
    // leaves a kinematic body kinematic only.
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    // Bullet's damping is the share of velocity lost per second: 0.1 leaves 90% after one second,
    // and a drag of 2.5 counts as 1.
    body.setDamping(std::clamp(b.drag, 0.0f, 1.0f), std::clamp(b.angularDrag, 0.0f, 1.0f));
    if (b.useGravity)
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // The flag set above stops addRigidBody from putting the world's gravity back on a body that
    // should have none.
    body.setGravity(b.useGravity && !b.kinematic ? world.getGravity() : btVector3(0, 0, 0));
    body.setInterpolationWorldTransform(body.getWorldTransform());
    body.clearForces();
    world.addRigidBody(&body);
    b.inWorld = true;
}

// The action goes first, so the world does not hold one whose body has left. The body itself stays
// allocated in the record.
void PhysicsWorld::Impl::removeBody(BodyRecord& b) {
    if (b.action) {
        world.removeAction(b.action.get());
        b.action.reset();
    }
    if (b.inWorld) world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

// Drops Bullet's pairs and contacts so that they are found afresh. `touching` is not cleared, so a
// pair that still touches afterwards is not reported as new.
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

// Only colliders with an object of their own are handled in the first loop; compound children have
// none and are carried by their body.
void PhysicsWorld::Impl::pushTransforms() {
    for (auto& c : colliders) {
        if (!c->object || unchanged(*c)) continue;
        btCollisionObject& object = *c->object;
        const WorldShape shape = c->collider->worldShape();
        const int layer = validLayer(c->collider->object().layer());
        const bool resized = !sameSize(shape, c->shape);
        if (resized || layer != c->info.layer) {
            // Taking the object out drops pairs and contacts that belong to the old size or layer,
            // and lets the old shape be freed while nothing in the world uses it.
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
        // Comes before the pose check because it resets the interpolation transform: done later,
        // it would wipe out the gap that gives a moved kinematic body its velocity.
        applySettings(*b, false);
        Rigidbody& rb = *b->rigidbody;
        btRigidBody& body = *b->body;
        Vec3 position;
        Quat rotation;
        objectPose(rb.object(), position, rotation);
        // An exact comparison with what writeBack last read from the transform, so an untouched
        // object never overwrites its body's pose.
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
        // Taken before the step because the solver changes these velocities on impact;
        // pointVelocity uses them for the approach speed.
        b->preVelocity = toVec(body.getLinearVelocity());
        b->preAngularVelocity = toVec(body.getAngularVelocity());
        b->preCentre = toVec(body.getCenterOfMassPosition());
    }
}

// The reverse of pushTransforms for dynamic bodies; kinematic ones are led by their object and
// skipped.
void PhysicsWorld::Impl::writeBack() {
    for (auto& b : bodies) {
        if (!b->inWorld || b->kinematic) continue;
        Rigidbody& rb = *b->rigidbody;
        const btTransform& pose = b->body->getWorldTransform();
        const Quat rotation = toQuat(pose.getRotation());
        Transform& t = rb.transform();
        t.setRotation(rotation);
        t.setPosition(toVec(pose.getOrigin()) - rotation * b->comOffset);
        // Read back from the transform rather than reused from the body: rounding on the way
        // through a parent would otherwise look like a move by game code.
        b->writtenPosition = t.position();
        b->writtenRotation = t.rotation();
        rb.velocity = b->writtenVelocity = toVec(b->body->getLinearVelocity());
        rb.angularVelocity = b->writtenAngularVelocity = toVec(b->body->getAngularVelocity());
    }
}

}  // namespace carpark
