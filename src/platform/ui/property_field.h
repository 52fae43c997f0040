// Fields backed by a getter and a setter instead of a member, for values that keep a rule on
// every write (a clamped amount, the component's own enabled switch). A write through the
// field table goes through the setter; there is no member to navigate into, so `address` is
// null and the view is the value alone.
#pragma once
#include <memory>
#include <string>
#include <type_traits>

#include "types/type_registry.h"

namespace carpark {

template <class T, class Owner, class V, class SetArg>
FieldInfo& addProperty(TypeBuilder<T>& type, std::string name, V (Owner::*get)() const,
                       void (Owner::*set)(SetArg)) {
    using Value = std::decay_t<V>;
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = Codec<Value>::name();
    f.read = [get](const void* owner) {
        return json(Codec<Value>::write((static_cast<const Owner*>(owner)->*get)()));
    };
    f.prepare = [set](const json& value, const ReadContext* context) -> std::function<void(void*)> {
        auto staged = std::make_shared<Value>(Codec<Value>::read(value, context));
        return [set, staged](void* owner) { (static_cast<Owner*>(owner)->*set)(*staged); };
    };
    f.address = [](void*) -> void* { return nullptr; };
    f.view = [read = f.read](void* owner) { return viewOfValue(read(owner)); };
    f.copy = [get, set](const void* from, void* to) {
        (static_cast<Owner*>(to)->*set)((static_cast<const Owner*>(from)->*get)());
    };
    auto& fields = type.type().fields;
    fields.push_back(std::move(f));
    return fields.back();
}

}  // namespace carpark
