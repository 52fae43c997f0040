/*
 * Fills picture slots with drawn games and opens the link behind a tapped one. When a panel is
 * shown, OfflineAdsManager draws one game per slot, copies it into the slot at the same index and
 * calls ApplyAds, which picks the picture and sets up the tap. CheckSlots then switches each slot
 * on or off by whether its image is enabled. Slot and billboard taps go through openListing, while
 * the show manager opens its address directly.
 */
#include "startup/offline_ads.h"

#include "common/store_link.h"
#include "core/scene_object.h"
#include "core/type_registry.h"
#include "engine/engine.h"
#include "engine/first_instance.h"
#include "ui/controls.h"

namespace carpark {

PerEngine<Ref<OfflineAdsShowManager>> OfflineAdsShowManager::Instance;

namespace {
// Counted in real time, so the check also comes when game time stands still.
constexpr double kSlotCheckSeconds = 0.1;

// The callers differ in the referrer: a slot passes the company name, a billboard the product
// name.
void openListing(Component& from, const std::string& link, const std::string& referrer) {
    Application& application = from.object().engine().application();
    application.openLink(storeListingLink(application.settings().storeAddress, link, referrer));
}
}  // namespace

// Expects hasGame and cross_Pormoted_Game to be set first, as onShown does. Without a dealer, a
// promoted game or a picture record in this slot's format, it returns and leaves the image as it
// was.
void OfflineAdOnOffController::ApplyAds() {
    adTargetImage = object().component<PictureImage>();
    const OfflineAdDealer* dealer = OfflineAdDealer::Instance.get(engine());
    if (!dealer || dealer->cross_Promotion_Data.empty() || !hasGame) return;
    const OfflineAdsData* found = nullptr;
    for (const auto& picture : cross_Pormoted_Game.GameAdsData)
        if (picture.adType == whichAd) {
            // The first picture in the slot's format wins; later ones of that format are not
            // looked at.
            found = &picture;
            break;
        }
    PictureImage* image = adTargetImage.get();
    if (!found || !image) return;
    // The record exists but holds no picture. The disabled image is what makes CheckSlots switch
    // the slot off.
    if (!found->adTexture) {
        image->setEnabled(false);
        return;
    }
    image->picture = found->adTexture;
    // This runs again on each showing, so an existing button loses its old listeners first;
    // otherwise one tap would open the links of earlier games as well.
    Button* button = object().component<Button>();
    if (!button)
        button = &object().addComponent<Button>();
    else
        button->removeAllListeners();
    // The listener finds the slot through a reference when tapped and does nothing if it has gone.
    // The link is copied into it, so a tap opens the game that was set when the listener was
    // added.
    Ref<OfflineAdOnOffController> self(this);
    button->addListener([self, link = cross_Pormoted_Game.targetLink] {
        if (OfflineAdOnOffController* slot = self.get()) slot->TaskOnClick(link);
    });
    image->setEnabled(true);
}

void OfflineAdOnOffController::TaskOnClick(std::string link) {
    openListing(*this, link, object().engine().application().info().companyName);
}

void OfflineAdsManager::onShown() {
    // A list set in the scene is used as it stands; an empty one is filled from the children once
    // and kept for later showings.
    if (offlineAdsShowManager.empty()) {
        std::vector<OfflineAdOnOffController*> slots;
        object().componentsInChildren(slots, true);
        offlineAdsShowManager.assign(slots.begin(), slots.end());
    }
    if (OfflineAdDealer* dealer = OfflineAdDealer::Instance.get(engine()))
        for (std::size_t i = 0; i < offlineAdsShowManager.size(); ++i) {
            // Each slot has a draw of its own, so two slots can get the same game.
            const auto index = static_cast<std::size_t>(dealer->GetRandomAd());
            // GetRandomAd returns 0 for an empty list too, and this check keeps that 0 from
            // reading past its end.
            if (index < dealer->cross_Promotion_Data.size())
                cross_Promoted_Games.push_back(dealer->cross_Promotion_Data[index]);
        }
    for (std::size_t i = 0; i < offlineAdsShowManager.size(); ++i) {
        OfflineAdOnOffController* slot = offlineAdsShowManager[i].get();
        // A slot that has gone still uses up its index, so the others keep the games drawn for
        // them.
        if (!slot) continue;
        slot->hasGame = i < cross_Promoted_Games.size();
        if (slot->hasGame) slot->cross_Pormoted_Game = cross_Promoted_Games[i];
        slot->ApplyAds();
    }
    // A panel shown again within the 0.1 seconds would otherwise have two checks pending.
    if (check_) stopRoutine(check_);
    check_ = startRoutine(CheckSlots());
}

// Slots whose pictures have not arrived are hidden once the group has had a moment to fill.
Routine OfflineAdsManager::CheckSlots() {
    co_await waitRealSeconds(kSlotCheckSeconds);
    for (const auto& held : offlineAdsShowManager)
        if (OfflineAdOnOffController* slot = held.get()) {
            const PictureImage* image = slot->adTargetImage.get();
            // Works both ways: a slot switched off at an earlier showing comes back once its
            // picture is there.
            slot->object().setSwitchedOn(image && image->enabled());
        }
}

void Three_D_Ads_Offline::TaskOnClick(std::string link) {
    openListing(*this, link, object().engine().application().info().productName);
}

void OfflineAdsShowManager::onCreate() {
    claimFirstInstance(Instance, *this, InstanceLifetime::run);
}

void OfflineAdsShowManager::TaskOnClick(std::string url) {
    // Opened exactly as given, with no store listing link built from it.
    object().engine().application().openLink(url);
}

namespace {

using S = OfflineAdsShowManager;

}  // namespace

void registerOfflineAds() {
    registerComponent<OfflineAdOnOffController>(
        "OfflineAdOnOffController", [](TypeBuilder<OfflineAdOnOffController>& t) {
            t.field("whichAd", &OfflineAdOnOffController::whichAd);
            t.field("adTargetImage", &OfflineAdOnOffController::adTargetImage);
            t.field("cross_Pormoted_Game", &OfflineAdOnOffController::cross_Pormoted_Game);
            t.operation("ApplyAds", &OfflineAdOnOffController::ApplyAds);
            t.operation("TaskOnClick", &OfflineAdOnOffController::TaskOnClick);
        });
    registerComponent<OfflineAdsManager>(
        "OfflineAdsManager", [](TypeBuilder<OfflineAdsManager>& t) {
            t.field("offlineAdsShowManager", &OfflineAdsManager::offlineAdsShowManager);
            t.field("cross_Promoted_Games", &OfflineAdsManager::cross_Promoted_Games);
        });
    registerComponent<Three_D_Ads_Offline>(
        "Three_D_Ads_Offline", [](TypeBuilder<Three_D_Ads_Offline>& t) {
            t.field("packageName", &Three_D_Ads_Offline::packageName);
            t.operation("TaskOnClick", &Three_D_Ads_Offline::TaskOnClick);
        });
    registerComponent<S>("OfflineAdsShowManager", [](TypeBuilder<S>& t) {
        t.field("OfflineInterAd", &S::OfflineInterAd);
        t.field("APK_PauseInterTexture", &S::APK_PauseInterTexture);
        t.field("APK_LoadingInterTexture", &S::APK_LoadingInterTexture);
        t.field("APK_FailInterTexture", &S::APK_FailInterTexture);
        t.field("APK_CompleteInterTexture", &S::APK_CompleteInterTexture);
        t.field("APK_ExitInterTexture", &S::APK_ExitInterTexture);
        t.field("APK_PauseInterLink", &S::APK_PauseInterLink);
        t.field("APK_LoadingInterLink", &S::APK_LoadingInterLink);
        t.field("APK_FailInterLink", &S::APK_FailInterLink);
        t.field("APK_CompleteInterLink", &S::APK_CompleteInterLink);
        t.field("APK_ExitInterLink", &S::APK_ExitInterLink);
        t.operation("TaskOnClick", &S::TaskOnClick);
    });
}

}  // namespace carpark
