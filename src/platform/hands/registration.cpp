#include "hands/registration.h"

namespace carpark {

// Each defined beside the types it registers.
void registerRecordedInputCommands();

void registerHandsFolder() {
    registerRecordedInputCommands();
}

}  // namespace carpark
