// The player car's sensors: hazard contacts against the tolerated number of tries (each one
// flashing the object hit under a warning sign), finishes, the sensor camera trained on the
// nearest obstacle, turntables, and the rear view while reverse gear is selected.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/ref.h"
#include "core/routine.h"
#include "core/scene_object.h"
#include "math/math.h"
#include "physics/layers.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_inputs.h"

namespace carpark {

class DashboardGearControl;
class roulette_Parent;

class Player_Colliders : public Component {
public:
    static PerEngine<Ref<Player_Colliders>> Instance;

    bool isSensorVisible = false;
    LayerMask sensorsLayers = kAllLayers;
    Vec3 sizeOfSensor{1.0f};      // half-size, before the car's scale
    Vec3 positionOfSensor{0.0f};  // world-axis offset from the car
    Ref<SceneObject> rearViewCam;
    Ref<SceneObject> reverseLights;
    Ref<SceneObject> brakeLights;
    bool isReversing = false;
    int32_t hit = 3;
    Ref<CarController> carController;
    float stayTime = 0.0f;

    void onCreate() override;
    void onFirstRun() override;
    void onPhysicsStep() override;
    void onTriggerOngoing(Collider& other) override;
    void onTriggerBegan(Collider& other) override;
    void onContact(const Contact& contact) override;
    void onDestroy() override;

    void BackCam(bool activeStatus);
    // The non-trigger collider whose closest point is nearest to `pos`; the first of the list
    // when all are triggers.
    static Collider* ReturnNearestCollider(const std::vector<Collider*>& colliders, Vec3 pos);
    // Whether a contact with an object of this tag costs a try.
    static bool isHazard(const std::string& tag);
    // The obstacle the sensor view is trained on now; null while the sensor sees none.
    Collider* sensedObstacle() const { return sensed_.get(); }

private:
    void MyCollisions();
    void SenseCam(Collider* target);
    void hazardContact(SceneObject& other);
    void setKinematic(bool kinematic);
    Routine Collision(Ref<SceneObject> target, Ref<SceneObject> warningSign);
    void gearMoved(Gear position);

    Ref<DashboardGearControl> gearControl_;
    Ref<Collider> sensed_;
    Ref<roulette_Parent> turntable_;  // the last one stood on, kept for the stay events that follow
    int gearListener_ = 0;
};

}  // namespace carpark
