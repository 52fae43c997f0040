/*
 * Writes fields to JSON and overwrites them from it; the component and record forms share the same
 * two helpers, differing only in where the field table comes from.
 */
#include "core/json_mapping.h"

#include "types/json_text.h"

namespace carpark {

json fieldsToJson(const std::vector<FieldInfo>& fields, const void* owner) {
    return writeFields(fields, owner);
}

namespace {
void overwriteFields(const std::vector<FieldInfo>& fields, void* owner,
                     const JsonDocument& document) {
    // Checked before the value, so a failed read is not taken for an empty document, which changes
    // nothing.
    if (!document.error.empty()) throw MappingError(document.error);
    if (!document.value) return;
    std::function<void(void*)> assign;
    try {
        // Only converts: the owner is first touched by assign below, so a throw here leaves every
        // field as it was.
        assign = prepareFields(fields, *document.value);
    } catch (const ConversionError& e) {
        throw MappingError(e.what());
    }
    assign(owner);
}
}  // namespace

void overwriteFieldsFromJson(const std::vector<FieldInfo>& fields, void* owner,
                             std::string_view text) {
    overwriteFields(fields, owner, *readJsonDocument(std::string(text)));
}

json toJson(const Component& component) {
    return fieldsToJson(component.type().fields, &component);
}

void overwriteFromJson(Component& component, std::string_view text) {
    overwriteFieldsFromJson(component.type().fields, &component, text);
}

void overwriteFromJson(Component& component, const JsonDocument& document) {
    overwriteFields(component.type().fields, &component, document);
}

}  // namespace carpark
