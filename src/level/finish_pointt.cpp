/*
 * Registers the marker component that FlyOver searches for by type.
 */
#include "level/finish_pointt.h"

#include "core/type_registry.h"

namespace carpark {
namespace {}

void registerFinishPointt() {
    registerComponent<Finish_Pointt>("Finish_Pointt");
}

}  // namespace carpark
