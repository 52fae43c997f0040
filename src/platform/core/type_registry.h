// Registering a component type: its field table, one entry per field in declaration order
// (a member, a getter-and-setter property, a class-wide variable; picture members are told
// apart by their type), and its operations by name. The types themselves are looked up through
// core/component_type.h, which needs no JSON library.
//
// Registration is explicit, never a static initialiser (the libraries are static archives,
// which drop an unreferenced initialiser). A source file registers its types in one function
// named after the file, declared and called by its folder's registration.cpp, whose
// register<Folder>Folder() main() and the test binaries call in layer order
// (platform_registration.cpp, then app/registration.cpp):
//
//   // car.cpp
//   void registerCar() {
//       registerComponent<Car>("Car", [](TypeBuilder<Car>& t) {
//           t.field("maxEngineTorque", &Car::maxEngineTorque);
//           t.property("fuel", &Car::fuel, &Car::setFuel);
//           t.classField("cars", &Car::cars);
//           t.operation("Honk", &Car::Honk);
//       });
//   }
//
//   // registration.cpp of car.cpp's folder
//   void registerCar();
//   void registerVehicleFolder() {
//       ...
//       registerCar();
//   }
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <typeindex>
#include <vector>

#include "core/component.h"
#include "core/component_type.h"
#include "core/reference_codec.h"
#include "core/scene_event.h"
#include "types/codec.h"

namespace carpark {

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    // Component fields are reached from a Component pointer, which is not always the address
    // of the class that declares the member.
    template <class F, class Owner>
    FieldInfo& field(std::string name, F Owner::*member) {
        return add(memberField<Owner, Component>(std::move(name), member));
    }

    // A value behind a getter and a setter, for values that keep a rule on every write (a
    // clamped amount, the component's own enabled switch).
    template <class Owner, class V, class SetArg>
    FieldInfo& property(std::string name, V (Owner::*get)() const, void (Owner::*set)(SetArg)) {
        return add(propertyField<Owner, Component>(std::move(name), get, set));
    }

    // A class-wide variable, shared by every instance: read and set by scenarios, never copied
    // with an object nor read from scenes. One kept per engine (types/per_engine.h) is the
    // current engine's.
    template <class F>
    FieldInfo& classField(std::string name, F* variable) {
        return add(classWideField(std::move(name), variable));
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

    void filesCheck(void (T::*check)(SceneFiles&) const) {
        type_.checkFiles = [check](const Component& c, SceneFiles& files) {
            (static_cast<const T&>(c).*check)(files);
        };
    }

    ComponentType& type() { return type_; }

private:
    FieldInfo& add(FieldInfo f) {
        type_.fields.push_back(std::move(f));
        return type_.fields.back();
    }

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

// Registers T under `name`. `Base` (a registered component type or Component) lends its fields
// and operations first.
template <class T, class Base = Component>
void registerComponent(std::string name, std::function<void(TypeBuilder<T>&)> describe = {}) {
    ComponentType type;
    type.name = std::move(name);
    type.index = typeid(T);
    type.create = creatorOf<T>();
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
}

}  // namespace carpark
