/*
 * Turns the player car's physics events and gear changes into level events and camera views.
 * Contacts spend tries or finish the level, while an overlap box on each physics step picks the
 * obstacle that the sensor camera and ParkingSensorBeeps use. Without a GameManager in the engine
 * the component claims no Instance, senses nothing and ignores contacts. A hazard's try is spent
 * at once, but the flashing it starts runs on as a routine over the following seconds.
 */
#include "level/player_colliders.h"

#include <cmath>

#include "core/type_registry.h"
#include "engine/engine.h"
#include "engine/first_instance.h"
#include "level/game_manager.h"
#include "level/game_tunner.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "physics/rigidbody.h"
#include "props/motion.h"
#include "render/camera.h"
#include "render/renderer.h"
#include "vehicle/gear_control.h"

namespace carpark {

PerEngine<Ref<Player_Colliders>> Player_Colliders::Instance;

namespace {
GameManager* manager(Engine& engine) {
    return GameManager::Instance.get(engine);
}

bool isFinish(const std::string& tag) {
    return tag == "Finish" || tag == "Finish_Point" || tag == "Complete";
}

Camera* firstCamera(const Ref<SceneObject>& holder) {
    SceneObject* o = holder.get();
    return o ? o->componentInChildren<Camera>(true) : nullptr;
}

void switchObject(const Ref<SceneObject>& ref, bool on) {
    if (SceneObject* o = ref.get()) o->setSwitchedOn(on);
}

// A colour as 8 bits per channel: clamped, scaled, rounded half to even.
Color toEightBits(Color c) {
    for (int k = 0; k < 4; ++k)
        c[k] = std::nearbyint(std::clamp(c[k], 0.0f, 1.0f) * 255.0f) / 255.0f;
    return c;
}
}  // namespace

// Tags are compared exactly, case included, so an object tagged "barrier" would cost nothing.
bool Player_Colliders::isHazard(const std::string& tag) {
    return tag == "Fuck" || tag == "Barrier" || tag == "GameOver" || tag == "probe";
}

void Player_Colliders::onCreate() {
    if (manager(engine())) claimFirstInstance(Instance, *this, InstanceLifetime::scene);
}

void Player_Colliders::onFirstRun() {
    GameManager* gm = manager(engine());
    if (!gm) return;
    GameTunner* tuner = GameTunner::Instance.get(engine());
    // Replaces whatever `hit` held before: the tuner's tries, or a single one without a tuner.
    hit = tuner ? tuner->tries : 1;
    if (Text* label = gm->totalHitTaxt.get()) label->text = std::to_string(hit);
    carController = object().component<CarController>();
    if (auto* gear = DashboardGearControl::firstIn(engine())) {
        gearControl_ = gear;
        // The listener captures `this`, so onDestroy has to remove it; otherwise the gear control
        // could call into a destroyed component.
        gearListener_ = gear->addListener([this](Gear position) { gearMoved(position); });
    }
}

void Player_Colliders::onDestroy() {
    if (DashboardGearControl* gear = gearControl_.get()) gear->removeListener(gearListener_);
}

void Player_Colliders::gearMoved(Gear position) {
    if (!Instance.get(engine())) return;
    isReversing = position == Gear::reverse;
    BackCam(isReversing);
}

void Player_Colliders::onPhysicsStep() {
    if (manager(engine())) MyCollisions();
}

void Player_Colliders::MyCollisions() {
    const Transform& car = transform();
    Vec3 scale = car.localScale();
    // The car's scale multiplies the half-size per axis: a scale of 2 and a size of 1.5 reach 3 m
    // each way. The box turns with the car, but positionOfSensor is added along the world axes.
    Vec3 halfSize(scale.x * sizeOfSensor.x, scale.y * sizeOfSensor.y, scale.z * sizeOfSensor.z);
    // The car's own colliders lie inside its sensor box: left out before the dear part of the test.
    const auto colliders = PhysicsWorld::of(object().engine())
                               .overlapBox(car.position() + positionOfSensor, halfSize,
                                           car.rotation(), sensorsLayers, object().root());
    if (colliders.empty()) {
        SenseCam(nullptr);
        return;
    }
    if (colliders.size() == 1) {
        // A lone trigger leaves the view as it was. Several triggers with no solid collider go on
        // to ReturnNearestCollider, whose fallback can pass a trigger to SenseCam, so users of
        // sensedObstacle must test isTrigger themselves.
        if (!colliders.front()->isTrigger) SenseCam(colliders.front());
        return;
    }
    SenseCam(ReturnNearestCollider(colliders, car.position()));
}

Collider* Player_Colliders::ReturnNearestCollider(const std::vector<Collider*>& colliders,
                                                  Vec3 pos) {
    Collider* nearest = nullptr;
    float best = 0.0f;
    for (Collider* c : colliders) {
        if (c->isTrigger) continue;
        float measure = distance(c->closestPoint(pos), pos);
        // The strict comparison keeps the earlier of two equals: distances of 2.0, 1.2 and 1.2
        // pick the second collider.
        if (!nearest || measure < best) {
            nearest = c;
            best = measure;
        }
    }
    return nearest ? nearest : (colliders.empty() ? nullptr : colliders.front());
}

void Player_Colliders::SenseCam(Collider* target) {
    GameManager* gm = manager(engine());
    if (!gm) return;
    // Recorded before the camera is looked up, so sensedObstacle works even in a scene without a
    // sensor camera.
    sensed_ = target;
    if (!target) {
        switchObject(gm->SensorCam, false);
        return;
    }
    if (Camera* camera = firstCamera(gm->SensorCam)) {
        // Halfway between the two objects' positions, not their surfaces: a car at x 0 and an
        // obstacle at x 4 put the camera above x 2.
        Vec3 middle = (target->object().transform().position() + transform().position()) * 0.5f;
        camera->transform().setPosition(middle + Vec3(0.0f, gm->yOffSetHitCam, 0.0f));
    }
    switchObject(gm->SensorCam, true);
}

void Player_Colliders::onTriggerOngoing(Collider& other) {
    auto* turntable = other.object().component(turntable_);
    if (!turntable) return;
    // Each stay event adds one fixed physics step, so the turntable starts once the total passes 2
    // s. Other triggers returned above and add nothing.
    stayTime += Clock::kPhysicsStep;
    if (stayTime > 2.0f) turntable->startRotation = true;
}

void Player_Colliders::onTriggerBegan(Collider& other) {
    GameManager* gm = manager(engine());
    if (!gm || !isFinish(other.object().tag())) return;
    setKinematic(true);
    gm->LevelComplete();
}

void Player_Colliders::onContact(const Contact& contact) {
    GameManager* gm = manager(engine());
    if (!gm || !contact.otherObject) return;
    SceneObject& other = *contact.otherObject;
    if (isFinish(other.tag())) {
        gm->LevelComplete();
        setKinematic(true);
    } else if (isHazard(other.tag())) {
        hazardContact(other);
    }
}

void Player_Colliders::hazardContact(SceneObject& other) {
    // The manager is dereferenced unchecked: onContact, the caller, has already found it.
    GameManager& gm = *manager(engine());
    Engine& engine = object().engine();
    Vec3 at = other.transform().position();
    SceneObject* sign = nullptr;
    if (SceneObject* warning = gm.WarningSign.get())
        sign = &engine.copyObject(*warning, at + Vec3(0.0f, gm.yOffSet, 0.0f),
                                  other.transform().rotation());
    if (Camera* camera = firstCamera(gm.HitCam))
        camera->transform().setPosition(at + Vec3(0.0f, gm.yOffSetHitCam, 0.0f));
    startRoutine(Collision(&other, sign));
    // `hit` is the number of contacts still forgiven. With 2 tries the first two contacts leave 1
    // and then 0, and the third fails the level.
    if (hit > 0) {
        --hit;
        if (Text* label = gm.totalHitTaxt.get()) label->text = std::to_string(hit);
    } else {
        gm.LevelFail();
        setKinematic(true);
    }
}

void Player_Colliders::setKinematic(bool kinematic) {
    if (auto* body = object().component<Rigidbody>()) body->setKinematic(kinematic);
}

// Both objects are passed as Ref because either may be destroyed during the waits; each is looked
// up again before use.
Routine Player_Colliders::Collision(Ref<SceneObject> target, Ref<SceneObject> warningSign) {
    GameManager* gm = manager(engine());
    if (!gm) co_return;
    switchObject(gm->HitCam, true);
    switchObject(gm->SensorCam, false);
    // Without a renderer to flash, the sign and camera still come and go on the same timing.
    Material* material = nullptr;
    if (SceneObject* o = target.get())
        if (auto* renderer = o->componentInChildren<Renderer>())
            material = &renderer->ownMaterial();
    // The colour put back is the rounded one: a channel of 0.5 returns as 128/255, about 0.502.
    const Color remembered = material ? toEightBits(material->color) : Color(1.0f);
    auto paint = [&](Color c) {
        // `material` is a raw pointer into the target's renderer, so the target must still exist
        // at every repaint.
        if (material && target.get()) material->color = c;
    };
    Engine& engine = object().engine();
    float remaining = 3.0f;
    do {
        // At time scale 1 a pass takes 0.5 off `remaining` and waits 0.25 s twice, which makes six
        // flashes. At half scale a pass takes only 0.25 off, so twelve are needed. The body runs
        // at least once, whatever the scale.
        remaining -= 0.5f * engine.timeScale();
        paint(Color(1, 0, 0, 1));
        co_await waitSeconds(0.25 * engine.timeScale());
        paint(remembered);
        co_await waitSeconds(0.25 * engine.timeScale());
    } while (remaining > 0.0f);
    paint(remembered);
    if (SceneObject* sign = warningSign.get()) engine.destroy(*sign);
    // Fetched again, since the manager may have gone while the routine was waiting.
    if ((gm = manager(engine))) switchObject(gm->HitCam, false);
    co_await nextFrame();
}

// Also registered as an operation, so it can run without a gear change; isReversing then stays as
// gearMoved left it.
void Player_Colliders::BackCam(bool activeStatus) {
    GameManager* gm = manager(engine());
    if (!gm) return;
    switchObject(rearViewCam, activeStatus);
    for (const auto& part : gm->rearViewImage) switchObject(part, activeStatus);
    switchObject(reverseLights, activeStatus);
}

void registerPlayerColliders() {
    registerComponent<Player_Colliders>("Player_Colliders", [](TypeBuilder<Player_Colliders>& t) {
        t.field("isSensorVisible", &Player_Colliders::isSensorVisible);
        t.field("sensorsLayers", &Player_Colliders::sensorsLayers);
        t.field("sizeOfSensor", &Player_Colliders::sizeOfSensor);
        t.field("positionOfSensor", &Player_Colliders::positionOfSensor);
        t.field("rearViewCam", &Player_Colliders::rearViewCam);
        t.field("reverseLights", &Player_Colliders::reverseLights);
        t.field("brakeLights", &Player_Colliders::brakeLights);
        t.field("isReversing", &Player_Colliders::isReversing);
        // With a GameManager present, onFirstRun overwrites this and carController, so values set
        // by name before then do not last.
        t.field("hit", &Player_Colliders::hit);
        t.field("carController", &Player_Colliders::carController);
        t.field("stayTime", &Player_Colliders::stayTime);
        t.operation("BackCam", &Player_Colliders::BackCam);
    });
}

}  // namespace carpark
