// The interface's named sprites, drawn in code as white shapes on a clear ground so that an
// image's colour tints them: "lock", "cash", "car_icon", "logo", "next_level", "passed",
// "option_chosen", "option_unchosen" and "steering_wheel". A name not among them has no picture
// and its image is drawn as a plain rectangle of its colour.
#pragma once
#include <string_view>

#include "picture/picture.h"

namespace carpark::gl {

// The sprite's picture, made on first use and kept; null for an unknown name.
const Picture* spritePicture(std::string_view name);

}  // namespace carpark::gl
