/*
 * Steps the interface effects frame by frame and checks their values halfway and at the end. The
 * fixtures own an engine, wire up the components and advance it by 1/60 s a frame, so a frame
 * count in a test stands for a time: 30 frames are half a second. Pointer events and requests are
 * sent by calling the handlers directly. What a handler does at once is checked before the next
 * frame runs, what its routine does over time after it. Setting the time scale to zero separates
 * effects on game time from those on real time.
 */
#include "common/interface_effects.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine.h"
#include "log/log.h"
#include "scene/scene_loader.h"
#include "ui/event_dispatcher.h"

namespace carpark {
namespace {

constexpr double kFrame = 1.0 / 60;

struct Effects {
    Engine engine;
    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.runFrame(kFrame);
    }
    // Makes a new object for the component, so two components added this way do not share a
    // transform or a switch.
    template <class T>
    T& add(const char* name) {
        return engine.createObject(name).addComponent<T>();
    }
};

// The Effects base is built first, so the engine exists when the member initialisers add their
// components to it.
struct Glow : Effects {
    Image& background = add<Image>("Background");
    ButtonGlowEffect& glow = add<ButtonGlowEffect>("Glow");
    Glow() {
        background.color = Color(0.2f, 0.4f, 0.6f, 1.0f);
        glow.buttonBackground = background;
        // Colour and reference are set before this frame, so they are in place when the engine
        // first runs the components.
        frames(1);
    }
    float scale() const { return background.transform().localScale().x; }
};

TEST(ButtonGlowEffect, LeavingAfterAQuarterSecondRestoresTheColourAndKeepsTheScale) {
    Glow g;
    g.glow.onPointerEnter({});
    // 15 frames are 0.25 s, which brings the scale to 1.05, half way from 1 to the full 1.1.
    g.frames(15);
    EXPECT_GT(g.background.color.a, 0.6f);
    g.glow.onPointerLeave({});
    EXPECT_EQ(g.background.color, Color(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_NEAR(g.scale(), 1.05f, 0.01f);
    g.frames(30);
    EXPECT_NEAR(g.scale(), 1.05f, 0.01f);  // no routine left to move it
    g.glow.onPointerEnter({});             // a new entry starts again from nothing
    // No frame has run since the entry, so the drop from 1.05 back to about 1 happens inside
    // onPointerEnter.
    EXPECT_LT(g.scale(), 1.01f);
    g.frames(60);
    EXPECT_FLOAT_EQ(g.scale(), 1.1f);
    EXPECT_FLOAT_EQ(g.background.color.a, 0.8f);
}

TEST(MaterialButton, APressDuringTheHoverBlendBlendsOnFromTheCurrentLook) {
    Effects e;
    Renderer& renderer = e.add<Renderer>("Button3D");
    MaterialButton& button = e.add<MaterialButton>("Blend");
    auto material = [](float red) {
        auto m = std::make_shared<Material>();
        m->color = Color(red, 0.0f, 0.0f, 1.0f);
        return m;
    };
    // The materials differ in red alone, 0 idle, 1 hover and 0.5 click, so the red on the renderer
    // shows where a blend stands.
    button.idleMaterial = material(0.0f);
    button.hoverMaterial = material(1.0f);
    button.clickMaterial = material(0.5f);
    button.buttonRenderer = renderer;
    renderer.materials = {button.idleMaterial};
    e.frames(1);
    button.onPointerEnter({});
    e.frames(6);  // half of the 0.2 s blend
    const float hovered = renderer.material()->color.r;
    EXPECT_GT(hovered, 0.3f);
    EXPECT_LT(hovered, 1.0f);
    button.onPointerPress({});
    e.frames(1);
    EXPECT_LT(renderer.material()->color.r, hovered) << "heads for the click look at once";
    e.frames(12);
    // Compares pointers: 13 frames after the press, about 0.22 s, the renderer holds the click
    // material itself and not a blended copy.
    EXPECT_EQ(renderer.material(), button.clickMaterial.get());
    EXPECT_EQ(button.idleMaterial->color.r, 0.0f) << "the shared materials are left alone";
}

TEST(SlideEffect, ASlideAskedForWhileSlidingIsDroppedAndTheNextOneWorks) {
    Effects e;
    SceneObject& panel = e.engine.createObject("Panel");
    InterfaceRect& rect = panel.addComponent<InterfaceRect>();
    rect.anchoredPosition = Vec2(10.0f, 5.0f);
    SlideEffect& slide = panel.addComponent<SlideEffect>();
    e.frames(1);
    slide.SlideOut();
    // Sampled after each frame, because the overshoot is over by the time the panel rests at 210
    // and the end position would not show it.
    float furthest = 0.0f;
    for (int i = 0; i < 15; ++i) {
        e.frames(1);
        furthest = std::max(furthest, rect.anchoredPosition.x);
    }
    slide.SlideIn();  // half way: ignored
    // With the 15 frames before, this makes 35, about 0.58 s, enough for the slide to end. Had
    // SlideIn been taken, the panel would not finish 200 to the right of its start at 10.
    for (int i = 0; i < 20; ++i) {
        e.frames(1);
        furthest = std::max(furthest, rect.anchoredPosition.x);
    }
    EXPECT_FALSE(slide.isSliding);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 210.0f);
    EXPECT_GT(furthest, 210.0f) << "the in-out-back curve overshoots";
    slide.SlideIn();
    // The flag is up before a frame has run, which is what lets a second request in the same frame
    // be turned away.
    EXPECT_TRUE(slide.isSliding);
    e.frames(35);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 10.0f);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.y, 5.0f);
}

