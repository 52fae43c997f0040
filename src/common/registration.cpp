#include "common/registration.h"

namespace carpark {

// Each defined beside the types it registers.
void registerInterfaceEffects();

void registerCommonFolder() {
    registerInterfaceEffects();
}

}  // namespace carpark
