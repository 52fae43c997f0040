// The menu's wallet: the balance on screen, cash paid in, cars bought, the special offer.
#include <algorithm>

#include "engine/engine.h"
#include "level/saved_keys.h"
#include "log/log.h"
#include "menu/garage.h"
#include "menu/main_menu_handler.h"
#include "menu/ui_animator.h"
#include "menu/ui_manager.h"

namespace carpark {

namespace {
constexpr float kCountUpSeconds = 2.0f;
constexpr float kFirstOfferWaitSeconds = 20.0f;
constexpr float kOfferWaitGrowth = 1.2f;
constexpr int32_t kOfferCash = 2000;
}  // namespace

void UIManager::CurrencyChecker() {
    if (Text* label = currencyIndicator.get())
        label->text = std::to_string(saved::Currency.get(engine()));
}

void UIManager::AddCash(int32_t amount) {
    const int32_t balance = saved::Currency.get(engine());
    const int32_t total = saved::walletSum(balance, amount);
    startRoutine(CountTo(balance, total, currencyIndicator));
    saved::Currency.set(engine(), total);
}

void UIManager::Purchase(int32_t price) {
    int32_t balance = saved::Currency.get(engine());
    if (balance < price) {
        if (UIAnimator* animator = UIAnimator::Instance.get(engine()))
            animator->OutOfCashAnimator("in");
        return;
    }
    startRoutine(CountTo(balance, balance - price, currencyIndicator));
    saved::Currency.set(engine(), balance - price);
    UnlockCar();
}

// Shows the balance climbing from the old figure to the new one; the store is already written.
Routine UIManager::CountTo(int32_t startValue, int32_t targetValue, Ref<Text> valueIndicator) {
    float elapsed = 0.0f;
    while (elapsed < kCountUpSeconds) {
        // In 64-bit steps: a float cannot hold a balance near the top exactly.
        const double share = std::clamp(elapsed / kCountUpSeconds, 0.0f, 1.0f);
        const int64_t span = int64_t{targetValue} - startValue;
        const int64_t shown = startValue + static_cast<int64_t>(static_cast<double>(span) * share);
        if (Text* label = valueIndicator.get()) label->text = std::to_string(shown);
        co_await nextFrame();
        elapsed += object().engine().clock().deltaTime;
    }
    if (Text* label = valueIndicator.get()) label->text = std::to_string(targetValue);
}

Routine UIManager::RewardedChecker() {
    float wait = saved::Wait.get(engine());
    co_await waitSeconds(wait == 0.0f ? kFirstOfferWaitSeconds : wait);
    if (Main_Menu_Handler* handler = Main_Menu_Handler::Instance.get(engine()))
        if (SceneObject* offer = handler->AmazingPurchasePanel_AmazingPurchase.get())
            offer->setSwitchedOn(true);
    saved::Wait.set(engine(), saved::Wait.get(engine()) * kOfferWaitGrowth);
}

void UIManager::Amazing_Rewared() {
    AddCash(kOfferCash);
    saved::Amazing.set(engine(), 0);
    saved::AmazingCash.set(engine(), saved::AmazingCash.get(engine()) + 1);
}

// No amount is defined for a cash reward of this kind: it is logged and pays nothing.
void UIManager::RewardedCashKelvo() {
    logger().debug("CashAdded");
}

// Nothing records a pending reward yet, so "Reward" reads empty and this does nothing; the
// known rewards are kept for when an offer records one. A car reward refreshes the garage's
// lock display, so the unlocked car loses its price panel and gains the go-on button.
void UIManager::Rewarded() {
    std::string reward = saved::Reward.get(engine());
    if (reward == "cash") {
        logger().debug("CashAdded");
        return;
    }
    for (int car = 2; car <= 5; ++car) {
        if (reward != "car" + std::to_string(car)) continue;
        saved::Car(car).set(engine(), 1);
        if (UIAnimator* animator = UIAnimator::Instance.get(engine()))
            if (SceneObject* next = animator->nextPanel.get()) next->setSwitchedOn(true);
        if (PlayerScroller* scroller = PlayerScroller::Instance.get(engine()))
            scroller->CheckIfModelIsLocked();
        return;
    }
}

}  // namespace carpark
