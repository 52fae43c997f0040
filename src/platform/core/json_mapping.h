// The JSON object mapping: a component's (or record's) fields as one JSON object, and the
// overwrite of those fields from a JSON text.
//   - Writing lists the fields in declaration order; class-wide fields, pictures and references
//     to scene objects are left out.
//   - Overwriting: present keys replace, absent keys keep, unknown keys are ignored, an array
//     replaces the whole list (record elements are objects, built from the record's defaults),
//     class-wide and picture fields are never read, and an empty text does nothing.
//   - A text that is not JSON, or a value of the wrong JSON type, throws MappingError and leaves
//     the object exactly as it was: everything is converted before anything is assigned.
//   - Texts are read as documents (types/json_text.h), by the rules `config --check` reads by.
#pragma once
#include <string>
#include <string_view>

#include "core/component.h"
#include "core/type_registry.h"

namespace carpark {

struct MappingError : ConversionError {
    using ConversionError::ConversionError;
};

struct JsonDocument;

json toJson(const Component& component);
void overwriteFromJson(Component& component, std::string_view text);
// The same from a document read earlier, so the text is not read again.
void overwriteFromJson(Component& component, const JsonDocument& document);

// The same for a plain record.
json fieldsToJson(const std::vector<FieldInfo>& fields, const void* owner);
void overwriteFieldsFromJson(const std::vector<FieldInfo>& fields, void* owner,
                             std::string_view text);

template <DescribedRecord T>
json toJson(const T& record) {
    return fieldsToJson(recordFields<T>(), &record);
}
template <DescribedRecord T>
void overwriteFromJson(T& record, std::string_view text) {
    overwriteFieldsFromJson(recordFields<T>(), &record, text);
}

}  // namespace carpark
