/*
 * Keeps the process-wide tables of scenario commands, REF heads and component steps that
 * subsystems add. Commands and heads go in through addOnce, which refuses a taken name, and are
 * looked up through find, which gives null for an unknown one. The tables have no lock, so
 * registration has to be finished before other threads look anything up. The last functions check
 * a line's word count and build the Resolved values that heads and steps return.
 */
#include "scenario/scenario_registry.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "core/component.h"

namespace carpark {

namespace {

// Built-in names, which the runner and resolve() handle before the registry.
const std::vector<std::string> kBuiltInCommands = {"boot",     "reboot", "store", "frames", "wait",
                                                   "waitgame", "until",  "tap",   "toggle", "slide",
                                                   "call",     "set",    "expect"};
const std::vector<std::string> kBuiltInHeads = {"store", "scene", "time", "log", "links"};

std::map<std::string, ScenarioCommand>& commands() {
    static std::map<std::string, ScenarioCommand> table;
    return table;
}
std::map<std::string, ReferenceHead>& heads() {
    static std::map<std::string, ReferenceHead> table;
    return table;
}
std::vector<ComponentSteps>& steps() {
    static std::vector<ComponentSteps> table;
    return table;
}

// emplace keeps the first entry and returns false when the name is taken, so registering "horn"
// twice throws and leaves the first in place.
template <class Table>
void addOnce(Table& table, const std::vector<std::string>& builtIn, const std::string& name,
             typename Table::mapped_type entry, const char* what) {
    if (std::find(builtIn.begin(), builtIn.end(), name) != builtIn.end() ||
        !table.emplace(name, std::move(entry)).second)
        throw std::logic_error(std::string("the scenario ") + what + " \"" + name +
                               "\" is registered twice");
}

template <class Table>
const typename Table::mapped_type* find(const Table& table, const std::string& name) {
    auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
}

}  // namespace

void registerScenarioCommand(const std::string& name, ScenarioCommand command) {
    addOnce(commands(), kBuiltInCommands, name, std::move(command), "command");
}

void registerReferenceHead(const std::string& head, ReferenceHead resolve) {
    addOnce(heads(), kBuiltInHeads, head, std::move(resolve), "REF head");
}

// Kept in registration order. Adding one may move the others, so a reference to an element does
// not survive this call.
void registerComponentSteps(ComponentSteps componentSteps) {
    steps().push_back(std::move(componentSteps));
}

const ScenarioCommand* scenarioCommand(const std::string& name) {
    return find(commands(), name);
}

const ReferenceHead* referenceHead(const std::string& head) {
    return find(heads(), head);
}

const std::vector<ComponentSteps>& componentSteps() {
    return steps();
}

void requireWords(const ScenarioWords& words, std::size_t least, std::size_t most,
                  const char* form) {
    if (words.size() < least || words.size() > most)
        throw ReferenceError(std::string("expected ") + form);
}

Resolved resolvedValue(json value) {
    Resolved r;
    r.view.value = std::move(value);
    return r;
}

// The component is pointed to and not owned, so the result must not outlive it.
Resolved resolvedComponent(Component& component) {
    Resolved r = resolvedValue(component.describe());
    r.view.component = &component;
    return r;
}

}  // namespace carpark
