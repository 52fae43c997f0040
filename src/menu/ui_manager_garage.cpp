// The menu's garage operations, its store links and its field table.
#include "common/store_link.h"
#include "core/type_registry.h"
#include "engine/engine.h"
#include "level/saved_keys.h"
#include "menu/garage.h"
#include "menu/ui_manager.h"

namespace carpark {

namespace {
// Positions count from 0, as shownCar() returns them, so 2 to 10 covers nine cars and leaves
// positions 0 and 1 untouched.
constexpr int kFirstLockedCar = 2;
constexpr int kLastCar = 10;

// Called once an unlock is saved, so that the garage shows the new state. An engine without a
// PlayerScroller redraws nothing, but the unlock stays saved.
void refreshLockDisplay(Engine& engine) {
    if (PlayerScroller* scroller = PlayerScroller::Instance.get(engine))
        scroller->CheckIfModelIsLocked();
}
}  // namespace

// Takes the first car that is active in its tree. The position doubles as the key for saved::Car
// and the value of saved::PlayerCar, so reordering playerCars changes which car a save refers to.
// An empty reference is skipped but keeps its place: with a null, a hidden and a shown car the
// result is 2.
int UIManager::shownCar() const {
    for (std::size_t i = 0; i < playerCars.size(); ++i)
        if (SceneObject* car = playerCars[i].get(); car && car->activeInTree())
            return static_cast<int>(i);
    return -1;
}

void UIManager::OnClickNextCar(bool next) {
    if (PlayerScroller* scroller = PlayerScroller::Instance.get(engine()))
        scroller->ChangePlayerCar(next);
}

// Works on the car on show rather than on one passed in; Purchase() ends with this call, so the
// shown car is the one bought. The flag is written before the refresh, which needs the new state.
void UIManager::UnlockCar() {
    int car = shownCar();
    if (car < 0) return;
    saved::Car(car).set(engine(), 1);
    refreshLockDisplay(engine());
}

void UIManager::UnlockAllModels() {
    // Flags that are already 1 are written again, so repeating the call changes nothing.
    for (int car = kFirstLockedCar; car <= kLastCar; ++car) saved::Car(car).set(engine(), 1);
    refreshLockDisplay(engine());
}

// With no car on show the earlier choice stays saved, and the mode check still runs.
void UIManager::SelectVehicle() {
    int car = shownCar();
    if (car >= 0) saved::PlayerCar.set(engine(), car);
    ModeCompleteCheck();
}

// Combines the target with the store address from the settings and the product name, whereas
// OpenURL() hands its text on unchanged.
void UIManager::TaskOnClick(std::string targetAddress) {
    Application& app = object().engine().application();
    app.openLink(
        storeListingLink(app.settings().storeAddress, targetAddress, app.info().productName));
}

void UIManager::OpenURL(std::string url) {
    object().engine().application().openLink(url);
}

void UIManager::RateOK() {
    saved::Rate.set(engine(), 1);
}

// The table spans the class, so the level and wallet operations are listed here too, though their
// bodies are elsewhere. The private helpers are left out.
void registerUiManagerGarage() {
    registerComponent<UIManager>("UIManager", [](TypeBuilder<UIManager>& t) {
        t.field("playerCars", &UIManager::playerCars);
        t.field("carValues", &UIManager::carValues);
        t.field("StatusBar", &UIManager::StatusBar);
        t.field("nextButtonInGarage", &UIManager::nextButtonInGarage);
        t.field("parkedCars", &UIManager::parkedCars);
        t.field("distanceToBeChecked", &UIManager::distanceToBeChecked);
        t.field("intervalToCheck", &UIManager::intervalToCheck);
        t.field("maxNoOfCarsCount", &UIManager::maxNoOfCarsCount);
        t.field("animatedCamera", &UIManager::animatedCamera);
        t.field("target", &UIManager::target);
        t.field("currencyIndicator", &UIManager::currencyIndicator);
        t.field("levelSelection", &UIManager::levelSelection);
        t.field("modeSelection", &UIManager::modeSelection);
        t.field("levelHandler", &UIManager::levelHandler);
        // Values held per engine go through classField, since they belong to no single UIManager
        // object.
        t.classField("carColor", &UIManager::carColor);
        t.classField("firstCar", &UIManager::firstCar);
        t.classField("isNext", &UIManager::isNext);
        t.classField("isMode", &UIManager::isMode);
        t.operation("SelectMode", &UIManager::SelectMode);
        t.operation("SelectLevel", &UIManager::SelectLevel);
        t.operation("LevelCompleteCheck", &UIManager::LevelCompleteCheck);
        t.operation("ModeCompleteCheck", &UIManager::ModeCompleteCheck);
        t.operation("Unlock_Mode", &UIManager::Unlock_Mode);
        t.operation("UnlockAllModes", &UIManager::UnlockAllModes);
        t.operation("TimeReset", &UIManager::TimeReset);
        t.operation("WithForLoop", &UIManager::WithForLoop);
        t.operation("LevelLoading", &UIManager::LevelLoading);
        t.operation("CurrencyChecker", &UIManager::CurrencyChecker);
        t.operation("AddCash", &UIManager::AddCash);
        t.operation("Purchase", &UIManager::Purchase);
        t.operation("Amazing_Rewared", &UIManager::Amazing_Rewared);
        t.operation("RewardedCashKelvo", &UIManager::RewardedCashKelvo);
        t.operation("Rewarded", &UIManager::Rewarded);
        t.operation("RewardedChecker", &UIManager::RewardedChecker);
        t.operation("OnClickNextCar", &UIManager::OnClickNextCar);
        t.operation("UnlockCar", &UIManager::UnlockCar);
        t.operation("UnlockAllModels", &UIManager::UnlockAllModels);
        t.operation("SelectVehicle", &UIManager::SelectVehicle);
        t.operation("TaskOnClick", &UIManager::TaskOnClick);
        t.operation("OpenURL", &UIManager::OpenURL);
        t.operation("RateOK", &UIManager::RateOK);
        t.operation("WithdrawConsent", &UIManager::WithdrawConsent);
        t.operation("Exit", &UIManager::Exit);
    });
}

}  // namespace carpark
