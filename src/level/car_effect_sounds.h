// The player car's driving sounds, each on an audio source of its own: a crash when the car
// hits a hazard (a hazard's tag, or anything on the hazards' layer, so a practice level's cones
// are heard too), a chime when it passes the next checkpoint of its chain, and the tyres'
// squeal while it brakes hard at speed (looping while it lasts). Each plays at the share of the
// scene's effects volume (Game_AudioManager's effects source) the effects setting gives it.
//
// Registered as "CarEffectSounds".
#pragma once
#include <cstdint>

#include "audio/audio_source.h"
#include "core/component.h"
#include "core/ref.h"

namespace carpark {

class CarController;
class PlayerCheckPoints;

class CarEffectSounds : public Component {
public:
    Ref<AudioSource> crashSound;
    Ref<AudioSource> chimeSound;
    Ref<AudioSource> squealSound;
    float squealBrake = 0.6f;  // brake pedal share from which the tyres squeal
    float squealSpeed = 5.0f;  // m/s
    // State.
    int32_t crashes = 0;
    int32_t chimes = 0;
    bool squealing = false;

    void onContact(const Contact& contact) override;
    void onFirstRun() override;
    void onFrame() override;

private:
    void play(AudioSource* source) const;
    void followCheckpoints();
    void followBrakes();

    Ref<PlayerCheckPoints> chain_;
    Ref<CarController> car_;
    int32_t passed_ = 0;       // checkpoints of the chain passed when last looked
    double lastCrash_ = -1.0;  // game time of the last crash heard
};

}  // namespace carpark
