#include "types/type_registry.h"

#include <gtest/gtest.h>

using namespace carpark;

namespace {

// Scene loading, the JSON mapping and the scenario runner each use their own slot of a field: a
// slot left empty throws the first time that path meets the field. (Copies skip a field
// without a copy slot: a transform property or a picture made at run time.)
TEST(TypeRegistry, EveryFieldOfEveryComponentTypeFillsEverySlot) {
    for (const ComponentType* type : TypeRegistry::instance().all())
        for (const FieldInfo& f : type->fields) {
            SCOPED_TRACE(type->name + "." + f.name);
            EXPECT_TRUE(f.read);
            EXPECT_TRUE(f.prepare);
            EXPECT_TRUE(f.address);
            EXPECT_TRUE(f.view);
        }
}

}  // namespace
