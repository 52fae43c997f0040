// A full-screen ad of the stand-ins, shown and then left up while the next scene's interface
// comes in: it is drawn over that interface, takes the taps meant for its buttons, and its
// label is drawn across the screen, in landscape and in portrait; once it closes, taps reach
// the buttons again.
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "sdk/primary_ad_network.h"
#include "ui/interface_layout.h"
#include "ui/toolkit.h"

namespace carpark {
namespace {

bool within(const SceneObject* object, const SceneObject& root) {
    for (; object; object = object->parent())
        if (object == &root) return true;
    return false;
}

// The next scene's interface: a canvas with one button in the middle of the screen.
SceneObject& nextSceneButton(Engine& engine) {
    SceneObject& canvas = engine.createObject("Canvas");
    canvas.addComponent<Canvas>();
    SceneObject& play = engine.createObject("Play", &canvas);
    play.addComponent<InterfaceRect>().size = Vec2(600.0f, 300.0f);
    play.addComponent<Image>();
    play.addComponent<Button>();
    return play;
}

TEST(PlaceholderScreen, AFullScreenAdCoversTheNextSceneAndTakesItsTapsUntilItCloses) {
    Engine engine;
    PrimaryAdNetwork& network = PrimaryAdNetwork::of(engine);
    network.setDelaySeconds(0.0);
    std::shared_ptr<FullScreenAd> ad;
    network.loadInterstitial("inter", AdRequest{}, [&](auto loaded, auto) { ad = loaded; });
    engine.runFrame(0.1);
    ASSERT_TRUE(ad);
    ad->show();
    engine.runFrame(0.1);
    ASSERT_TRUE(network.testAdScreenShown());
    const SceneObject* screen = engine.findByPath("/Primary Test Ad");
    ASSERT_TRUE(screen);
    const SceneObject& play = nextSceneButton(engine);

    for (const Vec2 size : {Vec2(1280, 720), Vec2(720, 1280)}) {
        SCOPED_TRACE(::testing::Message() << size.x << " x " << size.y);
        const std::vector<LaidOutElement> elements = layOutInterface(engine, size);
        ASSERT_FALSE(elements.empty());
        EXPECT_TRUE(within(elements.back().object, *screen)) << elements.back().object->name();
        const SceneObject* tapped = controlAt(elements, size * 0.5f);
        EXPECT_TRUE(within(tapped, *screen)) << (tapped ? tapped->name() : "nothing");
        for (const LaidOutElement& e : elements) {
            if (e.object == screen) {
                EXPECT_EQ(e.max.x - e.min.x, size.x);
                EXPECT_EQ(e.max.y - e.min.y, size.y);
            }
            if (e.object->parent() == screen && e.object->component<Text>()) {
                EXPECT_GE(e.max.x - e.min.x, size.x * 0.8f);
                EXPECT_GE(e.max.y - e.min.y, size.y * 0.3f);
            }
        }
    }
    for (int frame = 0; frame < 50 && network.testAdScreenShown(); ++frame) engine.runFrame(0.1);
    ASSERT_FALSE(network.testAdScreenShown());
    engine.runFrame(0.1);
    EXPECT_EQ(controlAt(layOutInterface(engine, {1280, 720}), {640, 360}), &play);
}

}  // namespace
}  // namespace carpark
