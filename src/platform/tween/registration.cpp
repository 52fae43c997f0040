#include "tween/registration.h"

namespace carpark {

// Each defined beside the types it registers.
void registerTweenAnimation();

void registerTweenFolder() {
    registerTweenAnimation();
}

}  // namespace carpark
