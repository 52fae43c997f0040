// A field's current value as a scenario's REF sees it: the written JSON, plus what the next
// step can go into (a record's own fields, a list's elements, a reference's target).
#pragma once
#include <vector>

#include "types/codec.h"

namespace carpark {

struct FieldView {
    json value;
    const std::vector<FieldInfo>* fields = nullptr;  // records: their table...
    void* record = nullptr;                          // ...and the record itself
    bool isList = false;
    std::vector<FieldView> elements;
    SceneObject* object = nullptr;  // references
    Component* component = nullptr;
};

FieldView viewOfField(const FieldInfo& field, void* owner);

}  // namespace carpark
