// A virtual display of the run's own, for drawing where there is no display: an X server in
// memory, started on a free display number and stopped again when this goes away. DISPLAY
// points at it meanwhile.
#pragma once
#include <sys/types.h>

#include <string>

namespace carpark {

class VirtualDisplay {
public:
    // Throws std::runtime_error when the server cannot be started.
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

private:
    pid_t server_ = -1;
    std::string previous_;  // DISPLAY before, empty when there was none
};

}  // namespace carpark
