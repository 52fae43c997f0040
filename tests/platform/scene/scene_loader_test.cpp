/*
 * Writes small JSON scenes and shared descriptions into a temporary folder, has a SceneLoader
 * build them into an Engine, and checks the resulting objects by path. The text goes through
 * write, then a load or check call on the loader, and the outcome is read back from the engine's
 * object tree, from the thrown SceneError or from the log. Scenes are numbered: 0 is Start.json, 1
 * is Menu.json and 2 is Game.json. loadNow builds within the call, while load and loadInBackground
 * need frames to be run before their scene appears. Several tests rewrite or remove a file between
 * two loads, so what the loader keeps from earlier loads is under test too.
 */
#include "scene/scene_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "log/log.h"
#include "support/temp_folder.h"
#include "support/test_components.h"
#include "ui/toolkit.h"

using namespace carpark;
using namespace carpark::testing;
namespace fs = std::filesystem;

namespace {

// A scenes folder of the test's own, removed afterwards.
class SceneLoading : public ::testing::Test {
protected:
    // The logger is shared by the whole process, so lines left by an earlier test would otherwise
    // upset checks such as the single expected error line further down.
    SceneLoading() { logger().clear(); }

    // The parent folder is made first because names such as shared/lamp.json lie one level down.
    // Opening the stream truncates, so writing the same name again replaces the whole file. The
    // stream is a temporary that closes at the end of its statement, so the text is in the file
    // before the loader is called.
    void write(const std::string& file, const std::string& text) {
        fs::create_directories((folder / file).parent_path());
        std::ofstream(folder / file) << text;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(1.0 / 60);
    }
    // Throws when the path finds nothing, so a missing object fails the test with its path in the
    // message. The object found must carry a T, as the component is dereferenced directly.
    template <class T>
    T& at(const std::string& path) {
        SceneObject* o = engine.findByPath(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o->component<T>();
    }

    // The order of these members matters: folder is initialised from temp, and loader from engine
    // and folder. Destruction runs the other way, so the loader goes before the engine it was
    // given, and the folder on disk goes last.
    carpark::testing::TempFolder temp{"carpark-scenes"};
    fs::path folder = temp.path();
    Engine engine;
    SceneLoader loader{engine, folder};
};

TEST_F(SceneLoading, BuildsObjectsFieldsReferencesAndBindings) {
    // Two references are written as paths from the root: the panel lies inside the probe's own
    // object, while the button belongs to a later object that has not been described yet when the
    // probe is read.
    write("Start.json", R"({"objects": [
      {"name": "Root", "tag": "Player", "layer": 3,
       "transform": {"position": {"x": 1, "y": 2, "z": 3}, "rotation": {"x": 0, "y": 90, "z": 0}},
       "components": [{"type": "TestProbe", "fields": {
          "count": 4, "label": "hi", "offset": {"x": 1, "y": 0, "z": 0},
          "rewards": [{"name": "cash", "amount": 500}],
          "panel": "/Root/Panel", "button": "/Later"}}],
       "children": [{"name": "Panel", "active": false}]},
      {"name": "Later", "components": [{"type": "Button", "enabled": false, "fields": {"clicked": [
          {"target": {"object": "/Root", "type": "TestProbe"}, "operation": "Add", "arguments": [2]},
          {"target": {"object": "/Root", "type": "TestProbe"}, "operation": "Say", "arguments": ["clicked"]}]}}]}
    ]})");
    loader.loadNow(0);
    auto& probe = at<TestProbe>("/Root");
    SceneObject& root = probe.object();
    EXPECT_EQ(root.tag(), "Player");
    EXPECT_EQ(root.layer(), 3);
    EXPECT_NEAR(root.transform().eulerAngles().y, 90.0f, 1e-3);
    EXPECT_EQ(probe.label, "hi");
    ASSERT_EQ(probe.rewards.size(), 1u);
    EXPECT_EQ(probe.rewards[0].amount, 500);
    EXPECT_EQ(probe.panel.get(), root.child("Panel"));
    EXPECT_FALSE(root.child("Panel")->switchedOn());
    EXPECT_EQ(probe.button.get(), &at<Button>("/Later"));  // a reference forward in the file
    EXPECT_FALSE(probe.button->enabled());
    EXPECT_EQ(engine.activeScene().name, "Start");

