/*
 * Follows the stored privacy value through the consent question. The first run hooks up the okay
 * button and calls StartGame, where 0 leads to the consent panel, 1 leads to LoadingRoutine and
 * another value changes nothing. A tap runs ConsentGiven, which stores 1 and starts that same
 * routine; ConsentWithDrawn stores 0 and goes back to scene 0.
 */
#include "startup/gdpr_compliance.h"

#include "analytics/analytics.h"
#include "core/type_registry.h"
#include "engine/engine.h"
#include "level/saved_keys.h"
#include "log/log.h"
#include "scene/scene_loader.h"
#include "ui/event_dispatcher.h"

namespace carpark {

PerEngine<Ref<GDPRCompliance>> GDPRCompliance::Instance;

namespace {

void show(const Ref<SceneObject>& panel, bool on) {
    if (SceneObject* p = panel.get()) p->setSwitchedOn(on);
}

}  // namespace

void GDPRCompliance::onCreate() {
    Engine& engine = object().engine();
    engine.setTimeScale(1.0f);
    // Assigned without a check, so the instance created last is the one found here.
    Instance.in(engine) = this;
    // The consent buttons answer taps only through a dispatcher.
    if (!engine.findFirst<EventDispatcher>(true))
        engine.createObject("EventSystem").addComponent<EventDispatcher>();
}

void GDPRCompliance::onFirstRun() {
    // Hooked up before StartGame, so the button already answers when the panel appears.
    if (Button* okay = consentOkay.get()) okay->addListener([this] { ConsentGiven(); });
    StartGame();
}

void GDPRCompliance::StartGame() {
    const int32_t privacy = saved::Privacy.get(engine());
    if (privacy == 0) {
        show(gdprPanel, true);
        show(mainPanel, false);
        // Written whenever the stored value is 0, so a StartGame that follows a withdrawal also
        // resets the volumes and the control choice.
        saved::MusicVolume.set(engine(), 1.0f);
        saved::SoundVolume.set(engine(), 1.0f);
        saved::Controll.set(engine(), 0);
    } else if (privacy == 1) {
        startRoutine(LoadingRoutine());
    }
}

void GDPRCompliance::ConsentGiven() {
    saved::Privacy.set(engine(), 1);
    startRoutine(LoadingRoutine());
    Analytics& analytics = Analytics::of(object().engine());
    analytics.progression(ProgressionStatus::start, "New User Has Started");
    analytics.progression(ProgressionStatus::complete, "New User Has Completed");
}

void GDPRCompliance::ConsentWithDrawn() {
    // Stored before the load, so a StartGame run in the loaded scene finds 0 and asks again.
    saved::Privacy.set(engine(), 0);
    SceneLoader::current().load(0);
}

void GDPRCompliance::OpenURL(std::string url) {
    object().engine().application().openLink(url);
}

Routine GDPRCompliance::LoadingRoutine() {
    show(gdprPanel, false);
    show(mainPanel, true);
    Engine& engine = object().engine();
    engine.application().screen().sleepTimeout = -1;
    co_await waitRealSeconds(kLoadingSeconds);
    // The index is read after the wait and counts from the scene active then: from scene 0 this
    // loads scene 1.
    SceneLoader::current().load(engine.activeScene().buildIndex + 1);
}

void PrivacyController::OnOptOutStatus(bool optOut) {
    // An opt-out is only logged; the stored privacy value stays as it is.
    if (optOut) logger().debug("Player has opted-out of personal data collection.");
}

void registerGdprCompliance() {
    registerComponent<GDPRCompliance>("GDPRCompliance", [](TypeBuilder<GDPRCompliance>& t) {
        t.field("gdprPanel", &GDPRCompliance::gdprPanel);
        t.field("mainPanel", &GDPRCompliance::mainPanel);
        t.field("consentOkay", &GDPRCompliance::consentOkay);
        t.operation("StartGame", &GDPRCompliance::StartGame);
        t.operation("ConsentGiven", &GDPRCompliance::ConsentGiven);
        t.operation("ConsentWithDrawn", &GDPRCompliance::ConsentWithDrawn);
        t.operation("OpenURL", &GDPRCompliance::OpenURL);
    });
    registerComponent<PrivacyController>(
        "PrivacyController", [](TypeBuilder<PrivacyController>& t) {
            t.operation("OnOptOutStatus", &PrivacyController::OnOptOutStatus);
        });
}

}  // namespace carpark
