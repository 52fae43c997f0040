/*
 * Drives a Bullet raycast vehicle from the car's inputs and tuning fields. Each physics step finds
 * or builds the vehicle, copies the tuning into it and sets steering, engine force and brakes;
 * Bullet then casts the wheel rays and applies the forces when the world steps. The rays also
 * record the ground under each wheel, which the next step uses for grip and drag. The physics
 * world owns the vehicle, so the controller's pointer counts only while the world still reports
 * that same vehicle as attached to the chassis.
 */
#include "vehicle/car_controller.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/type_registry.h"
#include "engine/engine.h"
#include "log/log.h"
#include "physics/physics_world.h"
#include "physics/world_impl.h"

namespace carpark {

using physics_detail::toBt;
using physics_detail::toQuat;
using physics_detail::toVec;

namespace {

constexpr int kWheels = 4;
constexpr float kSpeedTaper = 1.5f;  // m/s below the top speed where the engine starts to fade

// Wheel rays go through the physics world, so they respect triggers, layers and the chassis.
// The vehicle casts one ray per wheel, in wheel order, each step; what each ray found is kept
// so that the wheel's grip can follow the surface under it (a ground plane; other colliders
// leave the tyre's own grip).
struct WheelRays : btVehicleRaycaster {
    WheelRays(PhysicsWorld& w, const Rigidbody& c) : world(&w), chassis(&c) {}
    PhysicsWorld* world;
    const Rigidbody* chassis;
    std::array<Ref<GroundCollider>, kWheels> under;
    // Bullet does not say which wheel a ray belongs to, so the index is counted along. It stays
    // right only while each update casts exactly one ray per wheel, in order.
    std::size_t nextWheel = 0;

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        const LayerMask mask = world->collisionMatrix().row(chassis->object().layer());
        auto hit = world->castRay(toVec(from), toVec(to), mask, false, chassis);
        under[nextWheel] = hit ? dynamic_cast<GroundCollider*>(hit->collider) : nullptr;
        nextWheel = (nextWheel + 1) % kWheels;
        if (!hit) return nullptr;
        result.m_hitPointInWorld = toBt(hit->point);
        result.m_hitNormalInWorld = toBt(hit->normal);
        // Bullet wants the hit as a share of the ray, which is rest length plus radius long: a hit
        // at 0.48 m on a 0.64 m ray gives 0.75.
        result.m_distFraction = hit->distance / (to - from).length();
        return hit->collider;
    }
};

// Base classes are built in the order they are listed, so keeping the rays in a first base makes
// them exist before btRaycastVehicle is given their address. As a plain member of CarVehicle they
// would be built after it.
struct RaysHolder {
    explicit RaysHolder(WheelRays r) : rays(r) {}
    WheelRays rays;
};

// The raycast vehicle with its rays. A frozen (kinematic) chassis has no mass to push: the
// vehicle then rests.
class CarVehicle : private RaysHolder, public btRaycastVehicle {
public:
    CarVehicle(const btVehicleTuning& tuning, btRigidBody* body, PhysicsWorld& world,
               const Rigidbody& chassis)
        : RaysHolder(WheelRays(world, chassis)), btRaycastVehicle(tuning, body, &rays) {}
    // The surface under a wheel, or null when it is off the ground or not on a ground plane.
    const GroundCollider* surfaceUnder(int wheel) const {
        return rays.under[static_cast<std::size_t>(wheel)].get();
    }
    void updateAction(btCollisionWorld* world, btScalar step) override {
        // Bullet's suspension divides by the inverse mass to get the chassis mass, so a zero must
        // not get that far.
        if (getRigidBody()->getInvMass() == 0) return;
        btRaycastVehicle::updateAction(world, step);
    }
};

}  // namespace

CarController::~CarController() = default;

