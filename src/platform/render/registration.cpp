/*
 * Gathers the folder's type registrations in one call, then gives Canvas a hook that asks for the
 * engine's render system, so the interface can request that stage through the hook.
 */
#include "render/registration.h"

#include "render/render_system.h"
#include "ui/layout.h"

namespace carpark {

// Each defined beside the types it registers.
void registerAnimator();
void registerCamera();
void registerCameraPicture();
void registerParticleSystem();
void registerRenderer();
void registerShownFrameCommands();

void registerRenderFolder() {
    registerAnimator();
    registerCamera();
    registerCameraPicture();
    registerParticleSystem();
    registerRenderer();
    registerShownFrameCommands();
    Canvas::makeRenderStage = [](Engine& engine) { RenderSystem::of(engine); };
}

}  // namespace carpark
