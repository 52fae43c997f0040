// Particle systems: emitters a scene switches on and off. Headless only the playing state is
// kept; a system that plays when shown starts each time its object is switched on and stops
// when it is switched off.
#pragma once
#include "core/component.h"

namespace carpark {

class ParticleSystem : public Component {
public:
    bool playOnShown = true;
    bool playing = false;  // state: changed by Play, Stop and the object's switch

    void Play() { playing = true; }
    void Stop() { playing = false; }

    void onShown() override;
    void onHidden() override { Stop(); }
};

}  // namespace carpark
