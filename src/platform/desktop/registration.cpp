#include "desktop/registration.h"

namespace carpark {

// Each defined beside the types it registers.
void registerRecordedInputCommands();
void registerScreenshotCommand();

void registerDesktopFolder() {
    registerRecordedInputCommands();
    registerScreenshotCommand();
}

}  // namespace carpark
