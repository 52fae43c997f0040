/*
 * The full setters drop an unchanged value, store a new one, then call the scene event and after
 * it the run-time listeners. The silent setters behind the registered value fields only store. A
 * button's tap is left to the live dispatcher.
 */
#include "ui/controls.h"

#include <algorithm>
#include <cmath>

#include "ui/event_dispatcher.h"
#include "ui/property_field.h"

namespace carpark {

float clampUnit(float value) {
    // std::clamp would hand not-a-number back, and as that never equals itself, setValue would run
    // the listeners on each repeat.
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

void Button::tap() {
    if (EventDispatcher* dispatcher = EventDispatcher::live()) dispatcher->tap(object());
}

void Toggle::setOn(bool on) {
    if (on == on_) return;
    // Stored before the calls, so a listener reads the new state, and setting it again from there
    // returns at once.
    on_ = on;
    valueChanged.invoke();
    listeners_.run(on);
}

void Toggle::removeAllListeners() {
    valueChanged.removeAllListeners();
    listeners_.clear();
}

void Slider::setValue(float value) {
    value = clampUnit(value);
    if (value == value_) return;
    value_ = value;
    valueChanged.invoke();
    listeners_.run(value);
}

void Slider::follow(const PointerEvent& event) {
    // The offset counts from the centre: 50 on a width of 200 gives 0.75. An unknown width of 0
    // leaves the value alone.
    if (event.size.x > 0.0f) setValue(0.5f + event.offset.x / event.size.x);
}

void Slider::setValueSilently(float value) {
    value_ = clampUnit(value);
}

void Slider::removeAllListeners() {
    valueChanged.removeAllListeners();
    listeners_.clear();
}

void registerControls() {
    registerComponent<Button>("Button", [](TypeBuilder<Button>& t) {
        t.field("clickable", &Button::clickable);
        t.field("clicked", &Button::clicked);
        t.operation("Tap", &Button::tap);
    });
    registerComponent<Toggle>("Toggle", [](TypeBuilder<Toggle>& t) {
        addProperty(t, "on", &Toggle::isOn, &Toggle::setOnSilently);
        t.field("valueChanged", &Toggle::valueChanged);
        t.operation("Choose", &Toggle::setOn);
    });
    registerComponent<Slider>("Slider", [](TypeBuilder<Slider>& t) {
        addProperty(t, "value", &Slider::value, &Slider::setValueSilently);
        t.field("valueChanged", &Slider::valueChanged);
        t.operation("Slide", &Slider::setValue);
    });
}

}  // namespace carpark
