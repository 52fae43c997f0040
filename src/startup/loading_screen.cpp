/*
 * Animates the loading labels and bar, and loads a scene in the background once a button is
 * pressed. The labels and the bar run on game time and take no notice of a load's real progress;
 * only SceneDealer reports that. Its LoadScene holds the new scene back until ActuallyLoadScene
 * sets sceneloaded.
 */
#include "startup/loading_screen.h"

#include <string>

#include "core/type_registry.h"
#include "engine/engine.h"
#include "log/log.h"
#include "scene/scene_loader.h"
#include "types/codec.h"

namespace carpark {

namespace {

constexpr double kDotSeconds = 0.25;  // of game time between two texts
constexpr float kHeldBackProgress = 0.9f;

void setText(const Ref<Text>& label, const char* text) {
    if (Text* l = label.get()) l->text = text;
}

}  // namespace

void LoadingText::onFirstRun() {
    loadingText = object().component<Text>();
    startRoutine(CountDots());
}

Routine LoadingText::CountDots() {
    // One pass only: the fourth text appears after 0.75 seconds and then stays.
    for (const char* text : {"Loading", "Loading.", "Loading..", "Loading..."}) {
        setText(loadingText, text);
        co_await waitSeconds(kDotSeconds);
    }
}

Routine TextAnimator::Animate() {
    for (const char* text : {"Loading", "Loading.", "Loading..", "Loading...", "Loading...."}) {
        setText(loadingText, text);
        co_await waitSeconds(kDotSeconds);
    }
    // A round of five texts takes 1.25 seconds; the next round is a new routine, and this one ends
    // here.
    startRoutine(Animate());
}

void Loading_Bar_Animation::onFrame() {
    // Scaled by the frame's length, so the speed doesn't depend on the frame rate: at a Fill_Speed
    // of 0.5, a frame of 0.02 seconds adds 0.01, and an empty bar is full after 2 seconds.
    if (Image* bar = _bar.get())
        bar->setFill(bar->fill() + Fill_Speed * object().engine().clock().deltaTime);
}

void SceneDealer::onFirstRun() {
    if (Button* button = m_Button.get()) button->addListener([this] { startRoutine(LoadScene()); });
}

Routine SceneDealer::LoadScene() {
    co_await nextFrame();
    std::shared_ptr<BackgroundLoad> load = SceneLoader::current().loadInBackground(kSceneName);
    // Has to come before the loop, or the scene could take over as soon as it is loaded, without
    // the go-ahead.
    load->allowActivation(false);
    logger().debug("Pro :" + shortestText(load->progress()));
    while (!load->isDone()) {
        if (Text* label = m_Text.get())
            label->text = "Loading progress: " + shortestText(load->progress() * 100.0f) + "%";
        if (load->progress() >= kHeldBackProgress) {
            setText(m_Text, "Press the space bar to continue");
            // sceneloaded is not reset here, so if the loop passes this point again before the
            // load is done, the condition already holds.
            auto goAhead = waitFor([this] { return sceneloaded; });
            co_await goAhead;
            load->allowActivation(true);
        }
        co_await nextFrame();
    }
}

void registerLoadingScreen() {
    registerComponent<LoadingText>("LoadingText", [](TypeBuilder<LoadingText>& t) {
        t.field("loadingText", &LoadingText::loadingText);
    });
    registerComponent<TextAnimator>("TextAnimator", [](TypeBuilder<TextAnimator>& t) {
        t.field("loadingText", &TextAnimator::loadingText);
    });
    registerComponent<Loading_Bar_Animation>(
        "Loading_Bar_Animation", [](TypeBuilder<Loading_Bar_Animation>& t) {
            t.field("_bar", &Loading_Bar_Animation::_bar);
            t.field("Fill_Speed", &Loading_Bar_Animation::Fill_Speed);
        });
    registerComponent<SceneDealer>("SceneDealer", [](TypeBuilder<SceneDealer>& t) {
        t.field("m_Text", &SceneDealer::m_Text);
        t.field("m_Button", &SceneDealer::m_Button);
        t.field("sceneloaded", &SceneDealer::sceneloaded);
        t.operation("ActuallyLoadScene", &SceneDealer::ActuallyLoadScene);
    });
}

}  // namespace carpark