    // The event is invoked directly and not through a tap, so it runs although the file switched
    // this button off.
    probe.button->clicked.invoke();  // both bound operations, in order
    // The file set count to 4 and the first binding adds 2, giving 6.
    EXPECT_EQ(probe.count, 6);
    EXPECT_EQ(logger().debugLines().back().find("clicked") != std::string::npos, true);
}

TEST_F(SceneLoading, DescriptionsAreRepeatedWithOverrides) {
    // The panel reference "Bulb" has no leading slash, so it is looked up from the lamp itself.
    // That lets one description serve many places: the lamp at /Avenue/B finds /Avenue/B/Bulb.
    write(
        "shared/lamp.json",
        R"({"name": "Lamp", "components": [{"type": "TestProbe", "fields": {"label": "lamp", "count": 1, "panel": "Bulb"}}],
                                  "children": [{"name": "Bulb"}]})");
    write(
        "shared/street.json",
        R"({"name": "Street", "children": [{"use": "shared/lamp.json", "name": "A"}, {"use": "shared/lamp.json", "name": "B"}]})");
    // Overrides are matched to the description's children by name, level by level. "B" and "Bulb"
    // exist in the descriptions and are changed in place, while "Extra" matches nothing and
    // becomes a new child.
    write("Start.json", R"({"objects": [
      {"use": "shared/street.json"},
      {"use": "shared/street.json", "name": "Avenue",
       "children": [{"name": "B", "components": [{"type": "TestProbe", "fields": {"count": 7}}],
                     "children": [{"name": "Bulb", "active": false}, {"name": "Extra"}]}]}
    ]})");
    loader.loadNow(0);
    // The first street has no overrides, so its lamps must still hold the description's count of 1
    // after the second street changed its own copy to 7.
    EXPECT_EQ(at<TestProbe>("/Street/A").count, 1);
    auto& changed = at<TestProbe>("/Avenue/B");
    EXPECT_EQ(changed.count, 7);
    EXPECT_EQ(changed.label, "lamp");  // fields not overridden keep the description's
    EXPECT_EQ(changed.panel.get(),
              engine.findByPath("/Avenue/B/Bulb"));  // relative to its instance
    EXPECT_FALSE(engine.findByPath("/Avenue/B/Bulb")->switchedOn());
    EXPECT_NE(engine.findByPath("/Avenue/B/Extra"), nullptr);
    // Two children: the described Bulb, merged with its override and not doubled, plus Extra.
    EXPECT_EQ(engine.findByPath("/Avenue/B")->childCount(), 2u);
}

// "alias" and "caption" are wrong on purpose: a palette colour must not name another, and a step
// must be a number. They do no harm until a field uses them, so the same look serves both the test
// that loads and the one that expects errors.
constexpr const char* kLook = R"({
  "palette": {"accent": {"r": 0.1, "g": 0.4, "b": 0.9, "a": 1}, "alias": "accent"},
  "typeScale": {"title": 72, "caption": "big"}})";

TEST_F(SceneLoading, ColoursAndTextSizesAreNamedFromTheLook) {
    write("shared/look.json", kLook);
    write("shared/plate.json", R"({"name": "Plate", "components": [
      {"type": "Image", "fields": {"color": "accent"}},
      {"type": "Text", "fields": {"size": "title"}}]})");
    // The second plate shows the two other ways to give these values. An object with "palette" and
    // "a" takes red, green and blue from the named colour and replaces its alpha, so accent
    // becomes 0.1, 0.4, 0.9, 0.25. A plain number is used as the size without consulting the type
    // scale.
    write("Start.json", R"({"objects": [
      {"use": "shared/plate.json", "name": "Named"},
      {"use": "shared/plate.json", "name": "SeeThrough", "components": [
        {"type": "Image", "fields": {"color": {"palette": "accent", "a": 0.25}}},
        {"type": "Text", "fields": {"size": 30}}]}]})");
    loader.loadNow(0);
    EXPECT_EQ(at<Image>("/Named").color, Color(0.1f, 0.4f, 0.9f, 1.0f));
    EXPECT_FLOAT_EQ(at<Text>("/Named").size.units, 72.0f);
    EXPECT_EQ(at<Image>("/SeeThrough").color, Color(0.1f, 0.4f, 0.9f, 0.25f));
    EXPECT_FLOAT_EQ(at<Text>("/SeeThrough").size.units, 30.0f);

    // The same scene has just loaded well, so this second load shows that a look kept from before
    // does not stand in for a file that has gone.
    fs::remove(folder / "shared/look.json");
    // The exception is caught by hand because its message is checked; the failure line is reached
    // when nothing was thrown.
    try {
        loader.loadNow(0);
        ADD_FAILURE() << "loaded without its look";
    } catch (const SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("shared/look.json: cannot be read"), std::string::npos)
            << e.what();
    }
}

