#include "command_line.h"

int main(int argc, char** argv) {
    return carpark::runCommandLine(argc, argv);
}
