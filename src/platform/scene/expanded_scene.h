// A scene file's objects with every description they use expanded in place, made once a process
// and shared read-only by every engine and thread: expanding took most of a build's time, and
// every level builds the same scenes again. Each "use" node becomes
//   {"use": FILE, "name": the object's name, "expanded": the description with the overrides},
// which builds as the node itself would. Kept for as long as every file it came from reads the
// same; a scene that cannot be expanded whole (a broken file, a limit passed) has none, and its
// build expands node by node, reporting each fault where it lies.
//
// With it comes the scene's plan: every key checked, every type found and every field value
// that is plain converted, once, so that a build only makes the objects and components and
// copies the ready values in. A scene the checks find any fault in has no plan either: its build
// finds the fault again and reports it.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "math/math.h"
#include "scene/scene_file.h"
#include "types/codec.h"

namespace carpark {

struct ComponentType;

struct FieldPlan {
    const FieldInfo* field;
    const json* written;  // converted at each build when there is no ready assignment
    Assignment ready;     // for plain values
};

struct ComponentPlan {
    const ComponentType* type = nullptr;
    std::string typeName;  // as written
    std::optional<bool> enabled;
    std::vector<FieldPlan> fields;  // in the order of the type's table, as they are assigned
};

struct ObjectPlan {
    std::string name;
    std::string file;             // as faults name it: "a.json", or "a.json > shared/b.json"
    bool startsInstance = false;  // the top of a description instance
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vec3> position, rotation, scale;
    std::vector<ComponentPlan> components;
    std::vector<ObjectPlan> children;
};

struct ScenePlan {
    json objects;  // expanded; the plan's fields point into it
    std::vector<ObjectPlan> roots;
};

// The plan of `file`, or null.
std::shared_ptr<const ScenePlan> scenePlan(SceneFiles& files, const std::string& file);

}  // namespace carpark
