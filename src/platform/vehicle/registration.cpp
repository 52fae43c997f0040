/*
 * Calls the register function of each part of the vehicle package in turn. The functions are
 * declared by hand here, so a new one needs both a declaration and a call.
 */
#include "vehicle/registration.h"

namespace carpark {

// Each defined beside the types it registers.
void registerAutopilot();
void registerCarBody();
void registerCarController();
void registerDrivingCamera();
void registerEngineSound();
void registerGearControl();
void registerOnScreenControls();
void registerParkedCar();
void registerVehicleScenario();

void registerVehicleFolder() {
    registerAutopilot();
    registerCarBody();
    registerCarController();
    registerDrivingCamera();
    registerEngineSound();
    registerGearControl();
    registerOnScreenControls();
    registerParkedCar();
    registerVehicleScenario();
}

}  // namespace carpark