TEST(UIFader, AFadeOutStopsInputAtOnceAndFadesOverItsTime) {
    Effects e;
    UIFader& fader = e.add<UIFader>("Fader");
    InterfaceGroup& group = e.add<InterfaceGroup>("Group");
    e.frames(1);
    fader.Fade_Out_UI(group);
    EXPECT_FALSE(group.interactable);
    EXPECT_FALSE(group.blocksPointer);
    // Input is cut inside the call, while the group is still fully visible because no frame has
    // run yet.
    EXPECT_FLOAT_EQ(group.alpha, 1.0f);
    e.frames(30);
    // The fade spans about 63 frames, so 30 of them leave 1 - 30/63, about 0.52. The tolerance is
    // a little over one frame's step of 1/63.
    EXPECT_NEAR(group.alpha, 1.0f - 30.0f / 63.0f, 0.02f);
    e.frames(40);
    EXPECT_FLOAT_EQ(group.alpha, 0.0f);
    // Once the fade is over, its routine must be gone and not left waiting in the engine.
    EXPECT_EQ(e.engine.routines().parkedCount(), 0u);
    fader.Fade_In_UI(group);
    // Input comes back at the call as well, without waiting for the group to fade in.
    EXPECT_TRUE(group.interactable);
    EXPECT_TRUE(group.blocksPointer);
}

TEST(InterfaceEffects, AtTimeScaleZeroGlowBlendAndFadeStandStill) {
    Glow g;
    UIFader& fader = g.add<UIFader>("Fader");
    InterfaceGroup& group = g.add<InterfaceGroup>("Group");
    g.glow.onPointerEnter({});
    fader.Fade_Out_UI(group);
    g.engine.setTimeScale(0.0f);
    // The values to compare are read after two frames at scale zero, so a step still due from
    // before the stop cannot upset the exact comparison below.
    g.frames(2);
    const float scale = g.scale();
    const float alpha = group.alpha;
    g.frames(120);
    EXPECT_EQ(g.scale(), scale);
    EXPECT_EQ(group.alpha, alpha);
    g.engine.setTimeScale(1.0f);
    // 90 frames outlast both effects, the fade being the longer at about 63, so they carry on from
    // where they stood and finish.
    g.frames(90);
    EXPECT_FLOAT_EQ(g.scale(), 1.1f);
    EXPECT_FLOAT_EQ(group.alpha, 0.0f);
}

