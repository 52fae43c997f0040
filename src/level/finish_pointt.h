// The finish marker of a level; its first child is the fly-over's starting view.
#pragma once
#include "core/component.h"

namespace carpark {

class Finish_Pointt : public Component {};

}  // namespace carpark
