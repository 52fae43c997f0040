#include "render/particle_system.h"

#include "types/type_registry.h"

namespace carpark {

void ParticleSystem::onShown() {
    if (playOnShown) Play();
}

namespace {
const bool registered =
    registerComponent<ParticleSystem>("ParticleSystem", [](TypeBuilder<ParticleSystem>& t) {
        t.field("playOnShown", &ParticleSystem::playOnShown);
        t.field("playing", &ParticleSystem::playing);
        t.operation("Play", &ParticleSystem::Play);
        t.operation("Stop", &ParticleSystem::Stop);
    });
}  // namespace

}  // namespace carpark
