#include "props/registration.h"

namespace carpark {

// Each defined beside the types it registers.
void registerMirrorReflection();
void registerMotion();
void registerSceneSettings();
void registerScreenShootCapture();

void registerPropsFolder() {
    registerMirrorReflection();
    registerMotion();
    registerSceneSettings();
    registerScreenShootCapture();
}

}  // namespace carpark
