// The menu's panel switch and its camera moves. Each panel operation brings its panel "in"
// (switches it on) or takes it "out" (switches it off), at once, inside the caller's call, at
// any time scale; any other direction changes nothing. The camera moves play the rig's
// animator states at half speed.
#pragma once
#include <string>

#include "core/component.h"
#include "core/ref.h"
#include "core/routine.h"
#include "core/scene_object.h"
#include "render/animator.h"

namespace carpark {

class UIAnimator : public Component {
public:
    static PerEngine<Ref<UIAnimator>> Instance;

    Ref<SceneObject> loadingPanel;
    Ref<SceneObject> privacyPanel;
    Ref<SceneObject> withdrawConsentPanel;
    Ref<SceneObject> currencyPurchasePanel;
    Ref<SceneObject> outOfCashPanel;
    Ref<SceneObject> AmazingCashPanel;
    Ref<SceneObject> mainPanel;
    Ref<SceneObject> permanentPanel;
    Ref<SceneObject> garagePanel;
    Ref<SceneObject> nextPanel;
    Ref<SceneObject> carPurchasePanel;
    Ref<SceneObject> levelPanel;
    Ref<SceneObject> modePanel;
    Ref<SceneObject> setingsPanel;
    Ref<SceneObject> IAPPanel;
    Ref<SceneObject> starterKitPanel;

    void onCreate() override { Instance.in(engine()) = this; }

    void IAPAnimator(std::string direction) { animate(IAPPanel, std::move(direction)); }
    void SKitAnimator(std::string direction) { animate(starterKitPanel, std::move(direction)); }
    void PerAnimator(std::string direction) { animate(permanentPanel, std::move(direction)); }
    void MainAnimator(std::string direction) { animate(mainPanel, std::move(direction)); }
    void AmazingCash(std::string direction);
    void CarPurchase(std::string direction) { animate(carPurchasePanel, std::move(direction)); }
    void GarageAnimator(std::string direction) { animate(garagePanel, std::move(direction)); }
    void PrivacyAnimator(std::string direction) { animate(privacyPanel, std::move(direction)); }
    void LevelAnimator(std::string direction) { animate(levelPanel, std::move(direction)); }
    void LoadingAnimator(std::string direction) { animate(loadingPanel, std::move(direction)); }
    void ConsentAnimator(std::string direction) {
        animate(withdrawConsentPanel, std::move(direction));
    }
    void CurrencyAnimator(std::string direction) {
        animate(currencyPurchasePanel, std::move(direction));
    }
    void OutOfCashAnimator(std::string direction) { animate(outOfCashPanel, std::move(direction)); }
    void SettingsAnimator(std::string direction) { animate(setingsPanel, std::move(direction)); }
    void ModeAnimator(std::string direction) { animate(modePanel, std::move(direction)); }

private:
    // One routine serves every panel: it switches at once and never waits.
    static Routine PanelAnimatorRoutine(Ref<SceneObject> panel, std::string direction,
                                        bool reapplyBanners);
    void animate(const Ref<SceneObject>& panel, std::string direction, bool reapplyBanners = false);
};

class AnimationController : public Component {
public:
    static PerEngine<Ref<AnimationController>> Instance;

    Ref<Animator> garageAnimator;

    void onCreate() override;

    void GoToGarage() { play("MainToGarage"); }
    void BackToMain() { play("GarageToMain"); }
    void GoToLevels() { play("GarageToLevels"); }
    void BackToGarage() { play("LevelsToGarage"); }

private:
    void play(const std::string& state);
};

}  // namespace carpark
