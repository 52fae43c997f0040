// Component types by name: each type is registered once with its field table (declaration
// order) and its operations by name. The table drives scene loading, the JSON object mapping,
// delayed calls by name, scene bindings and the scenario runner alike. Registration itself is
// in core/type_registry.h; this header is what every file needs to look types up, and it
// needs no JSON library.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "core/component.h"
#include "types/field_info.h"

namespace carpark {

class SceneFiles;

enum StepBits : uint32_t {
    kStepPhysics = 1u << 0,
    kStepFrame = 1u << 1,
    kStepLate = 1u << 2,
};

struct OperationInfo {
    std::string name;
    std::vector<std::string> parameterTypes;
    // Arguments arrive as JSON values of the parameter types; a wrong one throws ConversionError.
    std::function<void(Component&, const std::vector<json>&)> invoke;
    // Converts arguments without calling: constant arguments are checked when a scene loads.
    std::function<void(const std::vector<json>&)> check;
};

struct ComponentType {
    std::string name;
    std::type_index index = typeid(void);
    const ComponentType* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    uint32_t steps = 0;
    std::vector<FieldInfo> fields;  // the base type's first
    std::map<std::string, OperationInfo, std::less<>> operations;
    // For types that read data files of their own when created: checks them without creating
    // anything, so a scene check finds a broken file. Throws std::exception with the fault.
    std::function<void(const Component&, SceneFiles&)> checkFiles;

    const FieldInfo* field(std::string_view fieldName) const;
    const OperationInfo* operation(std::string_view opName) const;
    bool isA(const ComponentType& other) const;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();
    const ComponentType* byName(std::string_view name) const;
    const ComponentType* byIndex(std::type_index index) const;
    ComponentType& add(ComponentType type);
    // `name`, or `name#2`, `name#3`… when types of the same name (in different files) exist.
    std::string unusedName(const std::string& name) const;
    std::vector<const ComponentType*> all() const;

private:
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::map<std::type_index, ComponentType*> byIndex_;
};

template <class T>
constexpr uint32_t stepsOverriddenBy() {
    uint32_t steps = 0;
    if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>)
        steps |= kStepPhysics;
    if constexpr (!std::is_same_v<decltype(&T::onFrame), void (Component::*)()>)
        steps |= kStepFrame;
    if constexpr (!std::is_same_v<decltype(&T::onLateFrame), void (Component::*)()>)
        steps |= kStepLate;
    return steps;
}

template <class T>
std::function<std::unique_ptr<Component>()> creatorOf() {
    if constexpr (std::is_abstract_v<T>)
        return {};
    else
        return [] { return std::make_unique<T>(); };
}

std::string readableTypeName(const std::type_info& info);

// The type registered for `index`, or a new one under its C++ name with no fields.
const ComponentType& knownOrUnnamedType(const std::type_info& index,
                                        std::function<std::unique_ptr<Component>()> create,
                                        uint32_t steps);

// The components of `type` (or derived from it) on the current engine's live objects, switched
// on or not, in tree order: what "the single live instance of a type" is chosen from.
std::vector<Component*> liveInstances(const ComponentType& type);

// The registered type of T; a type nobody registered (a test's own, say) is registered on
// first use under its C++ name, with no fields.
template <class T>
const ComponentType& typeOf() {
    static const ComponentType& type =
        knownOrUnnamedType(typeid(T), creatorOf<T>(), stepsOverriddenBy<T>());
    return type;
}

}  // namespace carpark
