/*
 * Switches menu panels on and off by a direction word and plays the garage camera moves. Each
 * panel operation passes its own panel to animate, which starts one shared routine; taking the
 * AmazingCash panel out also refreshes the banners. AnimationController is separate: its moves
 * name an animator state, and play sets the speed before starting it.
 */
#include "menu/ui_animator.h"

#include "core/type_registry.h"
#include "log/log.h"

namespace carpark {

// Both instances are set in onCreate, so the component created last in an engine is the one found
// here.
PerEngine<Ref<UIAnimator>> UIAnimator::Instance;
PerEngine<Ref<AnimationController>> AnimationController::Instance;

namespace {
constexpr float kCameraMoveSpeed = 0.5f;

// The banner layer's panel detector re-applies the banners of the screens still shown. It is
// reached by its registered name, so the menu works the same in a build without banners.
void reapplyShownBanners() {
    // Type, operation and live instance are looked up in turn, and a miss at any stage ends the
    // call quietly. The names are plain strings, so renaming the registered type or operation
    // would stop the refresh without a build error.
    const ComponentType* detector = TypeRegistry::instance().byName("PanelDetector");
    const OperationInfo* activate = detector ? detector->operation("PanelActivator") : nullptr;
    if (!activate) return;
    std::vector<Component*> live = liveInstances(*detector);
    // One live detector is enough: only the first is invoked, with no arguments.
    if (!live.empty()) activate->invoke(*live.front(), {});
}
}  // namespace

// The panel reference and the direction are taken by value, so the routine's own frame holds them.
// Reference parameters could dangle if a wait were ever added before their last use.
Routine UIAnimator::PanelAnimatorRoutine(Ref<SceneObject> panel, std::string direction,
                                         bool reapplyBanners) {
    SceneObject* target = panel.get();
    if (!target) co_return;
    if (direction == "in") {
        target->setSwitchedOn(true);
    } else if (direction == "out") {
        target->setSwitchedOn(false);
        // The panel must already be off at this point, or the refresh would still count it among
        // the shown screens.
        if (reapplyBanners) reapplyShownBanners();
    }
    co_return;
}

// Starts the shared routine on this component. The direction is moved along because the caller's
// string is not needed again.
void UIAnimator::animate(const Ref<SceneObject>& panel, std::string direction,
                         bool reapplyBanners) {
    startRoutine(PanelAnimatorRoutine(panel, std::move(direction), reapplyBanners));
}

// The one panel operation that asks for the banner refresh; the others leave reapplyBanners at its
// default of false. The refresh follows \"out\" only, so bringing this panel in leaves the banners
// alone.
void UIAnimator::AmazingCash(std::string direction) {
    animate(AmazingCashPanel, std::move(direction), true);
}

// Clears the animator's four flags once, at creation. The camera moves start states by name
// through play and do not set these flags.
void AnimationController::onCreate() {
    Instance.in(engine()) = this;
    if (Animator* animator = garageAnimator.get())
        for (const char* parameter : {"main", "grg", "level", "lvlgrg"})
            animator->SetBool(parameter, false);
}

// Without an animator a move does nothing. The speed is set on the animator itself, not on the
// state, so it remains at 0.5 after the move has been started.
void AnimationController::play(const std::string& state) {
    Animator* animator = garageAnimator.get();
    if (!animator) return;
    animator->speed = kCameraMoveSpeed;
    animator->Play(state);
}

void registerUiAnimator() {
    registerComponent<UIAnimator>("UIAnimator", [](TypeBuilder<UIAnimator>& t) {
        using U = UIAnimator;
        t.field("loadingPanel", &U::loadingPanel);
        t.field("privacyPanel", &U::privacyPanel);
        t.field("withdrawConsentPanel", &U::withdrawConsentPanel);
        t.field("currencyPurchasePanel", &U::currencyPurchasePanel);
        t.field("outOfCashPanel", &U::outOfCashPanel);
        t.field("AmazingCashPanel", &U::AmazingCashPanel);
        t.field("mainPanel", &U::mainPanel);
        t.field("permanentPanel", &U::permanentPanel);
        t.field("garagePanel", &U::garagePanel);
        t.field("nextPanel", &U::nextPanel);
        t.field("carPurchasePanel", &U::carPurchasePanel);
        t.field("levelPanel", &U::levelPanel);
        t.field("modePanel", &U::modePanel);
        t.field("setingsPanel", &U::setingsPanel);
        t.field("IAPPanel", &U::IAPPanel);
        t.field("starterKitPanel", &U::starterKitPanel);
        t.operation("IAPAnimator", &U::IAPAnimator);
        t.operation("SKitAnimator", &U::SKitAnimator);
        t.operation("PerAnimator", &U::PerAnimator);
        t.operation("MainAnimator", &U::MainAnimator);
        t.operation("AmazingCash", &U::AmazingCash);
        t.operation("CarPurchase", &U::CarPurchase);
        t.operation("GarageAnimator", &U::GarageAnimator);
        t.operation("PrivacyAnimator", &U::PrivacyAnimator);
        t.operation("LevelAnimator", &U::LevelAnimator);
        t.operation("LoadingAnimator", &U::LoadingAnimator);
        t.operation("ConsentAnimator", &U::ConsentAnimator);
        t.operation("CurrencyAnimator", &U::CurrencyAnimator);
        t.operation("OutOfCashAnimator", &U::OutOfCashAnimator);
        t.operation("SettingsAnimator", &U::SettingsAnimator);
        t.operation("ModeAnimator", &U::ModeAnimator);
    });
    registerComponent<AnimationController>(
        "AnimationController", [](TypeBuilder<AnimationController>& t) {
            t.field("garageAnimator", &AnimationController::garageAnimator);
            t.operation("GoToGarage", &AnimationController::GoToGarage);
            t.operation("BackToMain", &AnimationController::BackToMain);
            t.operation("GoToLevels", &AnimationController::GoToLevels);
            t.operation("BackToGarage", &AnimationController::BackToGarage);
        });
}

}  // namespace carpark
