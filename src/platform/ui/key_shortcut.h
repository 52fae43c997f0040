// A key that taps a button: put on a button's object, pressing the key on a keyboard taps the
// button through the live event dispatcher, as the pointer would, while the button is shown.
// When several shown buttons share a key, the first in the scene's order that takes the tap
// has it.
//
// Registered as "KeyShortcut": key (the key's name: "Escape", "Return", "Space", a letter…).
#pragma once
#include <string>
#include <string_view>

#include "core/component.h"

namespace carpark {

class Engine;

class KeyShortcut : public Component {
public:
    std::string key;

    // Taps the first shown button whose shortcut is `key` (names compared without case);
    // returns whether one took the tap.
    static bool press(Engine& engine, std::string_view key);
};

}  // namespace carpark