// Returns the vehicle attached to the chassis, building one on the first step or when the world no
// longer holds ours. Null means the car cannot be driven in this step, and callers must stop
// there.
btRaycastVehicle* CarController::ensureVehicle() {
    Rigidbody* chassis = chassis_.get();
    if (!chassis) {
        chassis = object().component<Rigidbody>();
        chassis_ = chassis;
    }
    if (!chassis || !chassis->isActiveAndEnabled()) {
        // The error is logged once per controller, not at every physics step.
        if (!warned_)
            logger().error(describe() + ": a car needs an active Rigidbody on its object");
        warned_ = true;
        vehicle_ = nullptr;
        return nullptr;
    }
    PhysicsWorld& world = PhysicsWorld::of(object().engine());
    btRigidBody* body = world.nativeBody(*chassis);
    if (!body) return vehicle_ = nullptr;
    // The world may have dropped the vehicle already, so the pointer is compared here before
    // anything reads through it.
    if (vehicle_ && world.attachedAction(*chassis) == vehicle_) return vehicle_;

    btRaycastVehicle::btVehicleTuning tuning;
    auto vehicle = std::make_unique<CarVehicle>(tuning, body, world, *chassis);
    // Right, up and forward are axes 0, 1 and 2, which matches the car's local X, Y and Z.
    vehicle->setCoordinateSystem(0, 1, 2);
    // The mount points are zero only until tune() sets them below. The last argument marks wheels
    // 0 and 1 as the front ones.
    for (int i = 0; i < kWheels; ++i)
        vehicle->addWheel(btVector3(0, 0, 0), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                          suspensionRestLength, wheelRadius, tuning, i < 2);
    tune(*vehicle);
    vehicle->resetSuspension();
    // The plain pointer has to be taken before the move, which empties the unique_ptr.
    vehicle_ = vehicle.get();
    world.attachAction(*chassis, std::move(vehicle));
    return vehicle_;
}

// The fields are applied every step, so a tuning change takes effect at once.
void CarController::tune(btRaycastVehicle& vehicle) const {
    const Vec3 centreOfMass = chassis_ ? chassis_->centreOfMass : Vec3(0.0f);
    for (int i = 0; i < kWheels; ++i) {
        btWheelInfo& w = vehicle.getWheelInfo(i);
        const float x = (i % 2 == 0 ? -0.5f : 0.5f) * trackWidth;
        const float z = (i < 2 ? 0.5f : -0.5f) * wheelBase;
        // Bullet measures mounts from the centre of mass, not from the object's origin. With the
        // default tuning and a centre of mass at y = -0.3, the front left mount at (-0.78, -0.3,
        // 1.3) becomes (-0.78, 0, 1.3).
        w.m_chassisConnectionPointCS = toBt(Vec3(x, mountHeight, z) - centreOfMass);
        w.m_suspensionRestLength1 = suspensionRestLength;
        // Bullet takes this one length in centimetres: 0.2 m becomes 20.
        w.m_maxSuspensionTravelCm = suspensionTravel * 100.0f;
        w.m_wheelsRadius = wheelRadius;
        w.m_suspensionStiffness = suspensionStiffness;
        w.m_wheelsDampingCompression = suspensionCompression;
        w.m_wheelsDampingRelaxation = suspensionRelaxation;
        // This is what the wheel's latest ray found, so a change of ground reaches the grip one
        // step later. The cast holds because ensureVehicle builds nothing but CarVehicle.
        const GroundCollider* surface = static_cast<const CarVehicle&>(vehicle).surfaceUnder(i);
        w.m_frictionSlip = tyreGrip * (surface ? surface->grip : 1.0f);
        w.m_rollInfluence = rollInfluence;
        w.m_maxSuspensionForce = 30000.0f;
    }
}

