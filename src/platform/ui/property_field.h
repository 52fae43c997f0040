// Fields backed by a getter and a setter instead of a member (see TypeBuilder::property), in
// the call form the interface components use.
#pragma once
#include <string>

#include "core/type_registry.h"

namespace carpark {

template <class T, class Owner, class V, class SetArg>
FieldInfo& addProperty(TypeBuilder<T>& type, std::string name, V (Owner::*get)() const,
                       void (Owner::*set)(SetArg)) {
    return type.property(std::move(name), get, set);
}

}  // namespace carpark
