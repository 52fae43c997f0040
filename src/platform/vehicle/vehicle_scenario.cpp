// The vehicle package's part of the scenario language: the drive, gear and autopilot commands,
// the car and vehicle REF heads, and the car controller's steps besides its fields.
#include "engine/engine.h"
#include "scenario/scenario_registry.h"
#include "vehicle/autopilot.h"
#include "vehicle/car_controller.h"
#include "vehicle/gear_control.h"
#include "vehicle/steering.h"

namespace carpark {

namespace {

// Reads one word as a number from lowest to 1, both ends included. The message can name only -1 or
// 0 as the lower end, so another lowest would need its text changed too.
float pedal(ScenarioLine& line, const std::string& word, float lowest, const char* name) {
    json v = line.value(word);
    // The type is tested before the number is read, so that a word of another kind gets this same
    // message.
    if (!v.is_number() || v.get<double>() < lowest || v.get<double>() > 1.0)
        throw ReferenceError(std::string(name) + " " + word + " is not a number from " +
                             (lowest < 0 ? "-1" : "0") + " to 1");
    return v.get<float>();
}

void drive(ScenarioLine& line, const ScenarioWords& w) {
    requireWords(w, 3, 4, "drive THROTTLE STEER [BRAKE]");
    // Braced values are evaluated left to right, so with several bad words the first is the one
    // reported. A brake left out counts as 0.
    CarInputs inputs{pedal(line, w[1], 0.0f, "throttle"), pedal(line, w[2], -1.0f, "steer"),
                     w.size() == 4 ? pedal(line, w[3], 0.0f, "brake") : 0.0f};
    activeCar(line.engine()).setInputs(inputs);
}

void gear(ScenarioLine& line, const ScenarioWords& w) {
    requireWords(w, 2, 2, "gear drive|neutral|reverse");
    // The words are compared with gearName, so the command takes the same names that the gear step
    // below reports. Going through shiftGear lets the lever and its listeners follow.
    for (Gear g : {Gear::drive, Gear::neutral, Gear::reverse})
        if (w[1] == gearName(g)) return shiftGear(activeCar(line.engine()), g);
    throw ReferenceError("gear takes drive, neutral or reverse, not \"" + w[1] + "\"");
}

void autopilot(ScenarioLine& line, const ScenarioWords& w) {
    requireWords(w, 2, 2, "autopilot on|off");
    if (w[1] != "on" && w[1] != "off")
        throw ReferenceError("autopilot takes on or off, not \"" + w[1] + "\"");
    CarController& car = activeCar(line.engine());
    auto* pilot = car.object().component<Autopilot>();
    // Switching off a car that has no autopilot is no error, and an existing one is only disabled,
    // not removed.
    if (w[1] == "off") {
        if (pilot) pilot->setEnabled(false);
        return;
    }
    // A pilot that already holds a route needs no source. Otherwise a live source must offer one,
    // or the line fails before anything is enabled or added.
    if ((!pilot || pilot->route().empty()) && !liveRoute(line.engine()))
        throw ReferenceError("no route source in the scene offers a route");
    // The first "on" adds the component; later ones enable the same one again.
    if (pilot)
        pilot->setEnabled(true);
    else
        car.object().addComponent<Autopilot>();
}

// Answers one named step on a car. An empty result means that the step is not handled here,
// because the component is not a car controller or the name is none of those below.
std::optional<Resolved> carStep(Component& component, const std::string& name) {
    auto* car = dynamic_cast<CarController*>(&component);
    if (!car) return std::nullopt;
    if (name == "speed") return resolvedValue(shortestDecimal(car->forwardSpeed()));
    if (name == "position") return resolvedValue(Codec<Vec3>::write(car->transform().position()));
    // The car's own gear, not the lever's position, which may belong to another car.
    if (name == "gear") return resolvedValue(std::string(gearName(car->gear)));
    if (name == "steerAngle") return resolvedValue(shortestDecimal(car->steerAngle()));
    if (name == "inputs") {
        const CarInputs& in = car->inputs();
        return resolvedValue({{"throttle", shortestDecimal(in.throttle)},
                              {"steer", shortestDecimal(in.steer)},
                              {"brake", shortestDecimal(in.brake)}});
    }
    // A car without an autopilot reads as false rather than failing.
    if (name == "arrived") {
        auto* pilot = car->object().component<Autopilot>();
        return resolvedValue(pilot && pilot->hasArrived());
    }
    return std::nullopt;
}

}  // namespace

void registerVehicleScenario() {
    registerScenarioCommand("drive", drive);
    registerScenarioCommand("gear", gear);
    registerScenarioCommand("autopilot", autopilot);
    // The active car is looked up each time the reference is resolved, so it is not tied to the
    // car that was active at registration.
    registerReferenceHead("car",
                          [](Engine& engine) { return resolvedComponent(activeCar(engine)); });
    registerReferenceHead("vehicle", [](Engine&) {
        return resolvedValue({{"steering", std::string(steeringModeName(steeringMode()))}});
    });
    registerComponentSteps(carStep);
}

}  // namespace carpark
