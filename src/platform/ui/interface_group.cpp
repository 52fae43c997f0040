/*
 * A tap on an object is allowed only if no enabled group refuses it on the way from the object up
 * to the root.
 */
#include "ui/interface_group.h"

#include "core/scene_object.h"
#include "core/type_registry.h"

namespace carpark {

bool InterfaceGroup::allowsTaps(const SceneObject& object) {
    // The walk does not stop at the nearest group: a permissive inner panel stays refused inside a
    // group that is not interactable.
    for (const SceneObject* at = &object; at; at = at->parent())
        for (const auto& c : at->components())
            if (auto* group = dynamic_cast<const InterfaceGroup*>(c.get());
                group && group->enabled() && (!group->interactable || !group->blocksPointer))
                return false;
    return true;
}

void registerInterfaceGroup() {
    registerComponent<InterfaceGroup>("InterfaceGroup", [](TypeBuilder<InterfaceGroup>& t) {
        t.field("alpha", &InterfaceGroup::alpha);
        t.field("interactable", &InterfaceGroup::interactable);
        t.field("blocksPointer", &InterfaceGroup::blocksPointer);
    });
}

}  // namespace carpark
