// The interface's named sprites, drawn in code as white shapes on a clear ground so that an
// image's colour tints them: "lock", "cash" (and "coin", the same), "car_icon", "logo",
// "next_level", "passed", "option_chosen", "option_unchosen", "steering_wheel", "energy",
// "settings", "sound", "music" and "vibration". Each is drawn afresh for the size it is shown at
// (the next power of two up, 32 to 1024 pixels), so it stays crisp at any size. A name not among
// them has no picture and its image is drawn as a plain rectangle of its colour.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "picture/picture.h"

namespace carpark::gl {

// The pictures drawn so far, kept by the renderer that shows them: two renderers on two threads
// share none.
class SpritePictures {
public:
    // The sprite's picture for a square of `pixels` on screen, made on first use and kept; null
    // for an unknown name.
    const Picture* find(std::string_view name, float pixels);

private:
    std::map<std::pair<std::string, int>, Picture, std::less<>> made_;
};

}  // namespace carpark::gl
