// What subsystems add to the scenario language: commands, REF heads and component steps. The
// scenario runner knows only its own built-ins (boot, frames, expect, store, scene, time, ...);
// everything about cars, menus, ads or analytics comes in through here, registered by the
// subsystem's own sources in their registration function, as component types are
// (core/type_registry.h says how).
//
// A command is the first word of a line. It gets the line's words (words[0] is its own name)
// and the running line, which offers the engine (an error before `boot`) and turns a word into
// a value (a literal, or @REF). Throw ReferenceError for a line that cannot run; the runner
// reports it with the script's line and ends the script.
//
//   registerScenarioCommand("honk", [](ScenarioLine& line, const ScenarioWords& w) {
//       requireWords(w, 2, 2, "honk SECONDS");
//       theHorn(line.engine()).sound(line.value(w[1]).get<float>());
//   });
//
// A REF head is what a REF names before its first "." or "[". Given the engine it returns the
// start, and the usual steps go on from there: a component's fields, list elements, the keys
// of a JSON object. A head that is a plain value of several parts returns a JSON object:
//
//   registerReferenceHead("horn", [](Engine& engine) {
//       return resolvedValue({{"volume", theHorn(engine).volume}});   // REF horn.volume
//   });
//
// Component steps are names a component offers besides its fields (a car's speed, say): the
// function returns nothing for a name it does not know, and the fields are tried next.
//
// Each name is registered once; a second registration of a command or head throws
// std::logic_error at registration, so subsystems cannot quietly shadow one another or a built-in.
// README.md documents every command and head: a subsystem that adds one adds its line there.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scenario/reference.h"

namespace carpark {

class Engine;
class Component;

using ScenarioWords = std::vector<std::string>;

// The line being run, as a command sees it.
class ScenarioLine {
public:
    virtual ~ScenarioLine() = default;
    virtual Engine& engine() = 0;                     // throws ReferenceError before boot
    virtual json value(const std::string& word) = 0;  // a literal, or @REF's current value
    virtual const std::filesystem::path& scenesFolder() const = 0;  // the run's game data
};

using ScenarioCommand = std::function<void(ScenarioLine&, const ScenarioWords&)>;
using ReferenceHead = std::function<Resolved(Engine&)>;
using ComponentSteps = std::function<std::optional<Resolved>(Component&, const std::string&)>;

void registerScenarioCommand(const std::string& name, ScenarioCommand command);
void registerReferenceHead(const std::string& head, ReferenceHead resolve);
void registerComponentSteps(ComponentSteps steps);

// Null when nothing of that name is registered.
const ScenarioCommand* scenarioCommand(const std::string& name);
const ReferenceHead* referenceHead(const std::string& head);
const std::vector<ComponentSteps>& componentSteps();

// Throws ReferenceError("expected FORM") unless least <= words.size() <= most.
void requireWords(const ScenarioWords& words, std::size_t least, std::size_t most,
                  const char* form);

// A REF's value with nothing to step into but JSON keys.
Resolved resolvedValue(json value);
Resolved resolvedComponent(Component& component);

}  // namespace carpark
