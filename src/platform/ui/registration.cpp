/*
 * Runs the interface toolkit's registration functions one after another; the last,
 * registerLayoutCheck, adds the `screen` scenario command rather than a component type.
 */
#include "ui/registration.h"

namespace carpark {

// Each defined beside the types it registers.
void registerControls();
void registerEventDispatcher();
void registerGraphics();
void registerInterfaceGroup();
void registerKeyShortcut();
void registerLayout();
void registerLayoutCheck();

void registerUiFolder() {
    registerControls();
    registerEventDispatcher();
    registerGraphics();
    registerInterfaceGroup();
    registerKeyShortcut();
    registerLayout();
    registerLayoutCheck();
}

}  // namespace carpark
