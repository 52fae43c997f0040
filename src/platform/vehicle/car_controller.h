// The car controller: a four-wheeled car on Bullet's raycast vehicle, on a scene object that
// also carries a Rigidbody (the chassis, with its colliders). Each physics step it turns its
// inputs into steering, engine force and brakes; the world then steps the vehicle with the
// chassis. The defaults suit a car about 4.2 m long and 1.8 m wide weighing about 1200 kg
// (see car_builder.h), at the engine's 0.02 s physics step.
//
// A wheel on a ground plane holds as that ground's surface says (GroundCollider's grip and
// looseness); elsewhere it holds with the tyre's own grip.
//
// Wheels are numbered front left, front right, rear left, rear right. All four are driven.
// Positions are in the car object's local frame: +X right, +Y up, +Z forward.
#pragma once
#include <array>

#include "core/component.h"
#include "core/ref.h"
#include "math/math.h"
#include "vehicle/car_input_source.h"
#include "vehicle/car_inputs.h"

class btRaycastVehicle;

namespace carpark {

class Engine;
class Rigidbody;

class CarController : public Component {
public:
    ~CarController() override;

    // Drive.
    float maxEngineTorque = 1600.0f;   // N·m at the four wheels together, at full throttle
    float maxBrakeTorque = 900.0f;     // N·m at each wheel, at full brake
    float rollingResistance = 0.015f;  // of the car's weight, while no engine force is applied
    float topSpeed = 20.0f;            // m/s, forward
    float reverseTopSpeed = 6.0f;      // m/s
    Gear gear = Gear::drive;
    // Steering: the wheels' lock shrinks from maxSteerAngle at rest to highSpeedSteerAngle at
    // top speed, and they turn towards the asked angle at steerRate.
    float maxSteerAngle = 35.0f;        // degrees
    float highSpeedSteerAngle = 10.0f;  // degrees
    float steerRate = 150.0f;           // degrees per second
    // Wheels and suspension.
    float wheelRadius = 0.34f;                    // m
    float wheelBase = 2.6f;                       // m, front axle to rear axle
    float trackWidth = 1.56f;                     // m, left wheel centre to right wheel centre
    float mountHeight = -0.3f;                    // m, object-local height of the suspension mounts
    float suspensionRestLength = 0.3f;            // m
    float suspensionTravel = 0.2f;                // m, either way from rest
    float suspensionStiffness = 20.0f;            // per kg of chassis (Bullet's convention), 1/s²
    float suspensionCompression = 2.6f;           // damping while compressing, per kg, 1/s
    float suspensionRelaxation = 3.2f;            // damping while extending, per kg, 1/s
    float tyreGrip = 1.5f;                        // friction slip: grip as a multiple of the load
    float rollInfluence = 0.1f;                   // 0…1: how much cornering forces roll the body
    std::array<Ref<SceneObject>, 4> wheelModels;  // optional; posed like the wheels each frame

    // Holds `inputs` itself until a source drives it again.
    void setInputs(const CarInputs& inputs) {
        source_ = nullptr;
        inputs_ = inputs;
    }
    // Reads its inputs from `source` until told otherwise; the source outlives that.
    void driveFrom(const CarInputSource& source) { source_ = &source; }
    const CarInputs& inputs() const { return source_ ? source_->inputs() : inputs_; }
    void setGear(Gear g) { gear = g; }
    void setMaxEngineTorque(float torque) { maxEngineTorque = torque; }

    // m/s along the car's forward axis (negative when rolling backwards), and its size in km/h.
    float forwardSpeed() const;
    float speedKmh() const;
    float steerAngle() const { return steerAngle_; }  // degrees the front wheels are turned now
    float steerLock() const;  // degrees the front wheels may turn at the present speed
    bool wheelGrounded(int wheel) const;
    Vec3 wheelPosition(int wheel) const;
    Quat wheelRotation(int wheel) const;
    // The Bullet vehicle once the car has run a physics step in the world, else null.
    btRaycastVehicle* native() const;

    void onPhysicsStep() override;
    void onLateFrame() override;
    void onHidden() override;

private:
    btRaycastVehicle* ensureVehicle();
    void tune(btRaycastVehicle& vehicle) const;

    CarInputs inputs_;
    const CarInputSource* source_ = nullptr;
    float steerAngle_ = 0.0f;
    Ref<Rigidbody> chassis_;
    btRaycastVehicle* vehicle_ = nullptr;  // owned by the physics world with the chassis body
    bool warned_ = false;
};

// The one car controller active and enabled in the scene, which the player drives. Throws
// std::runtime_error when there are none or several.
CarController& activeCar(Engine& engine);

}  // namespace carpark
