// A rigid body: makes its object, and the colliders on it and its descendants, move under
// physics. A dynamic body is simulated and its pose written back to the transform after every
// physics step; a kinematic one stays where its transform puts it and pushes others away.
// The fields are read at each physics step, so a scene, a tool or game code may set them.
#pragma once
#include "core/component.h"
#include "math/math.h"

class btRigidBody;

namespace carpark {

class PhysicsWorld;

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass = 1.0f;          // kg
    float drag = 0.0f;          // linear damping, 0…1 of the velocity lost per second
    float angularDrag = 0.05f;  // angular damping, likewise
    bool useGravity = true;
    bool isKinematic = false;
    Vec3 velocity{0.0f};         // m/s, world; read back after every physics step
    Vec3 angularVelocity{0.0f};  // rad/s, world; likewise
    Vec3 centreOfMass{0.0f};     // object-local

    // Kinematic: the body freezes where it is now (its velocities drop to zero) until released;
    // released, it moves under physics again from rest. Takes effect at once.
    void setKinematic(bool kinematic);
    // Pushes for the coming physics step (N), or changes the velocity at once (N·s).
    void addForce(Vec3 force);
    void addImpulse(Vec3 impulse);

    // The Bullet body while the rigidbody is in the world (active and enabled), else null.
    btRigidBody* native() const;

    void onShown() override;
    void onHidden() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;  // set while the body is in the world
};

}  // namespace carpark
