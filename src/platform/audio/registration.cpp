#include "audio/registration.h"

namespace carpark {

// Each defined beside the types it registers.
void registerAudioSource();

void registerAudioFolder() {
    registerAudioSource();
}

}  // namespace carpark
