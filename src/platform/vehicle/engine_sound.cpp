/*
 * Each frame finds the driven car, turns its speed into a share of the top speed for its direction
 * of travel, and mixes the idle and top settings of pitch and volume by that share. The car found
 * is kept between frames, and the controllers are searched again only when it is gone or no longer
 * active and enabled.
 */
#include "vehicle/engine_sound.h"

#include <algorithm>
#include <cmath>

#include "core/type_registry.h"
#include "engine/engine.h"
#include "vehicle/car_controller.h"

namespace carpark {

void EngineSound::onShown() {
    if (AudioSource* source = object().component<AudioSource>()) {
        source->loop = true;
        source->Play();
    }
}

CarController* EngineSound::drivenCar() {
    CarController* car = car_.get();
    if (!car || !car->isActiveAndEnabled()) {
        car = nullptr;
        for (CarController* c : object().engine().findAll<CarController>())
            if (c->enabled()) {
                car = c;
                break;
            }
        // A failed search stores null, so the next frame searches again.
        car_ = car;
    }
    return car;
}

void EngineSound::onFrame() {
    AudioSource* source = object().component<AudioSource>();
    if (!source) return;
    const CarController* car = drivenCar();
    if (!car) {
        // Only the volume drops; the loop is not stopped, so nothing has to restart it for the
        // next car.
        source->volume = 0.0f;
        return;
    }
    const float speed = car->forwardSpeed();
    const float top = speed >= 0.0f ? car->topSpeed : car->reverseTopSpeed;
    // A top speed of 0 gives share 0 instead of a division by zero. With the default settings, 5
    // m/s of a top 10 gives 0.5, so pitch 1.5 and volume share 0.575.
    const float share = top > 0.0f ? std::clamp(std::abs(speed) / top, 0.0f, 1.0f) : 0.0f;
    const AudioSource* followed = volumeFollows.get();
    source->pitch = idlePitch + (topPitch - idlePitch) * share;
    source->volume =
        (idleVolume + (topVolume - idleVolume) * share) * (followed ? followed->volume : 1.0f);
}

void registerEngineSound() {
    registerComponent<EngineSound>("EngineSound", [](TypeBuilder<EngineSound>& t) {
        t.field("idlePitch", &EngineSound::idlePitch);
        t.field("topPitch", &EngineSound::topPitch);
        t.field("idleVolume", &EngineSound::idleVolume);
        t.field("topVolume", &EngineSound::topVolume);
        t.field("volumeFollows", &EngineSound::volumeFollows);
    });
}

}  // namespace carpark
