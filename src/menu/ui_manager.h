// The menu's central component: the mode and level grids and level loading (ui_manager.cpp),
// the wallet and the special offer (ui_manager_wallet.cpp), the garage, store links, consent
// withdrawal and exit (ui_manager_garage.cpp).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/ref.h"
#include "core/routine.h"
#include "core/scene_object.h"
#include "math/math.h"
#include "render/camera.h"
#include "ui/controls.h"
#include "ui/graphics.h"

namespace carpark {

class UIManager : public Component {
public:
    static PerEngine<Ref<UIManager>> Instance;
    static PerEngine<Color> carColor;
    static PerEngine<bool> firstCar;
    // Set by nobody yet: a return from a level that wants the grids redrawn at once.
    static PerEngine<bool> isNext;
    static PerEngine<bool> isMode;

    std::vector<Ref<SceneObject>> playerCars;
    std::vector<Ref<SceneObject>> carValues;
    std::vector<Ref<SceneObject>> StatusBar;
    Ref<SceneObject> nextButtonInGarage;
    std::vector<Ref<SceneObject>> parkedCars;
    float distanceToBeChecked = 0.0f;
    float intervalToCheck = 0.0f;
    int32_t maxNoOfCarsCount = 15;
    Ref<Camera> animatedCamera;
    Ref<SceneObject> target;  // the object of the car shown when the menu opened
    Ref<Text> currencyIndicator;
    std::vector<Ref<Button>> levelSelection;
    std::vector<Ref<Button>> modeSelection;
    Ref<SceneObject> levelHandler;

    void onCreate() override;
    void onFirstRun() override;

    // Modes and levels.
    void SelectMode(int32_t mode);
    void SelectLevel(int32_t level);
    void LevelCompleteCheck();
    void ModeCompleteCheck();
    void Unlock_Mode();
    void UnlockAllModes();
    void TimeReset();
    void WithForLoop();
    Routine LevelLoading();

    // Wallet.
    void CurrencyChecker();
    void AddCash(int32_t amount);
    void Purchase(int32_t price);
    void Amazing_Rewared();
    void RewardedCashKelvo();
    void Rewarded();
    Routine RewardedChecker();

    // Garage.
    void OnClickNextCar(bool isNext);
    void UnlockCar();
    void UnlockAllModels();
    void SelectVehicle();

    // Links, consent and exit.
    void TaskOnClick(std::string targetAddress);
    void OpenURL(std::string url);
    void RateOK();
    void WithdrawConsent();
    void Exit();

    // The levels each mode offers, from its level file; 0 for a mode without one.
    static int levelCount(int mode);

private:
    Routine CountTo(int32_t startValue, int32_t targetValue, Ref<Text> valueIndicator);
    // The position of the first car shown in the garage, or -1.
    int shownCar() const;
    void ReturnCheck();
};

}  // namespace carpark