struct Transition {
    Transition() {
        engine.application() = Application(loadProjectSettings(kScenes / "project.json"));
        SceneObject& overlayObject = engine.createObject("Overlay");
        overlay = &overlayObject.addComponent<Image>();
        transition = &engine.createObject("Transition").addComponent<UITransition>();
        transition->overlayImage = *overlay;
        // After this frame the overlay's object is switched off, the state the test expects before
        // the first request.
        frames(1);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.runFrame(kFrame);
    }
    // The order of these members matters: the loader is built from the engine and the path, so
    // both have to come before it, and it is destroyed before them.
    const std::filesystem::path kScenes = std::filesystem::path(CARPARK_SOURCE_DIR) / "scenes";
    Engine engine;
    SceneLoader loader{engine, kScenes};
    Image* overlay = nullptr;
    UITransition* transition = nullptr;
};

TEST(UITransition, TheFirstRequestWinsAndItsSceneWaitsForGameTime) {
    Transition t;
    EXPECT_FALSE(t.overlay->object().switchedOn());
    t.transition->LoadScene("Game");
    t.transition->LoadScene("Menu");
    EXPECT_TRUE(t.overlay->object().switchedOn());
    EXPECT_EQ(t.transition->targetScene, "Game");
    t.engine.setTimeScale(0.0f);
    // Half a second of real time at scale zero gives half the alpha, so the overlay's fade takes
    // about one second.
    t.frames(30);
    EXPECT_NEAR(t.overlay->drawnAlpha, 0.5f, 0.05f) << "the overlay fades in real time";
    t.frames(60);
    EXPECT_FLOAT_EQ(t.overlay->drawnAlpha, 1.0f);
    // The overlay is full, yet the scene has not changed: the wait before the load runs on game
    // time, which stands still.
    EXPECT_EQ(t.engine.activeScene().name, "");
    t.engine.setTimeScale(1.0f);
    // One frame more than a second of game time, enough for the wait to end and the first scene
    // asked for to load.
    t.frames(61);
    EXPECT_EQ(t.engine.activeScene().name, "Game");
}

TEST(TavelController, ReplaysEveryAnimationBelowItWhenShownAndRewindsWhenHidden) {
    Effects e;
    SceneObject& panel = e.engine.createObject("Panel");
    TavelController& controller = panel.addComponent<TavelController>();
    SceneObject& star = e.engine.createObject("Star", &panel);
    // The star is off before it gets its animation, so the controller has to find and start an
    // animation on an inactive child.
    star.setSwitchedOn(false);
    TweenAnimation& grow = star.addComponent<TweenAnimation>();
    grow.property = TweenProperty::localScale;
    grow.from = Vec3(0.5f);
    grow.to = Vec3(1.0f);
    grow.seconds = 0.5f;
    // The panel was already on when its parts were added, so it is hidden and shown again to make
    // the controller see a showing with the star in place.
    panel.setSwitchedOn(false);
    panel.setSwitchedOn(true);
    ASSERT_EQ(controller.all_Animations.size(), 1u) << "inactive children count too";
    EXPECT_TRUE(grow.playing());
    star.setSwitchedOn(true);
    // 40 frames are about 0.67 s, past the animation's 0.5 s, so the star stands at its end scale.
    e.frames(40);
    EXPECT_FLOAT_EQ(star.transform().localScale().x, 1.0f);
    EXPECT_FALSE(grow.playing());
    panel.setSwitchedOn(false);
    // Hiding puts the star back to the start value of 0.5 at once, so the next showing grows from
    // there and not from full size.
    EXPECT_FLOAT_EQ(star.transform().localScale().x, 0.5f);
    panel.setSwitchedOn(true);
    EXPECT_TRUE(grow.playing());
}

}  // namespace
}  // namespace carpark
