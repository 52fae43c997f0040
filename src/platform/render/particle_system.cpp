/*
 * Registers the particle component's two flags as fields and its two controls as operations, and
 * starts playing on being shown only when playOnShown is set.
 */
#include "render/particle_system.h"

#include "core/type_registry.h"

namespace carpark {

void ParticleSystem::onShown() {
    if (playOnShown) Play();
}

void registerParticleSystem() {
    registerComponent<ParticleSystem>("ParticleSystem", [](TypeBuilder<ParticleSystem>& t) {
        t.field("playOnShown", &ParticleSystem::playOnShown);
        t.field("playing", &ParticleSystem::playing);
        t.operation("Play", &ParticleSystem::Play);
        t.operation("Stop", &ParticleSystem::Stop);
    });
}

}  // namespace carpark