// One faulty scene. The scene text is a single JSON object, spliced into the objects array of
// Start.json, and the fault labels the case in failure output.
struct BrokenCase {
    const char* fault;
    const char* scene;
    const char* message;  // the message names this besides the file and object
};

TEST_F(SceneLoading, BrokenFilesNameTheFileAndTheObjectAndBuildNothing) {
    write("shared/loop.json", R"({"use": "shared/loop.json"})");
    write("shared/ping.json", R"({"use": "shared/pong.json"})");
    write("shared/pong.json", R"({"use": "shared/ping.json"})");
    // The files chain0 to chain32 each name the next, and chain32 names chain33. No description
    // occurs twice, so the refusal has to come from the limit on depth and not from the search for
    // cycles.
    for (int i = 0; i < 33; ++i)  // a chain of 33 distinct descriptions, then a plain object
        write("shared/chain" + std::to_string(i) + ".json",
              R"({"use": "shared/chain)" + std::to_string(i + 1) + R"(.json"})");
    write("shared/chain33.json", R"({"name": "End"})");
    write("shared/look.json", kLook);
    const BrokenCase cases[] = {
        {"unknown palette colour",
         R"({"name": "A", "components": [{"type": "Image", "fields": {"color": "acent"}}]})",
         "/A (Image): field \"color\": no \"acent\" in the palette of shared/look.json"},
        {"a palette colour naming another",
         R"({"name": "A", "components": [{"type": "Image", "fields": {"color": "alias"}}]})",
         "the palette colour \"alias\" names another"},
        {"unknown type-scale step",
         R"({"name": "A", "components": [{"type": "Text", "fields": {"size": "huge"}}]})",
         "no \"huge\" in the typeScale of shared/look.json"},
        {"a type-scale step that is not a size",
         R"({"name": "A", "components": [{"type": "Text", "fields": {"size": "caption"}}]})",
         "expected a number"},
        {"a negative font size",
         R"({"name": "A", "components": [{"type": "Text", "fields": {"size": -4}}]})",
         "a font size of 0 or more"},
        {"unknown type", R"({"name": "A", "components": [{"type": "Nope"}]})",
         "/A: unknown component type \"Nope\""},
        {"unknown field",
         R"({"name": "A", "components": [{"type": "TestProbe", "fields": {"cuont": 1}}]})",
         "/A (TestProbe): unknown field \"cuont\""},
        {"wrong value type",
         R"({"name": "A", "components": [{"type": "TestProbe", "fields": {"count": "one"}}]})",
         "/A (TestProbe): field \"count\""},
        {"broken object reference",
         R"({"name": "A", "components": [{"type": "TestProbe", "fields": {"panel": "/A/Gone"}}]})",
         "no object at \"/A/Gone\""},
        {"reference to the wrong component",
         R"({"name": "A", "components": [{"type": "TestProbe", "fields": {"button": "/A"}}]})",
         "no Button on /A"},
        {"unknown operation",
         R"({"name": "A", "components": [{"type": "Button", "fields": {"clicked": [{"target": {"object": "/A", "type": "Button"}, "operation": "Fly"}]}}]})",
         "no operation named \"Fly\""},
        {"argument of the wrong type",
         R"({"name": "A", "components": [{"type": "TestProbe"}, {"type": "Button", "fields": {"clicked": [{"target": {"object": "/A", "type": "TestProbe"}, "operation": "Add", "arguments": ["x"]}]}}]})",
         "operation \"Add\""},
        {"no single live instance",
         R"({"name": "A", "components": [{"type": "TestProbe", "fields": {"button": {"type": "Button"}}}]})",
         "0 instances of Button"},
        {"unknown object key", R"({"name": "A", "chidlren": []})",
         "/A: unknown object key \"chidlren\""},
        {"child error", R"({"name": "A", "children": [{"name": "B", "layer": "x"}]})",
         "/A/B: expected an integer"},
        {"description outside the folder", R"({"use": "../secret.json"})", "inside it"},
        {"absolute description path", R"({"use": "/etc/passwd"})", "inside it"},
        {"missing description", R"({"use": "shared/none.json"})",
         "shared/none.json: cannot be read"},
        {"a description that uses itself", R"({"use": "shared/loop.json"})",
         "descriptions use each other in a cycle: shared/loop.json > shared/loop.json"},
        {"descriptions in a cycle", R"({"use": "shared/ping.json"})",
         "in a cycle: shared/ping.json > shared/pong.json > shared/ping.json"},
        {"a chain too long", R"({"use": "shared/chain0.json"})",
         "descriptions use each other more than 32 deep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // A sound object comes before the broken one, so a loader that built objects as it read
        // them would leave "Fine" behind.
        write("Start.json", std::string(R"({"objects": [{"name": "Fine"}, )") + c.scene + "]}");
        try {
            loader.loadNow(0);
            ADD_FAILURE() << "loaded";
        } catch (const SceneError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("Start.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
        // A frame is run before looking, so that anything put off to the end of the frame would
        // show as well. Each case also starts from the empty engine the previous one left.
        frames(1);
        EXPECT_TRUE(engine.roots().empty());
    }
}

// Where a load throws, check returns its findings as a list, so one call can report more than one
// error. A file that does not parse gives a single entry, and one that was not written is reported
// in the same way.
TEST_F(SceneLoading, ACheckReportsEveryErrorOfAFile) {
    write("Start.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]},
                                         {"name": "B", "components": [{"type": "TestProbe", "fields": {"x": 1, "count": true}}]}]})");
    write("Menu.json", "{not json");
    EXPECT_EQ(loader.check(0).size(), 2u);
    auto menu = loader.check(1);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_NE(menu[0].find("Menu.json: not valid JSON"), std::string::npos);
    // Game.json is deliberately not written. Using at(0) makes an empty list throw instead of
    // being read past its end.
    EXPECT_NE(loader.check(2).at(0).find("Game.json: cannot be read"), std::string::npos);
}

TEST_F(SceneLoading, LoadsHappenAtTheEndOfTheFrameAndKeepOnlySurvivors) {
    write("Start.json", R"({"objects": [{"name": "Kept"}, {"name": "Dropped"}]})");
    write("Menu.json", R"({"objects": [{"name": "MenuRoot"}]})");
    loader.loadNow(0);
    engine.keepAcrossScenes(*engine.findByPath("/Kept"));
    // This asks for the change of scene without making it: Dropped is still found right after the
    // call and goes during the next frame, when MenuRoot arrives beside the kept object.
    loader.load("Menu");
    EXPECT_NE(engine.findByPath("/Dropped"), nullptr);
    frames(1);
    EXPECT_EQ(engine.findByPath("/Dropped"), nullptr);
    EXPECT_NE(engine.findByPath("/Kept"), nullptr);
    EXPECT_NE(engine.findByPath("/MenuRoot"), nullptr);
    EXPECT_EQ(engine.activeScene().buildIndex, 1);
    // An unknown name or index is refused in the call itself, with no frame run in between.
    EXPECT_THROW(loader.load("Nowhere"), SceneError);
    EXPECT_THROW(loader.load(3), SceneError);
}

// Parsed files outlive a load, as the game reloads its scene for every level; an edited or
// mended file must still be read as it is now.
TEST_F(SceneLoading, FilesEditedBetweenLoadsAreReadAsTheyAreNow) {
    write("Start.json", R"({"objects": [{"use": "shared/lamp.json"}]})");
    // The order of the texts matters. "old" then "new" shows that an edit is noticed, and as both
    // texts have the same length, file size alone could not reveal it. The cut-off text must fail,
    // and "mended" shows that neither that failure nor the earlier good version sticks. An empty
    // label marks the text that must not load.
    const std::pair<std::string, std::string> lamps[] = {
        {R"({"name": "Lamp", "components": [{"type": "TestProbe", "fields": {"label": "old"}}]})",
         "old"},
        {R"({"name": "Lamp", "components": [{"type": "TestProbe", "fields": {"label": "new"}}]})",
         "new"},
        {R"({"name": "Lamp", "components": [)", ""},
        {R"({"name": "Lamp", "components": [{"type": "TestProbe", "fields": {"label": "mended"}}]})",
         "mended"},
    };
    for (const auto& [text, label] : lamps) {
        write("shared/lamp.json", text);
        if (label.empty()) {
            EXPECT_THROW(loader.loadNow(0), SceneError);
            continue;
        }
        loader.loadNow(0);
        // Start.json gives the object no name of its own, so it is found under the description's
        // name, Lamp.
        EXPECT_EQ(at<TestProbe>("/Lamp").label, label);
    }
}

// A scene's expansion is kept between loads: a description reached only through another one
// counts among the files it came from.
TEST_F(SceneLoading, DescriptionsUsedThroughOthersAreReadAsTheyAreNow) {
    write("Start.json", R"({"objects": [{"use": "shared/street.json", "name": "Avenue"}]})");
    write("shared/street.json",
          R"({"name": "Street", "children": [{"use": "shared/lamp.json", "name": "A"}]})");
    // Just the lamp is rewritten between the two loads. Start.json names street.json alone, so
    // checking the scene file and the descriptions it names directly would miss the change.
    for (const std::string label : {"old", "new"}) {
        write("shared/lamp.json",
              R"({"name": "Lamp", "components": [{"type": "TestProbe", "fields": {"label": ")" +
                  label + R"("}}]})");
        loader.loadNow(0);
        EXPECT_EQ(at<TestProbe>("/Avenue/A").label, label);
    }
}

