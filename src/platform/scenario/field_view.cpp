/*
 * Captures a field's current value by letting the field visit a builder, which fills the view
 * according to the kind of value reported.
 */
#include "scenario/field_view.h"

namespace carpark {

namespace {

class ViewBuilder final : public FieldVisitor {
public:
    explicit ViewBuilder(FieldView& view) : view_(view) {}

    void plain(const json& written) override { view_.value = written; }
    void record(const json& written, const std::vector<FieldInfo>& fields, void* record) override {
        view_.value = written;
        // These are pointers to the live table and record, not copies, so the view must not
        // outlive them.
        view_.fields = &fields;
        view_.record = record;
    }
    void list(const json& written, std::size_t size,
              const std::function<void(std::size_t, FieldVisitor&)>& element) override {
        view_.value = written;
        view_.isList = true;
        // Sized before the loop because each inner builder holds a reference to its element. Lists
        // within lists fill nested views the same way.
        view_.elements.resize(size);
        for (std::size_t i = 0; i < size; ++i) {
            ViewBuilder inner(view_.elements[i]);
            element(i, inner);
        }
    }
    void reference(const json& written, SceneObject* object, Component* component) override {
        view_.value = written;
        view_.object = object;
        view_.component = component;
    }

private:
    FieldView& view_;
};

}  // namespace

FieldView viewOfField(const FieldInfo& field, void* owner) {
    FieldView view;
    ViewBuilder builder(view);
    field.visit(owner, builder);
    return view;
}

}  // namespace carpark
