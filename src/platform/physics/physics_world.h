// The physics world on Bullet: one per engine. Engine::subsystem creates it on first use (the
// first collider or rigidbody shown, or the first query) and registers it as the engine's
// physics stage; it is destroyed with the engine, after every scene object. Find it with
// PhysicsWorld::of(engine).
//
// Each physics step (Engine::runFrame: after the components' physics steps, every fixed 0.02 s
// of game time) it
//   1. settles what joined or left the world (objects shown or hidden, rigidbodies attached),
//   2. pushes static colliders, triggers and kinematic bodies to their objects' transforms, and
//      dynamic bodies whose transform was moved by game code (a teleport),
//   3. steps Bullet once by exactly the step (no substeps, no interpolation: the same inputs
//      give the same trajectory, bit for bit),
//   4. writes the dynamic bodies' poses and velocities back to their objects and rigidbodies,
//   5. delivers the step's events: trigger enter, stay and exit, and contacts that began, to
//      the active and enabled components of both sides' objects (a collider's object and, if
//      it is another object, the object of the rigidbody it moves with), pair by pair in the
//      order the pairs' colliders joined the world, the lower side first.
// Bullet never calls game code while it steps. Queries settle and push first, so they see the
// scene as it is when they are asked. A static collider's size and scale are followed too.
//
// Which pairs meet: colliders of one rigidbody never meet each other; two colliders neither of
// which moves with a rigidbody never meet; two solid colliders meet only if one moves with a
// dynamic body; and the collision matrix must let their layers collide. A body's layer is its
// rigidbody object's. A trigger is entered when the shapes overlap; a solid contact begins when
// they come within Bullet's contact breaking distance (about 2 cm), so its relative speed is the
// speed of approach. Both last while the shapes stay within that distance, or lose it for less
// than 0.1 s, so a resting or scraping contact does not flicker.
//
// Colliders under a rigidbody are placed relative to it when they join it; move them later and
// hide and show them to take the new place.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/engine.h"
#include "physics/collider.h"
#include "physics/layers.h"
#include "physics/rigidbody.h"

class btDiscreteDynamicsWorld;
class btActionInterface;

namespace carpark {

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

class PhysicsWorld : public FrameStage {
public:
    static PhysicsWorld& of(Engine& engine);

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Engine& engine() const { return engine_; }
    CollisionMatrix& collisionMatrix() { return matrix_; }
    Vec3 gravity() const;
    void setGravity(Vec3 gravity);
    int64_t stepCount() const { return steps_; }

    // Every collider on a layer in `mask` that touches the box (centre, half-size in metres,
    // rotation), trigger volumes included, in the order the colliders joined the world; those
    // under the root object `skipTree` left out.
    std::vector<Collider*> overlapBox(Vec3 centre, Vec3 halfSize, Quat rotation,
                                      LayerMask mask = kAllLayers,
                                      const SceneObject* skipTree = nullptr);
    // The nearest collider on a layer in `mask` along the ray, trigger volumes skipped unless
    // asked for, and the colliders of `ignore` skipped.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      LayerMask mask = kAllLayers, bool includeTriggers = false,
                                      const Rigidbody* ignore = nullptr);

    void simulatePhysics(float step) override;
    void objectDestroyed(SceneObject& object) override;

    // Called by colliders and rigidbodies when they are shown and hidden.
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    // Applies a rigidbody's fields to its Bullet body now (the kinematic switch).
    void applySettings(Rigidbody& body);

    // For the vehicle package: the Bullet world, a rigidbody's Bullet body (settled first), and
    // an action stepped with that body inside each physics step. The world owns the action and
    // drops it when the body leaves the world; `attachedAction` is null from then on.
    btDiscreteDynamicsWorld& native();
    btRigidBody* nativeBody(Rigidbody& body);
    void attachAction(Rigidbody& body, std::unique_ptr<btActionInterface> action);
    btActionInterface* attachedAction(const Rigidbody& body) const;
    // The same ray without settling the world first; safe inside a Bullet step.
    std::optional<RaycastHit> castRay(Vec3 from, Vec3 to, LayerMask mask, bool includeTriggers,
                                      const Rigidbody* ignore) const;

    struct Impl;  // known to the physics sources only

private:
    Engine& engine_;
    CollisionMatrix matrix_;
    int64_t steps_ = 0;
    std::unique_ptr<Impl> impl_;
};

}  // namespace carpark
