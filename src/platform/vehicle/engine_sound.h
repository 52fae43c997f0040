// The car's engine heard: beside an audio source holding the engine's loop, it starts the loop
// when shown and every frame sets the source's pitch and volume from the speed of the one car
// being driven (the single active car controller), from idle at rest to full at top speed (in
// reverse, at the reverse top speed); silent while no car is driven. The volume is a share of
// `volumeFollows`' volume when the scene names a source there (the scene's effects, so that
// the effects setting governs the engine too), else of 1.
#pragma once
#include "audio/audio_source.h"
#include "core/component.h"
#include "core/ref.h"

namespace carpark {

class CarController;

class EngineSound : public Component {
public:
    float idlePitch = 0.8f;
    float topPitch = 2.2f;
    float idleVolume = 0.35f;  // shares of the followed volume
    float topVolume = 0.8f;
    Ref<AudioSource> volumeFollows;

    void onShown() override;
    void onFrame() override;

private:
    CarController* drivenCar();

    Ref<CarController> car_;
};

}  // namespace carpark
