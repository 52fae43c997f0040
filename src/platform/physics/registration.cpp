#include "physics/registration.h"

namespace carpark {

// Each defined beside the types it registers.
void registerCollider();
void registerRigidbody();

void registerPhysicsFolder() {
    registerCollider();
    registerRigidbody();
}

}  // namespace carpark
