// Colliders: the shapes a scene object has in the physics world. A collider under a rigidbody
// (on the body's object or a descendant) moves with that body; any other is static and follows
// its object's transform. A trigger volume makes no contact response: it reports trigger
// enter, stay and exit instead of contacts.
//
// The world looks at every static collider each physics step, and passes over one whose
// transform's world version, centre, size fields and layer are as they were last time.
#pragma once
#include <vector>

#include "core/component.h"
#include "math/math.h"

namespace carpark {

class PhysicsWorld;
class Rigidbody;

struct ContactPoint {
    Vec3 point{0.0f};         // world, on the other collider's surface
    Vec3 normal{0.0f};        // unit, from the other collider towards this one
    float separation = 0.0f;  // metres; negative while the shapes overlap
};

// A physical contact that began in the last physics step, as one side sees it. The pointers are
// valid during the call; keep a Ref to hold on to them.
struct Contact {
    Collider* collider = nullptr;  // this side's collider
    Collider* otherCollider = nullptr;
    SceneObject* otherObject = nullptr;  // the other collider's object
    Rigidbody* otherBody = nullptr;      // the body the other collider moves with; null if static
    std::vector<ContactPoint> points;
    Vec3 normal{0.0f};            // the first point's normal
    Vec3 relativeVelocity{0.0f};  // this side's velocity minus the other's at the first
                                  // point, just before the step (m/s)
    float relativeSpeed = 0.0f;   // its length (m/s)
};

enum class ShapeKind { box, sphere, capsule, ground };
enum class Axis { x = 0, y = 1, z = 2 };

// A collider's shape in world units: where it is, how it is turned, how big it is.
struct WorldShape {
    ShapeKind kind = ShapeKind::box;
    Vec3 centre{0.0f};
    Quat rotation = kIdentityRotation;
    Vec3 halfExtents{0.0f};    // box
    float radius = 0.0f;       // sphere, capsule
    float halfSegment = 0.0f;  // capsule: half the distance between the two cap centres
    Axis axis = Axis::y;       // capsule: its long axis, in the collider's own frame
    bool operator==(const WorldShape&) const = default;
};

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;  // a trigger volume: events but no contact response
    Vec3 centre{0.0f};       // object-local offset of the shape's centre

    virtual WorldShape worldShape() const = 0;
    // The shape's own size fields besides the centre (a box's size, a sphere's radius, …), so
    // the world sees them change.
    virtual Vec4 sizeFields() const = 0;
    // The point of this collider nearest to `position`; `position` itself when it is inside.
    Vec3 closestPoint(Vec3 position) const;
    // The rigidbody this collider moves with (on its object or an ancestor), or null.
    Rigidbody* attachedRigidbody() const;

    void onShown() override;
    void onHidden() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;  // set while the collider is in the world
};

// A box of `size` (object-local metres) around `centre`.
class BoxCollider : public Collider {
public:
    Vec3 size{1.0f};
    WorldShape worldShape() const override;
    Vec4 sizeFields() const override { return Vec4(size, 0.0f); }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    WorldShape worldShape() const override;
    Vec4 sizeFields() const override { return Vec4(radius, 0.0f, 0.0f, 0.0f); }
};

// A capsule along `axis`; `height` is end to end, caps included.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    Axis axis = Axis::y;
    WorldShape worldShape() const override;
    Vec4 sizeFields() const override {
        return Vec4(radius, height, static_cast<float>(axis), 0.0f);
    }
};

// The ground surface: an unbounded plane through the object's position (plus `centre`) facing
// the object's up; everything below it counts as inside. Its surface tells the wheels on it how
// they hold: `grip` scales a tyre's grip (below 1 a car slides sooner: snow), and `looseness`
// is a rolling drag as a share of the car's weight that holds it back even under throttle (sand).
class GroundCollider : public Collider {
public:
    float grip = 1.0f;       // times the tyre's own grip
    float looseness = 0.0f;  // of the weight on a wheel, as a drag on it
    WorldShape worldShape() const override;
    Vec4 sizeFields() const override { return Vec4(0.0f); }
};

}  // namespace carpark
