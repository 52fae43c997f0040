// The test binaries' main: everything registered before the first test (or a test's
// parameters) asks for a type. CARPARK_PLATFORM_ONLY leaves the game out of the platform's
// tests, which link none of it.
#include <gmock/gmock.h>

#include "support/test_components.h"
#ifdef CARPARK_PLATFORM_ONLY
#include "platform_registration.h"
#else
#include "registration.h"
#endif

int main(int argc, char** argv) {
#ifdef CARPARK_PLATFORM_ONLY
    carpark::registerPlatform();
#else
    carpark::registerEverything();
#endif
    carpark::testing::registerTestComponents();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
