/*
 * Keeps one descriptor for each registered component type and finds it by name or by C++ type.
 * add() is the way in, and knownOrUnnamedType() uses it to register a type on first need under a
 * name made from its C++ one. liveInstances() applies the descriptors to the current scene tree,
 * matching each component's type through the base chain.
 */
#include "core/type_registry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>

#include "core/scene_tree.h"

namespace carpark {

const FieldInfo* ComponentType::field(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const OperationInfo* ComponentType::operation(std::string_view opName) const {
    auto it = operations.find(opName);
    return it == operations.end() ? nullptr : &it->second;
}

// Compares addresses, not names, so both sides must be the registry's own descriptors; a copy
// would not match. A type counts as being itself.
bool ComponentType::isA(const ComponentType& other) const {
    for (const ComponentType* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

const ComponentType* TypeRegistry::byName(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* TypeRegistry::byIndex(std::type_index index) const {
    auto it = byIndex_.find(index);
    return it == byIndex_.end() ? nullptr : it->second;
}

ComponentType& TypeRegistry::add(ComponentType type) {
    if (byName_.count(type.name))
        throw std::logic_error("component type registered twice: " + type.name);
    // Held by pointer so that the descriptor's address stays the same as the maps grow; byIndex_,
    // base links and callers keep plain pointers to it.
    auto owned = std::make_unique<ComponentType>(std::move(type));
    ComponentType& ref = *owned;
    byIndex_[ref.index] = &ref;
    byName_[ref.name] = std::move(owned);
    return ref;
}

std::vector<const ComponentType*> TypeRegistry::all() const {
    std::vector<const ComponentType*> out;
    for (const auto& [name, type] : byName_) out.push_back(type.get());
    return out;
}

std::string TypeRegistry::unusedName(const std::string& name) const {
    std::string candidate = name;
    // If "Mover" is taken the next tries are "Mover#2" and "Mover#3", until one is free.
    for (int n = 2; byName(candidate); ++n) candidate = name + "#" + std::to_string(n);
    return candidate;
}

const ComponentType& knownOrUnnamedType(const std::type_info& index,
                                        std::function<std::unique_ptr<Component>()> create,
                                        uint32_t steps) {
    TypeRegistry& registry = TypeRegistry::instance();
    // A type already registered is returned as it stands, and the create function and steps passed
    // in are ignored.
    if (const ComponentType* known = registry.byIndex(index)) return *known;
    ComponentType type;
    type.name = registry.unusedName(readableTypeName(index));
    type.index = index;
    type.create = std::move(create);
    type.steps = steps;
    return registry.add(std::move(type));
}

std::string readableTypeName(const std::type_info& info) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    // Falls back to the raw name if demangling fails. The buffer comes from malloc, hence the
    // free, which also accepts null. Below, "carpark::Mover" is cut to "Mover".
    std::string name = status == 0 && demangled ? demangled : info.name();
    std::free(demangled);
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

namespace {
// Adds an object's own matches before those of its children. An object pending destruction is
// skipped with its whole subtree, but inactive objects are included.
void collect(const SceneObject& object, const ComponentType& type, std::vector<Component*>& out) {
    if (object.isDestroyPending()) return;
    for (const auto& c : object.components())
        if (c->type().isA(type)) out.push_back(c.get());
    for (const SceneObject* child : object.children()) collect(*child, type, out);
}
}  // namespace

// Gives an empty list when the thread has no current tree. The pointers do not own their
// components, so they are good only until those are destroyed.
std::vector<Component*> liveInstances(const ComponentType& type) {
    std::vector<Component*> out;
    if (!SceneTree::hasCurrent()) return out;
    for (const auto& root : SceneTree::current().roots())
        if (root->isLive()) collect(*root, type, out);
    return out;
}

}  // namespace carpark
