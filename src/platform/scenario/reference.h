// What a scenario's REF names, and the comparisons of its checks. A REF is one of
//   Type[.step...]        the single live component of a type, then steps
//   /Root/Child[.step...] a scene object by path, then steps
//   store.int.KEY  store.float.KEY  store.string.KEY
//   scene.name  scene.index  time.scale  time.real  time.game  time.frame
//   log.debug  log.error  links
//   head[.step...]        a head a subsystem registered (scenario/scenario_registry.h)
// Steps are ".field" and "[index]" through field tables (after the steps a subsystem
// registered for the component); an object (or a reference to one)
// offers .active (in the hierarchy), .on (its own switch), .name, .tag, .layer, .position,
// .child[N] and .child.NAME (its children), .childCount and .Type (a component on it); a
// component offers .object (its scene object); a list offers .count; a vector offers .x, .y
// and .z. A REF that names nothing throws ReferenceError.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "log/printable.h"
#include "scenario/field_view.h"

namespace carpark {

// The message shows odd bytes of outside text escaped (printable.h).
struct ReferenceError : std::runtime_error {
    explicit ReferenceError(const std::string& what) : std::runtime_error(printable(what)) {}
};

struct Resolved {
    FieldView view;
    const FieldInfo* field = nullptr;  // set when the REF ends on a field: it can be written
    void* owner = nullptr;
    SceneObject* childrenOf = nullptr;  // set on an object's .child: [N] and .NAME pick one
};

// `links` are the addresses opened before the current run began (an app restart keeps them).
Resolved resolve(Engine& engine, const std::string& ref,
                 const std::vector<std::string>& earlierLinks);

// OP is one of == != < <= > >= contains !contains ~= (numbers within 0.0001). Throws ReferenceError
// for an unknown operator or values that cannot be ordered.
bool compare(const json& found, const std::string& op, const json& expected);

}  // namespace carpark
