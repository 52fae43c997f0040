// The scenario lines a session recording replays the player's hands with (README.md, "Session
// recordings"): `pointer down|move|up`, a pointer on a control as the player's hands gave it to
// the event dispatcher; and `key NAME`, a key that taps the buttons whose shortcut it is (the
// window's size, `resized`, is with the other commands of a shown run).
#include <string>

#include "engine/engine.h"
#include "hands/pointer_input.h"
#include "scenario/scenario_registry.h"
#include "ui/key_shortcut.h"

namespace carpark {

namespace {

float number(ScenarioLine& line, const std::string& word) {
    const json v = line.value(word);
    if (!v.is_number()) throw ReferenceError("\"" + word + "\" is not a number");
    return v.get<float>();
}

// pointer down PATH X Y W H | pointer move PATH X Y W H | pointer up PATH over|off X Y W H
void pointer(ScenarioLine& line, const ScenarioWords& w) {
    const char* form = "pointer down|move|up /PATH [over|off] X Y WIDTH HEIGHT";
    const bool up = w.size() > 1 && w[1] == "up";
    requireWords(w, up ? 8 : 7, up ? 8 : 7, form);
    if (w[1] != "down" && w[1] != "move" && !up)
        throw ReferenceError("pointer takes down, move or up, not \"" + w[1] + "\"");
    if (up && w[3] != "over" && w[3] != "off")
        throw ReferenceError("pointer up takes over or off, not \"" + w[3] + "\"");
    SceneObject* control = line.engine().findByPath(w[2]);
    if (!control) throw ReferenceError("no object at " + w[2]);
    const std::size_t at = up ? 4 : 3;
    const Vec2 offset(number(line, w[at]), number(line, w[at + 1]));
    const Vec2 size(number(line, w[at + 2]), number(line, w[at + 3]));
    if (w[1] == "down")
        pressControl(*control, offset, size);
    else if (w[1] == "move")
        dragControl(*control, offset, size);
    else
        releaseControl(*control, w[3] == "over", offset, size);
}

void key(ScenarioLine& line, const ScenarioWords& w) {
    requireWords(w, 2, 2, "key \"NAME\"");
    const json name = line.value(w[1]);
    if (!name.is_string()) throw ReferenceError("key takes a name in double quotes");
    KeyShortcut::press(line.engine(), name.get<std::string>());
}

}  // namespace

void registerRecordedInputCommands() {
    registerScenarioCommand("pointer", pointer);
    registerScenarioCommand("key", key);
}

}  // namespace carpark
