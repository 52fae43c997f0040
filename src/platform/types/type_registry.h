// Component types by name. Each type is registered once with its field table (declaration
// order) and its operations by name; the table drives scene loading, the JSON object mapping,
// delayed calls by name, scene bindings and the scenario runner alike.
//
//   static const bool registered = registerComponent<Car>("Car", [](TypeBuilder<Car>& t) {
//       t.field("maxEngineTorque", &Car::maxEngineTorque);
//       t.operation("Honk", &Car::Honk);
//   });
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <vector>

#include "core/component.h"
#include "types/codec.h"
#include "types/reference_codec.h"
#include "types/scene_event.h"

namespace carpark {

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
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    // Component fields are reached from a Component pointer, which is not always the address
    // of the class that declares the member.
    template <class F, class Owner>
    FieldInfo& field(std::string name, F Owner::*member) {
        RecordFields<Owner> r;
        FieldInfo f = std::move(r.field(std::move(name), member));
        auto self = [](void* c) { return static_cast<Owner*>(static_cast<Component*>(c)); };
        auto constSelf = [](const void* c) {
            return static_cast<const Owner*>(static_cast<const Component*>(c));
        };
        f.read = [read = f.read, constSelf](const void* c) { return read(constSelf(c)); };
        f.prepare = [prepare = f.prepare, self](const json& value, const ReadContext* context) {
            return [assign = prepare(value, context), self](void* c) { assign(self(c)); };
        };
        f.address = [address = f.address, self](void* c) { return address(self(c)); };
        f.copy = [copy = f.copy, self, constSelf](const void* from, void* to) {
            copy(constSelf(from), self(to));
        };
        f.view = [view = f.view, self](void* c) { return view(self(c)); };
        type_.fields.push_back(std::move(f));
        return type_.fields.back();
    }

    // A class-wide variable, shared by every instance: read and set by scenarios, never copied
    // with an object nor read from scenes.
    template <class F>
    FieldInfo& classField(std::string name, F* variable) {
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = Codec<F>::name();
        f.classWide = true;
        f.read = [variable](const void*) { return json(Codec<F>::write(*variable)); };
        f.prepare = [variable](const json& value,
                               const ReadContext* context) -> std::function<void(void*)> {
            auto staged = std::make_shared<F>(Codec<F>::read(value, context));
            return [variable, staged](void*) { *variable = *staged; };
        };
        f.address = [variable](void*) -> void* { return variable; };
        f.view = [variable](void*) { return viewOf(*variable); };
        type_.fields.push_back(std::move(f));
        return type_.fields.back();
    }

    // Results are not passed on: bound and scripted calls only act. An operation that makes a
    // routine starts it on the component under the operation's name, so it can be stopped by it.
    template <class Owner, class R, class... Args>
    void operation(std::string name, R (Owner::*method)(Args...)) {
        if constexpr (std::is_same_v<R, Routine>)
            addOperation<Args...>(name, [method, name](Owner& self, auto&&... args) {
                self.startRoutine(name, (self.*method)(std::forward<decltype(args)>(args)...));
            });
        else
            addOperation<Args...>(std::move(name), [method](Owner& self, auto&&... args) {
                (self.*method)(std::forward<decltype(args)>(args)...);
            });
    }
    template <class Owner, class R, class... Args>
    void operation(std::string name, R (Owner::*method)(Args...) const) {
        addOperation<Args...>(std::move(name), [method](Owner& self, auto&&... args) {
            (self.*method)(std::forward<decltype(args)>(args)...);
        });
    }

    ComponentType& type() { return type_; }

private:
    template <class... Args, class Call>
    void addOperation(std::string name, Call call) {
        OperationInfo op;
        op.name = name;
        (op.parameterTypes.push_back(Codec<std::decay_t<Args>>::name()), ...);
        op.invoke = [call](Component& c, const std::vector<json>& args) {
            auto values = convert<Args...>(args, std::index_sequence_for<Args...>{});
            std::apply([&](auto&... v) { call(static_cast<T&>(c), v...); }, values);
        };
        op.check = [](const std::vector<json>& args) {
            convert<Args...>(args, std::index_sequence_for<Args...>{});
        };
        type_.operations[name] = std::move(op);
    }

    template <class... Args, std::size_t... I>
    static std::tuple<std::decay_t<Args>...> convert(const std::vector<json>& args,
                                                     std::index_sequence<I...>) {
        if (args.size() != sizeof...(Args))
            throw ConversionError("expected " + std::to_string(sizeof...(Args)) +
                                  " argument(s), got " + std::to_string(args.size()));
        return {Codec<std::decay_t<Args>>::read(args[I])...};
    }

    ComponentType& type_;
};

template <class T>
const ComponentType& typeOf();

// Registers T under `name`. `Base` (a registered component type or Component) lends its fields
// and operations first.
template <class T, class Base = Component>
bool registerComponent(std::string name, std::function<void(TypeBuilder<T>&)> describe = {}) {
    ComponentType type;
    type.name = std::move(name);
    type.index = typeid(T);
    if constexpr (!std::is_abstract_v<T>) type.create = [] { return std::make_unique<T>(); };
    type.steps = stepsOverriddenBy<T>();
    if constexpr (!std::is_same_v<Base, Component>) {
        const ComponentType& base = typeOf<Base>();
        type.base = &base;
        type.fields = base.fields;
        type.operations = base.operations;
    }
    ComponentType& added = TypeRegistry::instance().add(std::move(type));
    if (describe) {
        TypeBuilder<T> builder(added);
        describe(builder);
    }
    return true;
}

std::string readableTypeName(const std::type_info& info);

// The components of `type` (or derived from it) on the current engine's live objects, switched
// on or not, in tree order: what "the single live instance of a type" is chosen from.
std::vector<Component*> liveInstances(const ComponentType& type);

// The registered type of T; a type nobody registered (a test's own, say) is registered on
// first use under its C++ name, with no fields.
template <class T>
const ComponentType& typeOf() {
    static const ComponentType* type = [] {
        if (auto* known = TypeRegistry::instance().byIndex(typeid(T))) return known;
        registerComponent<T>(TypeRegistry::instance().unusedName(readableTypeName(typeid(T))));
        return TypeRegistry::instance().byIndex(typeid(T));
    }();
    return *type;
}

}  // namespace carpark