// Only sets values on the vehicle; they take effect when the world steps it. Inputs are clamped
// here, so a source may feed values outside their ranges.
void CarController::onPhysicsStep() {
    btRaycastVehicle* vehicle = ensureVehicle();
    if (!vehicle) return;
    tune(*vehicle);
    const float step = Clock::kPhysicsStep;
    const float throttle = std::clamp(inputs().throttle, 0.0f, 1.0f);
    const float brake = std::clamp(inputs().brake, 0.0f, 1.0f);
    const float steer = std::clamp(inputs().steer, -1.0f, 1.0f);
    const float speed = forwardSpeed();

    // Steering, limited by speed and turned at a finite rate.
    const float wanted = steer * steerLock();
    // At 150 degrees per second and a 0.02 s step the wheels turn at most 3 degrees per step, so
    // reaching the full 35 degrees from straight takes 12 steps.
    const float turn = steerRate * step;
    steerAngle_ += std::clamp(wanted - steerAngle_, -turn, turn);
    const float steering = glm::radians(steerAngle_);  // Bullet's positive steering turns right
    vehicle->setSteeringValue(steering, 0);
    vehicle->setSteeringValue(steering, 1);

    // Engine: in the gear's direction, fading out near that direction's top speed.
    const float direction = gear == Gear::drive ? 1.0f : gear == Gear::reverse ? -1.0f : 0.0f;
    const float limit = gear == Gear::reverse ? reverseTopSpeed : topSpeed;
    // With a top speed of 20 m/s the engine pulls fully up to 18.5, at half force at 19.25 and not
    // at all from 20. Rolling against the gear makes the product negative, which clamps to full
    // force.
    const float fade = std::clamp((limit - speed * direction) / kSpeedTaper, 0.0f, 1.0f);
    // The torque is for all four wheels together: 1600 / 0.34 / 4 gives about 1176 N per wheel at
    // full throttle.
    float force = direction * throttle * fade * maxEngineTorque / wheelRadius / kWheels;
    if (brake > 0.0f) force = 0.0f;  // the brake pedal wins

    // Brakes (and rolling resistance) act through Bullet's rolling friction, an impulse per step.
    const float weightPerWheel = chassis_->mass * 9.81f / kWheels;
    // The brake torque is already per wheel, so it is not divided by four: 900 / 0.34 is about
    // 2647 N, or an impulse of about 53 N·s in a 0.02 s step.
    const float brakeForce = brake * maxBrakeTorque / wheelRadius;
    const float resistance = force == 0.0f ? rollingResistance * weightPerWheel : 0.0f;
    for (int i = 0; i < kWheels; ++i) {
        const GroundCollider* surface = static_cast<const CarVehicle&>(*vehicle).surfaceUnder(i);
        // Bullet drops a wheel's rolling friction while it drives, so a loose ground's drag
        // takes its share of the engine's force then, and adds to the rolling friction else.
        const float drag = surface ? surface->looseness * weightPerWheel : 0.0f;
        // Drag can use up the engine's force but never reverse it: 1176 N against 294 N of drag
        // leaves 882 N, and against 1500 N leaves none. copysign restores the direction for
        // reverse gear.
        const float driven = std::copysign(std::max(std::abs(force) - drag, 0.0f), force);
        vehicle->applyEngineForce(force == 0.0f ? 0.0f : driven, i);
        vehicle->setBrake((brakeForce + resistance + (force == 0.0f ? drag : 0.0f)) * step, i);
    }
}

// Poses the optional wheel models; empty slots are skipped, and without a vehicle the models stay
// where they are.
void CarController::onLateFrame() {
    for (int i = 0; i < kWheels; ++i) {
        SceneObject* model = wheelModels[static_cast<std::size_t>(i)].get();
        if (!model || !vehicle_) continue;
        model->transform().setPosition(wheelPosition(i));
        model->transform().setRotation(wheelRotation(i));
    }
}

void CarController::onHidden() {
    Rigidbody* chassis = chassis_.get();
    if (vehicle_ && chassis) {
        PhysicsWorld& world = PhysicsWorld::of(object().engine());
        // Detaches only our own vehicle, so one that something else has attached to the chassis
        // since stays. Clearing vehicle_ makes the next physics step build a new one.
        if (world.attachedAction(*chassis) == vehicle_) world.attachAction(*chassis, nullptr);
    }
    vehicle_ = nullptr;
}

// Checks with the world at each call, so callers never get a vehicle that is no longer attached.
btRaycastVehicle* CarController::native() const {
    Rigidbody* chassis = chassis_.get();
    if (!vehicle_ || !chassis) return nullptr;
    return PhysicsWorld::of(object().engine()).attachedAction(*chassis) == vehicle_ ? vehicle_
                                                                                    : nullptr;
}

