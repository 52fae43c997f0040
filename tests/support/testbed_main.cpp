// The command line with the test-only components beside the game's.
#include "command_line.h"
#include "registration.h"
#include "support/test_components.h"

int main(int argc, char** argv) {
    carpark::registerEverything();
    carpark::testing::registerTestComponents();
    return carpark::runCommandLine(argc, argv);
}
