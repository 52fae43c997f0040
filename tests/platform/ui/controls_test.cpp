/*
 * Drives buttons, toggles and sliders by three routes: named operations as scene data would call
 * them, direct calls, and presses, drags and releases through an EventDispatcher. A recorder
 * component and the listeners write into one journal or list, so a test compares both what was
 * heard and in which order. Scenes are built afresh, each with its own engine, and a dispatcher
 * must be present and active before a button tap gets through. Field writes are checked apart from
 * operations, because they change a value without telling the listeners.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/type_registry.h"
#include "engine/engine.h"
#include "log/log.h"
#include "ui/toolkit.h"

namespace carpark {
namespace {

// Writes down what reaches it, so one list shows the order of hooks and listeners.
class TapRecorder : public Component {
public:
    // Not owned, and used without a check: it must be set before a hook or Record can run.
    std::vector<std::string>* journal = nullptr;
    void Record(std::string entry) { journal->push_back(entry); }
    void onPointerPress(const PointerEvent&) override { journal->push_back("press"); }
    void onPointerRelease(const PointerEvent&) override { journal->push_back("release"); }
    void onPointerEnter(const PointerEvent& e) override {
        journal->push_back("enter " + e.target->name());
    }
    void onPointerLeave(const PointerEvent&) override { journal->push_back("leave"); }
};

// Throws from the press hook; the text of the exception is what the test later looks for in the
// log.
class BrokenHook : public Component {
public:
    void onPointerPress(const PointerEvent&) override { throw std::runtime_error("hook failed"); }
};

// Set up during static initialisation, so the type and its "Record" operation are known before a
// test binds to them by name. The bool merely gives the lambda something to initialise.
const bool recorderRegistered = [] {
    registerComponent<TapRecorder>("UiTestTapRecorder", [](TypeBuilder<TapRecorder>& t) {
        t.operation("Record", &TapRecorder::Record);
    });
    return true;
}();

// Writes by field name: prepare() turns the JSON value into a callable, which is then applied to
// the component. This is a different route from the setters, so the tests check it separately.
void writeField(Component& c, const std::string& name, const json& value) {
    c.type().field(name)->prepare(value, nullptr)(&c);
}

void invoke(Component& c, const std::string& operation, std::vector<json> args = {}) {
    c.type().operation(operation)->invoke(c, args);
}

// A dispatcher, and a button inside a group inside a panel, with a recorder on the button.
struct TapScene {
    Engine engine;
    std::vector<std::string> journal;
    SceneObject& dispatcherObject = engine.createObject("Dispatcher");
    EventDispatcher& dispatcher = dispatcherObject.addComponent<EventDispatcher>();
    SceneObject& panel = engine.createObject("Panel");
    InterfaceGroup& group = panel.addComponent<InterfaceGroup>();
    SceneObject& buttonObject = engine.createObject("Play", &panel);
    TapRecorder& recorder = buttonObject.addComponent<TapRecorder>();
    Button& button = buttonObject.addComponent<Button>();

    TapScene() {
        recorder.journal = &journal;
        // A binding names its target, operation and arguments, here writing "bound" into the
        // journal. It runs before the listeners added in code, which follow in the order they were
        // added.
        button.clicked.bind({Ref<Component>(recorder), "Record", {json("bound")}});
        // The listeners capture this, so a scene has to stay where it was built and must not be
        // copied or moved.
        button.addListener([this] { journal.push_back("first"); });
        button.addListener([this] { journal.push_back("second"); });
    }
};

struct TapCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture and have to reach
    // everything through the scene.
    void (*arrange)(TapScene&);
    bool reaches;
};

TEST(ButtonTap, ReachesTheButtonOnlyAsAPointerWould) {
    const TapCase cases[] = {
        {"everything in place", [](TapScene&) {}, true},
        {"no dispatcher",
         [](TapScene& s) {
             // A whole frame passes between destroy() and the tap, so the case does not depend on
             // whether the dispatcher goes at once or with the frame.
             s.engine.destroy(s.dispatcherObject);
             s.engine.runFrame(0.02);
         },
         false},
        {"dispatcher switched off", [](TapScene& s) { s.dispatcher.setEnabled(false); }, false},
        {"dispatcher's object hidden", [](TapScene& s) { s.dispatcherObject.setSwitchedOn(false); },
         false},
        {"not clickable", [](TapScene& s) { s.button.clickable = false; }, false},
        {"button switched off", [](TapScene& s) { s.button.setEnabled(false); }, false},
        {"parent panel hidden", [](TapScene& s) { s.panel.setSwitchedOn(false); }, false},
        {"group not interactable", [](TapScene& s) { s.group.interactable = false; }, false},
        {"group lets the pointer pass", [](TapScene& s) { s.group.blocksPointer = false; }, false},
        {"refusing group switched off",
         [](TapScene& s) {
             // A group that is switched off has no say: its interactable flag still refuses, yet
             // the tap arrives.
             s.group.interactable = false;
             s.group.setEnabled(false);
         },
         true},
        {"transparent group", [](TapScene& s) { s.group.alpha = 0.0f; }, true},
    };
    // A tap that arrives gives the two pointer hooks, then the binding, then the listeners. A
    // refused one must leave the journal empty, without even a press.
    const std::vector<std::string> everything = {"press", "release", "bound", "first", "second"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TapScene scene;
        c.arrange(scene);
        invoke(scene.button, "Tap");
        EXPECT_EQ(scene.journal, c.reaches ? everything : std::vector<std::string>{});
    }
}

TEST(ButtonTap, RemovingListenersKeepsTheSceneBindings) {
    TapScene scene;
    // This drops the listeners added in code, "first" and "second". The entry bound to clicked
    // stays and still runs ahead of any listener added afterwards.
    scene.button.removeAllListeners();
    scene.button.addListener([&] { scene.journal.push_back("later"); });
    scene.button.tap();
    EXPECT_EQ(scene.journal, (std::vector<std::string>{"press", "release", "bound", "later"}));
}

TEST(ButtonTap, AButtonAddedAtRunTimeAnswersTaps) {
    TapScene scene;
    SceneObject& icon = scene.engine.createObject("Icon", &scene.panel);
    int clicks = 0;
    Button& added = icon.addComponent<Button>();
    added.addListener([&] { ++clicks; });
    // No frame runs between adding the button and tapping it, so it has to answer without waiting
    // for a first update.
    added.tap();
    EXPECT_EQ(clicks, 1);
}

TEST(ButtonTap, AFailingHookIsLoggedAndTheTapGoesOn) {
    TapScene scene;
    // The log is shared beyond this scene, so it is cleared to make the count of one error line
    // below meaningful.
    logger().clear();
    // The hook throws during the press, but the release, the binding and both listeners must still
    // follow.
    scene.buttonObject.addComponent<BrokenHook>();
    scene.button.tap();
    EXPECT_EQ(scene.journal,
              (std::vector<std::string>{"press", "release", "bound", "first", "second"}));
    // An ASSERT, because the next line reads element 0 and needs it to exist.
    ASSERT_EQ(logger().errorLines().size(), 1u);
    EXPECT_NE(logger().errorLines()[0].find("hook failed"), std::string::npos);
}

TEST(PointerHover, ReachesOnlyWhatATapWouldReach) {
    TapScene scene;
    scene.dispatcher.pointerEnter(scene.buttonObject);
    scene.dispatcher.pointerLeave(scene.buttonObject);
    // From here the group lets the pointer pass, so the second enter must not be recorded and the
    // journal keeps its two entries.
    scene.group.blocksPointer = false;
    scene.dispatcher.pointerEnter(scene.buttonObject);
    EXPECT_EQ(scene.journal, (std::vector<std::string>{"enter Play", "leave"}));
}

// A held pointer clicks only when it lets go over the button; a press the button refuses is
// not held.
TEST(PointerHold, ClicksOnlyWhenLetGoOverTheButton) {
    TapScene scene;
    ASSERT_TRUE(scene.dispatcher.press(scene.buttonObject));
    // A drag on a button adds nothing to the journal, however far it goes.
    scene.dispatcher.drag(scene.buttonObject, Vec2(500.0f, 0.0f));
    // The false says that the pointer was let go away from the button: the release hook runs, but
    // the binding and listeners do not.
    scene.dispatcher.release(scene.buttonObject, false);
    EXPECT_EQ(scene.journal, (std::vector<std::string>{"press", "release"}));

    scene.journal.clear();
    scene.dispatcher.press(scene.buttonObject);
    scene.dispatcher.release(scene.buttonObject, true);
    EXPECT_EQ(scene.journal,
              (std::vector<std::string>{"press", "release", "bound", "first", "second"}));

    scene.journal.clear();
    scene.button.clickable = false;
    // A refused press returns false and runs no hook, so the caller knows that there is nothing to
    // drag or release.
    EXPECT_FALSE(scene.dispatcher.press(scene.buttonObject));
    EXPECT_TRUE(scene.journal.empty());
}

struct ToggleScene {
    Engine engine;
    Toggle& toggle = engine.createObject("Switch").addComponent<Toggle>();
    std::vector<bool> heard;
    ToggleScene() {
        toggle.addListener([this](bool on) { heard.push_back(on); });
    }
};

TEST(ToggleChoose, RunsListenersOnlyWhenTheValueChanges) {
    ToggleScene s;
    std::vector<std::string> journal;
    TapRecorder& recorder = s.engine.createObject("Settings").addComponent<TapRecorder>();
    recorder.journal = &journal;
    s.toggle.valueChanged.bind({Ref<Component>(recorder), "Record", {json("bound")}});
    // The toggle starts off. The first true changes it, the second changes nothing, and false
    // changes it back, which makes two notices out of three calls.
    invoke(s.toggle, "Choose", {json(true)});
    invoke(s.toggle, "Choose", {json(true)});
    invoke(s.toggle, "Choose", {json(false)});
    EXPECT_EQ(s.heard, (std::vector<bool>{true, false}));
    // The binding passes its own fixed argument, so the journal has "bound" twice and not the new
    // values.
    EXPECT_EQ(journal, (std::vector<std::string>{"bound", "bound"}));
    EXPECT_FALSE(s.toggle.isOn());
}

TEST(ToggleChoose, AFieldWriteSetsTheValueSilently) {
    ToggleScene s;
    writeField(s.toggle, "on", json(true));
    EXPECT_TRUE(s.toggle.isOn());
    EXPECT_EQ(s.toggle.type().field("on")->read(&s.toggle), json(true));
    // Removing the listeners does not empty heard, so the last check covers both writes: a notice
    // sent by the field write would still be in the list.
    s.toggle.removeAllListeners();
    s.toggle.setOn(false);
    EXPECT_TRUE(s.heard.empty());
}

TEST(SliderSlide, ClampsAndRunsListenersOnlyOnAChange) {
    struct Case {
        float start;
        float slideTo;
        float expected;
        bool heard;
    };
    // Whether listeners run is decided after clamping: from 1.0 a slide to 7.0 ends at 1.0 again
    // and is silent, while 0.2 to 1.5 ends at 1.0 and is heard. NaN is expected to leave a slider
    // at 0.0 silently.
    const Case cases[] = {
        {0.0f, 0.4f, 0.4f, true},  {0.4f, 0.4f, 0.4f, false}, {0.2f, 1.5f, 1.0f, true},
        {1.0f, 7.0f, 1.0f, false}, {0.5f, -2.0f, 0.0f, true}, {0.0f, NAN, 0.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slideTo);
        Engine engine;
        Slider& slider = engine.createObject("Volume").addComponent<Slider>();
        // The start value is set before the listener is added and by the silent setter, so heard
        // holds just what the slide causes.
        slider.setValueSilently(c.start);
        std::vector<float> heard;
        slider.addListener([&](float v) { heard.push_back(v); });
        invoke(slider, "Slide", {json(c.slideTo)});
        EXPECT_FLOAT_EQ(slider.value(), c.expected);
        EXPECT_EQ(heard, c.heard ? std::vector<float>{c.expected} : std::vector<float>{});
    }
}

TEST(SliderSlide, APointerMovesItToWhereItIsAlongTheSlider) {
    Engine engine;
    EventDispatcher& dispatcher = engine.createObject("Dispatcher").addComponent<EventDispatcher>();
    SceneObject& object = engine.createObject("Volume");
    Slider& slider = object.addComponent<Slider>();
    std::vector<float> heard;
    slider.addListener([&](float v) { heard.push_back(v); });
    const Vec2 size(200.0f, 40.0f);
    // Positions are measured from the middle of the slider. With a width of 200, x = -50 lies 50
    // from the left end, so the press alone already gives 50 / 200 = 0.25.
    dispatcher.press(object, Vec2(-50.0f, 0.0f), size);
    // x = 60 is 160 from the left end, so 0.8; the y of 10 has no effect.
    dispatcher.drag(object, Vec2(60.0f, 10.0f), size);
    dispatcher.drag(object, Vec2(400.0f, 0.0f), size);  // dragged past its end
    // The slider is already at 1.0, so letting go at the same place adds no fourth entry.
    dispatcher.release(object, false, Vec2(400.0f, 0.0f), size);
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.8f, 1.0f}));
}

TEST(SliderSlide, AFieldWriteIsClampedAndRunsNoListener) {
    Engine engine;
    Slider& slider = engine.createObject("Volume").addComponent<Slider>();
    int heard = 0;
    slider.addListener([&](float) { ++heard; });
    // 3.0 is cut to 1.0 as a slide would be, but the listener stays silent although the value
    // changed.
    writeField(slider, "value", json(3.0));
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    EXPECT_EQ(heard, 0);
}

}  // namespace
}  // namespace carpark
