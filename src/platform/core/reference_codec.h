// Reference fields: a Ref to a scene object or a component reads from a scene through the
// ReadContext and writes as the target's path (null when absent). A Ref<Component> accepts a
// component of any type.
#pragma once
#include <string>

#include "core/ref.h"
#include "types/codec.h"

namespace carpark {

template <class T>
const ComponentType& typeOf();

template <class U>
struct IsReference<Ref<U>> : std::true_type {};

template <class U>
struct Codec<Ref<U>> {
    static std::string name() {
        if constexpr (std::is_same_v<U, SceneObject>)
            return "object";
        else
            return "component";
    }
    static json write(const Ref<U>& ref) {
        U* target = ref.get();
        if (!target) return nullptr;
        if constexpr (std::is_same_v<U, SceneObject>)
            return target->path();
        else
            return target->describe();
    }
    static Ref<U> read(const json& j, const ReadContext* context = nullptr) {
        if (j.is_null()) return {};
        if (!context) throw ConversionError("references can only be set by a scene");
        if constexpr (std::is_same_v<U, SceneObject>)
            return Ref<U>(context->object(j));
        else if constexpr (std::is_same_v<U, Component>)
            return Ref<U>(context->component(j, nullptr));
        else
            return Ref<U>(static_cast<U*>(context->component(j, &typeOf<U>())));
    }
};

template <class U>
void visitValue(Ref<U>& ref, FieldVisitor& visitor) {
    if constexpr (std::is_same_v<U, SceneObject>)
        visitor.reference(Codec<Ref<U>>::write(ref), ref.get(), nullptr);
    else
        visitor.reference(Codec<Ref<U>>::write(ref), nullptr, ref.get());
}

}  // namespace carpark
