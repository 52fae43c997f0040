/*
 * Offers two one-time gifts and pays for them in cash. Saved marks decide, each time the panel is
 * shown, which buttons can be clicked; a click sets the mark, opens the link, disables the button
 * and pays through UIManager.
 */
#include "menu/gifts_manager.h"

#include "core/type_registry.h"
#include "engine/engine.h"
#include "level/saved_keys.h"
#include "menu/ui_manager.h"

namespace carpark {

void GiftsManager::onShown() {
    // Only a stored 1 counts as taken. The level's rate link writes the same key, so rating there
    // also retires this gift.
    if (Button* rate = rateGift.get()) rate->clickable = saved::Rate.get(engine()) != 1;
    if (Button* sub = subGift.get()) sub->clickable = saved::Sub.get(engine()) != 1;
}

// The gift pays once: a second click before the panel is shown again would pay again, so the
// button is retired at once.
void GiftsManager::GiftClicked(std::string whichOne) {
    Button* button = nullptr;
    if (whichOne == "rate") {
        // The mark is saved before the link opens, so it is already set when the player leaves the
        // game.
        saved::Rate.set(engine(), 1);
        object().engine().application().openLink(rateLink);
        button = rateGift.get();
    } else if (whichOne == "sub") {
        saved::Sub.set(engine(), 1);
        object().engine().application().openLink(subLink);
        button = subGift.get();
    } else {
        // An unknown name returns before the shared payment below.
        return;
    }
    if (button) button->clickable = false;
    if (UIManager* manager = UIManager::Instance.get(engine())) manager->AddCash(kGiftCash);
}

void registerGiftsManager() {
    registerComponent<GiftsManager>("GiftsManager", [](TypeBuilder<GiftsManager>& t) {
        t.field("rateGift", &GiftsManager::rateGift);
        t.field("subGift", &GiftsManager::subGift);
        t.field("rateLink", &GiftsManager::rateLink);
        t.field("subLink", &GiftsManager::subLink);
        t.operation("GiftClicked", &GiftsManager::GiftClicked);
    });
}

}  // namespace carpark
