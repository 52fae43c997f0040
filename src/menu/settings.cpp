/*
 * Shows, stores and applies the steering choice, and stores the switch for the control-choice
 * panel. A choice first resets every control to its unchosen look, then marks one, then is saved;
 * in the gameplay scene it also changes the steering at once. One instance per engine serves the
 * whole run, and instances created later hand it their controls.
 */
#include "menu/settings.h"

#include "core/type_registry.h"
#include "engine/engine.h"
#include "engine/first_instance.h"
#include "level/saved_keys.h"
#include "log/log.h"
#include "ui/graphics.h"
#include "vehicle/steering.h"

namespace carpark {

PerEngine<Ref<Settings>> Settings::_instance;

namespace {
constexpr int kGameplayScene = 2;
const Color kUnchosen{1.0f, 0.0f, 0.0f, 1.0f};
const Color kChosen{1.0f, 0.92156863f, 0.015686275f, 1.0f};

// Gives null for an index past the end, an empty reference or an object without an Image. The two
// lists may therefore differ in length, and callers need only test the result.
Image* imageOf(const std::vector<Ref<SceneObject>>& list, std::size_t index) {
    SceneObject* o = index < list.size() ? list[index].get() : nullptr;
    return o ? o->component<Image>() : nullptr;
}
}  // namespace

Settings* Settings::Instance(Engine& engine) {
    return claimWhenAskedFor(_instance, engine);
}

// The run-wide one stays, but it shows the choice on the screen the player sees now: it takes
// over the controls of a later-loaded scene, whose own ones it would otherwise never reach.
void Settings::onCreate() {
    Settings* kept = _instance.get(engine());
    if (!kept || kept == this) return;
    kept->controlToggle = controlToggle;
    kept->controls = controls;
    kept->controls_BG = controls_BG;
    kept->activeSprite = activeSprite;
    kept->inActiveSprite = inActiveSprite;
}

// Refreshes itself only in the gameplay scene; in the menu, UIManager::onFirstRun asks for the
// run-wide instance and calls ControlChecker.
void Settings::onFirstRun() {
    if (object().engine().activeScene().buildIndex == kGameplayScene) ControlChecker();
}

void Settings::showUnchosen() {
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (Image* image = imageOf(controls, i)) image->sprite = inActiveSprite;
        if (Image* background = imageOf(controls_BG, i)) background->color = kUnchosen;
    }
}

// Marks one entry and clears none, so showUnchosen has to run first. For choice 1, entry 1 of each
// list changes and the others stay unchosen.
void Settings::showChosen(int choice) {
    auto index = static_cast<std::size_t>(choice);
    if (Image* image = imageOf(controls, index)) image->sprite = activeSprite;
    if (Image* background = imageOf(controls_BG, index)) background->color = kChosen;
}

// Shows the stored choices as the screen opens: the steering choice and, without a listener
// running, whether each level starts with the control choice.
void Settings::ControlChecker() {
    showUnchosen();
    controlnumber = saved::ControlSelected.get(engine());
    // A negative stored number means no choice, which leaves every control unchosen.
    if (controlnumber >= 0) showChosen(controlnumber);
    if (Toggle* toggle = controlToggle.get())
        toggle->setOnSilently(saved::ShowControl.get(engine()) == 1);
}

void Settings::choose(int choice) {
    showUnchosen();
    showChosen(choice);
    saved::ControlSelected.set(engine(), choice);
    // Elsewhere the choice is only stored. The number is cast directly, so the 0, 1 and 2 passed
    // by Steering, Buttons and Tilt must keep matching the values of SteeringMode.
    if (object().engine().activeScene().buildIndex == kGameplayScene)
        setSteeringMode(static_cast<SteeringMode>(choice));
}

void Settings::ToggleForActivation() {
    Toggle* toggle = controlToggle.get();
    // A missing toggle is stored as 0, the same as one that is off.
    saved::ShowControl.set(engine(), toggle && toggle->isOn() ? 1 : 0);
    logger().debug(std::to_string(saved::ShowControl.get(engine())));
}

void registerSettings() {
    registerComponent<Settings>("Settings", [](TypeBuilder<Settings>& t) {
        t.field("controlToggle", &Settings::controlToggle);
        t.field("controls", &Settings::controls);
        t.field("controls_BG", &Settings::controls_BG);
        t.field("activeSprite", &Settings::activeSprite);
        t.field("inActiveSprite", &Settings::inActiveSprite);
        t.field("controlnumber", &Settings::controlnumber);
        t.operation("ControlChecker", &Settings::ControlChecker);
        t.operation("Steering", &Settings::Steering);
        t.operation("Buttons", &Settings::Buttons);
        t.operation("Tilt", &Settings::Tilt);
        t.operation("ToggleForActivation", &Settings::ToggleForActivation);
    });
}

}  // namespace carpark
