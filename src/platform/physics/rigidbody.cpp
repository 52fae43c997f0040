/*
 * The component's side of a rigid body: plain fields, plus calls passed on to the physics world.
 * `world_` is set while the body is in a world, and without it the calls here do nothing in
 * Bullet.
 */
#include "physics/rigidbody.h"

#include "core/type_registry.h"
#include "engine/engine.h"
#include "physics/physics_world.h"
#include "physics/world_impl.h"

namespace carpark {

using physics_detail::toBt;
using physics_detail::toVec;

Rigidbody::~Rigidbody() {
    if (world_) world_->remove(*this);
}

void Rigidbody::onShown() {
    PhysicsWorld::of(object().engine()).add(*this);
}

void Rigidbody::onHidden() {
    if (world_) world_->remove(*this);
}

void Rigidbody::setKinematic(bool kinematic) {
    // The field comes first, because the world applies what it finds there.
    isKinematic = kinematic;
    if (world_) world_->applySettings(*this);
}

btRigidBody* Rigidbody::native() const {
    // Asking settles the world, so even a body shown a moment ago has its Bullet body.
    return world_ ? world_->nativeBody(const_cast<Rigidbody&>(*this)) : nullptr;
}

void Rigidbody::addForce(Vec3 force) {
    if (btRigidBody* body = native(); body && !isKinematic) body->applyCentralForce(toBt(force));
}

void Rigidbody::addImpulse(Vec3 impulse) {
    btRigidBody* body = native();
    if (!body || isKinematic) return;
    body->applyCentralImpulse(toBt(impulse));
    // Copied back so the field agrees at once: 10 N·s on a resting 2 kg body reads 5 m/s.
    velocity = toVec(body->getLinearVelocity());
}

void registerRigidbody() {
    registerComponent<Rigidbody>("Rigidbody", [](TypeBuilder<Rigidbody>& t) {
        t.field("mass", &Rigidbody::mass);
        t.field("drag", &Rigidbody::drag);
        t.field("angularDrag", &Rigidbody::angularDrag);
        t.field("useGravity", &Rigidbody::useGravity);
        t.field("isKinematic", &Rigidbody::isKinematic);
        t.field("velocity", &Rigidbody::velocity);
        t.field("angularVelocity", &Rigidbody::angularVelocity);
        t.field("centreOfMass", &Rigidbody::centreOfMass);
    });
}

}  // namespace carpark