TEST_F(SceneLoading, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    write("Start.json", R"({"objects": [{"name": "StartRoot"}]})");
    write("Game.json", R"({"objects": [{"name": "GameRoot"}]})");
    loader.loadNow(0);
    auto load = loader.loadInBackground("Game");
    EXPECT_EQ(load->progress(), 0.0f);
    // Progress climbs to 0.9 over kLoadFrames frames, so half of them give 0.9 / 2 = 0.45. The
    // halving is an integer division, so this holds for an even kLoadFrames.
    frames(SceneLoader::kLoadFrames / 2);
    EXPECT_NEAR(load->progress(), 0.45f, 1e-6);
    // Together with the first half this runs well past kLoadFrames, which shows that progress
    // stops at 0.9 and the old scene stays while activation has not been allowed.
    frames(SceneLoader::kLoadFrames);
    EXPECT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_NE(engine.findByPath("/StartRoot"), nullptr);
    // Permission alone does not finish the load; the scenes are exchanged in the next frame, and
    // progress then goes from 0.9 to 1.
    load->allowActivation(true);
    EXPECT_FALSE(load->isDone());
    frames(1);
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(engine.findByPath("/StartRoot"), nullptr);
    EXPECT_NE(engine.findByPath("/GameRoot"), nullptr);
    EXPECT_EQ(engine.activeScene().name, "Game");
}

TEST_F(SceneLoading, LiveInstanceBindingsFindTheirTargetWhenInvoked) {
    // The target gives a type and no object, so it is looked up when the button is tapped. The
    // scene therefore loads without any TestProbe, whereas a field that refers to a type this way
    // makes the load fail if there is no instance.
    write("Start.json",
          R"({"objects": [{"name": "Events", "components": [{"type": "EventDispatcher"}]},
        {"name": "B", "components": [{"type": "Button", "fields": {"clicked": [
        {"target": {"type": "TestProbe"}, "operation": "Add", "arguments": [1]}]}}]}]})");
    loader.loadNow(0);
    auto& button = at<Button>("/B");
    button.tap();  // none yet: logged, nothing else happens
    ASSERT_EQ(logger().errorLines().size(), 1u);
    EXPECT_NE(logger().errorLines()[0].find("0 live instances of TestProbe"), std::string::npos);
    auto& probe = engine.createObject("Manager").addComponent<TestProbe>();
    button.tap();
    // A count of 1 also shows that the earlier tap, which found no target, was not saved up and
    // replayed.
    EXPECT_EQ(probe.count, 1);
}

}  // namespace
