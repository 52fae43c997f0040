/*
 * A key press is matched against the active shortcuts, and their objects are tapped in turn until
 * one tap lands.
 */
#include "ui/key_shortcut.h"

#include <algorithm>
#include <cctype>

#include "core/type_registry.h"
#include "engine/engine.h"
#include "ui/event_dispatcher.h"

namespace carpark {

namespace {

bool sameKey(std::string_view a, std::string_view b) {
    // Both ranges carry an end, so names of different length differ. The casts matter because
    // std::tolower is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}
}  // namespace

bool KeyShortcut::press(Engine& engine, std::string_view key) {
    EventDispatcher* dispatcher = EventDispatcher::live();
    if (!dispatcher) return false;
    // Gathered before the first tap, because tapping runs hooks and listeners that may destroy
    // other shortcuts.
    std::vector<Ref<KeyShortcut>> shortcuts;
    for (KeyShortcut* s : engine.findAll<KeyShortcut>())
        if (s->isActiveAndEnabled() && sameKey(s->key, key)) shortcuts.emplace_back(s);
    for (auto& ref : shortcuts)
        if (KeyShortcut* s = ref.get(); s && dispatcher->tap(s->object())) return true;
    return false;
}

void registerKeyShortcut() {
    registerComponent<KeyShortcut>(
        "KeyShortcut", [](TypeBuilder<KeyShortcut>& t) { t.field("key", &KeyShortcut::key); });
}

}  // namespace carpark
