/*
 * Calls the platform folders' registration functions one after another, physics first and hands
 * last; the call for a new folder belongs at the place in this sequence that matches its layer.
 */
#include "platform_registration.h"

#include "audio/registration.h"
#include "hands/registration.h"
#include "physics/registration.h"
#include "render/registration.h"
#include "scenario/registration.h"
#include "sdk/registration.h"
#include "tween/registration.h"
#include "ui/registration.h"
#include "vehicle/registration.h"

namespace carpark {

void registerPlatform() {
    registerPhysicsFolder();
    registerAudioFolder();
    registerRenderFolder();
    registerTweenFolder();
    registerUiFolder();
    registerScenarioFolder();
    registerSdkFolder();
    registerVehicleFolder();
    registerHandsFolder();
}

}  // namespace carpark
