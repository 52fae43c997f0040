// Small components for the tests' own scenes and scenarios: a button, a toggle and a slider
// with the toolkit's operations (Tap, Choose, Slide), and a probe whose operations leave
// visible traces (a counter, log lines, store keys, scene changes, links).
#pragma once
#include <string>

#include "core/engine.h"
#include "types/type_registry.h"

namespace carpark::testing {

class TestButton : public Component {
public:
    bool interactable = true;
    SceneEvent onClick;
    // As a pointer click: nothing unless clickable and shown.
    void Tap() {
        if (interactable && isActiveAndEnabled()) onClick.invoke();
    }
};

class TestToggle : public Component {
public:
    bool isOn = false;
    SceneEvent onValueChanged;
    void Choose(bool on) {
        if (on == isOn) return;
        isOn = on;
        onValueChanged.invoke();
    }
};

class TestSlider : public Component {
public:
    float value = 0.0f;
    SceneEvent onValueChanged;
    void Slide(float v) {
        value = v;
        onValueChanged.invoke();
    }
};

struct Reward {
    std::string name;
    int32_t amount = 0;
    static void describe(RecordFields<Reward>& r);
};

class TestProbe : public Component {
public:
    int32_t count = 0;
    std::string label;
    Vec3 offset{0.0f};
    std::vector<Reward> rewards;
    Ref<SceneObject> panel;
    Ref<TestButton> button;

    void Add(int32_t amount) { count += amount; }
    void Say(std::string line);
    void Save(std::string key);
    void NextScene();
    void LoadScene(std::string name);
    void OpenLink(std::string address);
    void ShowPanel(bool on);
    void TimeScale(float scale);
};

}  // namespace carpark::testing
