#include "level/finish_pointt.h"

#include "types/type_registry.h"

namespace carpark {
namespace {
const bool registered = registerComponent<Finish_Pointt>("Finish_Pointt");
}
}  // namespace carpark
