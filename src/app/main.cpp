/*
 * Registration comes first, so the command line finds its types registered.
 */
#include "command_line.h"
#include "registration.h"

int main(int argc, char** argv) {
    carpark::registerEverything();
    return carpark::runCommandLine(argc, argv);
}
