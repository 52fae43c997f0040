// The dashboard gear control: a three-position lever (drive, neutral, reverse) that shifts its
// car and tells whoever listens each time it is moved to another position. Scene buttons call
// its Drive, Neutral and Reverse operations; game code hooks the change with addListener.
// It stays in the vehicle package, where the game finds it: it is the package's own lever and
// knows nothing of the game. What a shift means to the game (the reverse camera, say) is the
// game's listener, in src/level.
#pragma once
#include <functional>
#include <vector>

#include "core/component.h"
#include "core/ref.h"
#include "types/per_engine.h"
#include "vehicle/car_inputs.h"

namespace carpark {

class CarController;

class DashboardGearControl : public Component {
public:
    using Listener = std::function<void(Gear)>;

    Gear position = Gear::drive;
    Ref<CarController> car;  // shifted with the control; may be empty

    // Moves the lever; on a change the car is shifted and every listener is called with the new
    // position, in the order they were added (a failing one is logged and the rest still run).
    void moveTo(Gear gear);
    void Drive() { moveTo(Gear::drive); }
    void Neutral() { moveTo(Gear::neutral); }
    void Reverse() { moveTo(Gear::reverse); }

    // Returns an id for removeListener.
    int addListener(Listener listener);
    void removeListener(int id);
    void removeAllListeners() { listeners_.clear(); }

    // The engine's first gear control in tree order, switched on or not. Found once and kept:
    // the tree is searched again only once the kept one is gone, not at every shift.
    static DashboardGearControl* firstIn(Engine& engine);

private:
    static PerEngine<Ref<DashboardGearControl>> first_;

    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

// Shifts `car` as a driver does: through the scene's gear control when it has one (the first,
// switched on or not), so that its listeners hear the shift, and on the car itself in any case.
void shiftGear(CarController& car, Gear gear);

}  // namespace carpark
