#include "core/type_registry.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "scenario/field_view.h"

using namespace carpark;

namespace {

// Scene loading, the JSON mapping, copies and the scenario runner each use their own slot of a
// field: every field of every registered type, the game's included, can be read and looked into
// as a scenario REF does, on a fresh component.
TEST(TypeRegistry, EveryFieldOfEveryComponentTypeCanBeReadAndViewed) {
    Engine engine;
    for (const ComponentType* type : TypeRegistry::instance().all()) {
        if (!type->create) continue;
        Component& component = engine.createObject(type->name).addComponent(*type);
        for (const FieldInfo& field : type->fields) {
            SCOPED_TRACE(type->name + "." + field.name);
            ASSERT_TRUE(field.access);
            EXPECT_NO_THROW(field.read(&component));
            EXPECT_NO_THROW(viewOfField(field, &component));
        }
    }
}

}  // namespace