float CarController::forwardSpeed() const {
    // The chassis is cached by the first physics step; until then it is looked up, so the speed
    // can be asked for earlier.
    Rigidbody* chassis = chassis_ ? chassis_.get() : object().component<Rigidbody>();
    // Along the ground: the vertical part includes the suspension's last push.
    return chassis ? glm::dot(chassis->velocity, transform().forward()) : 0.0f;
}

float CarController::steerLock() const {
    // Halfway to top speed the default lock is 35 + (10 - 35) * 0.5 = 22.5 degrees. The floor of
    // 0.1 avoids dividing by a top speed of zero.
    const float fast = std::clamp(std::abs(forwardSpeed()) / std::max(topSpeed, 0.1f), 0.0f, 1.0f);
    return maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * fast;
}

float CarController::speedKmh() const {
    return std::abs(forwardSpeed()) * 3.6f;
}

bool CarController::wheelGrounded(int wheel) const {
    btRaycastVehicle* v = native();
    return v && wheel >= 0 && wheel < kWheels && v->getWheelInfo(wheel).m_raycastInfo.m_isInContact;
}

Vec3 CarController::wheelPosition(int wheel) const {
    btRaycastVehicle* v = native();
    if (!v || wheel < 0 || wheel >= kWheels) return transform().position();
    // Passing false poses the wheel from the body's own transform instead of the interpolated one.
    // Without a vehicle, or for a wheel number out of range, the car's own position is returned.
    v->updateWheelTransform(wheel, false);
    return toVec(v->getWheelTransformWS(wheel).getOrigin());
}

Quat CarController::wheelRotation(int wheel) const {
    btRaycastVehicle* v = native();
    if (!v || wheel < 0 || wheel >= kWheels) return transform().rotation();
    v->updateWheelTransform(wheel, false);
    return toQuat(v->getWheelTransformWS(wheel).getRotation());
}

CarController& activeCar(Engine& engine) {
    std::vector<CarController*> cars = engine.findAll<CarController>();
    // Inactive or disabled cars are dropped before counting, so they do not make the choice
    // ambiguous.
    std::erase_if(cars, [](CarController* c) { return !c->isActiveAndEnabled(); });
    if (cars.size() != 1)
        throw std::runtime_error(std::to_string(cars.size()) +
                                 " active car controllers in the scene, not one");
    return *cars.front();
}

// Registers tuning, gear and wheel models; inputs, steering angle and vehicle are running state
// and stay out.
void registerCarController() {
    registerComponent<CarController>("CarController", [](TypeBuilder<CarController>& t) {
        t.field("maxEngineTorque", &CarController::maxEngineTorque);
        t.field("maxBrakeTorque", &CarController::maxBrakeTorque);
        t.field("rollingResistance", &CarController::rollingResistance);
        t.field("topSpeed", &CarController::topSpeed);
        t.field("reverseTopSpeed", &CarController::reverseTopSpeed);
        t.field("gear", &CarController::gear);
        t.field("maxSteerAngle", &CarController::maxSteerAngle);
        t.field("highSpeedSteerAngle", &CarController::highSpeedSteerAngle);
        t.field("steerRate", &CarController::steerRate);
        t.field("wheelRadius", &CarController::wheelRadius);
        t.field("wheelBase", &CarController::wheelBase);
        t.field("trackWidth", &CarController::trackWidth);
        t.field("mountHeight", &CarController::mountHeight);
        t.field("suspensionRestLength", &CarController::suspensionRestLength);
        t.field("suspensionTravel", &CarController::suspensionTravel);
        t.field("suspensionStiffness", &CarController::suspensionStiffness);
        t.field("suspensionCompression", &CarController::suspensionCompression);
        t.field("suspensionRelaxation", &CarController::suspensionRelaxation);
        t.field("tyreGrip", &CarController::tyreGrip);
        t.field("rollInfluence", &CarController::rollInfluence);
        t.field("wheelModels", &CarController::wheelModels);
        t.operation("SetMaxEngineTorque", &CarController::setMaxEngineTorque);
    });
}

}  // namespace carpark
