// Small components placed on level objects: the fireworks of a completed level, a flame jet on
// a 3-of-10-seconds cycle, an object that turns see-through while the player's car is inside
// it, and trigger volumes that start a prop's motion a while after the car first stays inside.
#pragma once
#include <vector>

#include "core/component.h"
#include "core/ref.h"
#include "core/routine.h"
#include "core/scene_object.h"
#include "render/material.h"
#include "render/particle_system.h"

namespace carpark {

class FireWorks : public Component {
public:
    std::vector<Ref<ParticleSystem>> fireWorks;
    void onFirstRun() override;
};

class Flame_Capsule_On_Off : public Component {
public:
    Ref<SceneObject> Flame_Particles;
    void onFirstRun() override { FlameOn(); }
    void FlameOn();
    void FlameOff();
};

class trans : public Component {
public:
    static const Color transColor;  // white at 125/255 opacity

    void onTriggerBegan(Collider& other) override;
    void onTriggerEnded(Collider& other) override;

    static void ToOpaqueMode(Material& material);
    static void ToCutOutMode(Material& material);
    static void ToFadeMode(Material& material);
    static void ToTransparentMode(Material& material);
};

// While the player's car stays inside the trigger, every physics step starts a wait ("Wait")
// after which the component `Target` on the same object is switched on. Leaving does not
// cancel waits already started.
template <class Target, int Seconds>
class DelayedTrigger : public Component {
public:
    void onTriggerOngoing(Collider& other) override;

private:
    Routine Wait();
};

class Animator;
class AnimationScriptPlane;
class Planeforward;
class Plane;

class Detection : public DelayedTrigger<AnimationScriptPlane, 2> {};
class Detector : public DelayedTrigger<Animator, 5> {};
class AnimationDetector : public DelayedTrigger<Planeforward, 5> {};
class PlaneDown : public DelayedTrigger<Plane, 5> {};

}  // namespace carpark
