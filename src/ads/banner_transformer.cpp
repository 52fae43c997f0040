/*
 * Places and shows the banners listed for a screen, each with its background. ShowBannerAds hides
 * what is up, then takes the entries in order: Anchors fills `vectors`, the view is positioned,
 * and a Show method hands the matching Slot to showBanner, which reads `vectors` back. The views
 * and backgrounds belong to AdsStarter, while the switches and the loaded and showing flags live
 * in AdsDataManager. AdStopGame uses those showing flags to choose the banner it brings back after
 * a pause, and PanelDetector runs ShowBannerAds again for screens that are still active.
 */
#include "ads/banner_transformer.h"

#include <stdexcept>

#include "ads/ads_controller.h"
#include "ads/ads_starter.h"
#include "analytics/analytics.h"
#include "core/type_registry.h"
#include "engine/engine.h"
#include "level/saved_keys.h"
#include "log/log.h"
#include "startup/ads_data_manager.h"
#include "ui/controls.h"
#include "ui/graphics.h"
#include "ui/layout.h"

namespace carpark {

// One banner as a screen sees it: its switch, view, background, showing flag and live unit.
struct BannerTransformer::Slot {
    // Member pointers rather than values: one constant slot serves whichever AdsDataManager and
    // AdsStarter the engine holds, and each flag is read at the moment of use.
    bool AdsDataManager::*onOff;
    std::shared_ptr<BannerView> AdsStarter::*view;
    Ref<SceneObject> AdsStarter::*background;
    bool AdsDataManager::*showing;
    std::string AdsDataManager::*liveIdentifier;
    bool AdsDataManager::*loaded;
};

namespace {

using D = AdsDataManager;
using S = AdsStarter;
// The slots are filled by position: switch, view, background, showing, identifier, loaded. Three
// of these are pointers to bool members of the same class, so swapping them would still compile.
const BannerTransformer::Slot kSmallSlot{&D::SmallBannerAdsOnOff, &S::smallBanner,
                                         &S::BG_For_Small_Banner, &D::SmallBannerShowing,
                                         &D::smallBannerID,       &D::SmallBannerLoaded};
const BannerTransformer::Slot kMediumSlot{&D::MediumBannerAdsOnOff, &S::mediumBanner,
                                          &S::BG_For_Medium_Banner, &D::MediumBannerShwoing,
                                          &D::mediumBannerID,       &D::MediumBannerLoaded};
const BannerTransformer::Slot kLargeSlot{&D::LargeBannerAdsOnOff, &S::largeBanner,
                                         &S::BG_For_Large_Banner, &D::LargeBannerShowing,
                                         &D::largeBannerID,       &D::LargeBannerLoaded};
const BannerTransformer::Slot kAdaptiveSlot{&D::AdaptiveBannerAdsOnOff, &S::adaptiveBanner,
                                            &S::BG_For_Adaptive_Banner, &D::AdaptiveBannerShowing,
                                            &D::adaptiveBannerID,       &D::AdaptiveBannerLoaded};

// Gives a position as fractions of the parent's area, x from left to right and y from bottom to
// top. TopRight is (1, 1) and Bottom is (0.5, 0).
Vec2 anchorOf(BannerPosition position) {
    switch (position) {
        case BannerPosition::Top:
            return {0.5f, 1.0f};
        case BannerPosition::Bottom:
            return {0.5f, 0.0f};
        case BannerPosition::TopLeft:
            return {0.0f, 1.0f};
        case BannerPosition::TopRight:
            return {1.0f, 1.0f};
        case BannerPosition::BottomLeft:
            return {0.0f, 0.0f};
        case BannerPosition::BottomRight:
            return {1.0f, 0.0f};
        case BannerPosition::Center:
            return {0.5f, 0.5f};
    }
    // Reached only by a number that matches no enumerator, for instance one cast from stored data.
    throw std::invalid_argument("no banner position " + std::to_string(static_cast<int>(position)));
}

// Returns a reference to the starter's own pointer, which may be null while no such banner exists;
// callers have to test it.
std::shared_ptr<BannerView>& viewOf(AdsStarter& starter, TargetBanner target) {
    switch (target) {
        case TargetBanner::smallBanner:
            return starter.smallBanner;
        case TargetBanner::mediumBanner:
            return starter.mediumBanner;
        case TargetBanner::largeBanner:
            return starter.largeBanner;
        case TargetBanner::adaptiveBanner:
            return starter.adaptiveBanner;
    }
    throw std::invalid_argument("no banner " + std::to_string(static_cast<int>(target)));
}

// Turns a missing instance into an exception, so callers can work with a reference and need no
// null test. adsData does the same for the configuration.
AdsStarter& starter(Engine& engine) {
    AdsStarter* s = AdsStarter::Instance.get(engine);
    if (!s) throw std::runtime_error("no AdsStarter to place banners with");
    return *s;
}

AdsDataManager& adsData(Engine& engine) {
    AdsDataManager* d = AdsDataManager::Instance.get(engine);
    if (!d) throw std::runtime_error("no AdsDataManager to place banners with");
    return *d;
}

}  // namespace

void BannerTransformer::BannerData::describe(RecordFields<BannerData>& r) {
    r.field("targetBanner", &BannerData::targetBanner);
    r.field("customAdPosition", &BannerData::customAdPosition);
    r.field("position", &BannerData::position);
    r.field("adPosition", &BannerData::adPosition);
}

void BannerTransformer::onShown() {
    if (showStatus == ShowStatus::OnClick) {
        Button* button = object().component<Button>();
        // A screen without a Button gets one, so the OnClick setting does not depend on how the
        // object was built.
        if (!button) button = &object().addComponent<Button>();
        button->addListener([this] { ShowBannerAds(); });
    } else if (showStatus == ShowStatus::OnShown) {
        ShowBannerAds();
    }
}

void BannerTransformer::onHidden() {
    if (showStatus == ShowStatus::OnHidden) ShowBannerAds();
}

void BannerTransformer::ShowBannerAds() {
    // A non-zero saved Ads value, or a primary network that is not ready yet, ends the call before
    // anything is hidden, so the banners stay as they are.
    if (saved::Ads.get(engine()) != 0 || !AdsDataManager::isAdsInit.in(engine())) return;
    AdsController* controller = AdsController::Instance.get(engine());
    if (!controller) throw std::runtime_error("no AdsController in this scene to hide banners");
    // Hiding first makes this screen's list replace the previous one instead of adding to it. A
    // screen with an empty list therefore just hides the banners.
    controller->HideAllBanners();
    for (std::size_t i = 0; i < bannerData.size(); ++i) {
        try {
            const BannerData& entry = bannerData[i];
            // Must come before the Show call below: showBanner takes the anchors from `vectors`,
            // and each entry overwrites those of the one before. The standard position is used
            // even when the entry has a custom point.
            Anchors(entry.adPosition);
            // A missing view is passed over here; showBanner meets it again and reports the failed
            // show.
            if (auto& view = viewOf(starter(engine()), entry.targetBanner)) {
                // The casts drop the fraction, so a custom point of (12.9, 40.2) puts the view at
                // (12, 40). The background is given the unrounded point.
                if (entry.customAdPosition)
                    view->setPosition(static_cast<int>(entry.position.x),
                                      static_cast<int>(entry.position.y));
                else
                    view->setPosition(entry.adPosition);
            }
            switch (entry.targetBanner) {
                case TargetBanner::smallBanner:
                    ShowSmallBanner(i);
                    break;
                case TargetBanner::mediumBanner:
                    ShowMediumBanner(i);
                    break;
                case TargetBanner::adaptiveBanner:
                    ShowAdaptiveBanner(i);
                    break;
                case TargetBanner::largeBanner: {
                    const BannerPosition p = entry.adPosition;
                    // The three top positions count as top; Center and the bottom ones do not. The
                    // result decides which edge of the background carries the text.
                    ShowLargeBanner(p == BannerPosition::Top || p == BannerPosition::TopLeft ||
                                        p == BannerPosition::TopRight,
                                    i);
                    break;
                }
            }
        } catch (const std::exception& e) {
            // The exception is logged and passed on, so the entries after the failing one are not
            // handled, while banners shown before it stay up.
            logger().debug(e.what());
            throw;
        }
    }
}

void BannerTransformer::Anchors(BannerPosition position) {
    // Equal minimum and maximum anchors pin the background to one point, and the same value as
    // pivot lines up its matching corner or edge. For TopLeft all three are (0, 1).
    vectors.assign(3, anchorOf(position));
}

void BannerTransformer::ShowSmallBanner(std::size_t bannerNumber) {
    showBanner(kSmallSlot, bannerNumber, nullptr);
}

void BannerTransformer::ShowMediumBanner(std::size_t bannerNumber) {
    showBanner(kMediumSlot, bannerNumber, nullptr);
}

void BannerTransformer::ShowLargeBanner(bool top, std::size_t bannerNumber) {
    // The parameter's address is enough, since showBanner uses it only during the call.
    showBanner(kLargeSlot, bannerNumber, &top);
}

void BannerTransformer::ShowAdaptiveBanner(std::size_t bannerNumber) {
    showBanner(kAdaptiveSlot, bannerNumber, nullptr);
}

// Common path of the four Show methods. A switched-off banner returns without a report, a missing
// view reports failed_show, and otherwise the background is placed, the view shown and the show
// reported. `largeTextOnTop` has three states: null leaves the text alone, true and false say
// where the large banner sits.
void BannerTransformer::showBanner(const Slot& slot, std::size_t bannerNumber,
                                   const bool* largeTextOnTop) {
    AdsDataManager& data = adsData(engine());
    if (!(data.*slot.onOff)) return;
    AdsStarter& ads = starter(engine());
    Analytics& analytics = Analytics::of(object().engine());
    const std::string& live = data.*slot.liveIdentifier;
    std::shared_ptr<BannerView>& view = ads.*slot.view;
    if (!view) {
        analytics.adEvent(AdAction::failed_show, AdType::banner, AdsStarter::kNetworkName, live);
        return;
    }
    // Throws std::out_of_range for a number beyond the list, which matters when a Show method is
    // called directly and not from the loop.
    const BannerData& entry = bannerData.at(bannerNumber);
    SceneObject* background = (ads.*slot.background).get();
    // The background is optional: without one, or without its rectangle, only the placement is
    // skipped. With one, Anchors must have run, or the at() calls below throw.
    if (auto* rect = background ? background->component<InterfaceRect>() : nullptr) {
        rect->anchorMinimum = vectors.at(0);
        rect->anchorMaximum = vectors.at(1);
        rect->pivot = vectors.at(2);
        if (largeTextOnTop)
            if (auto* text = background->componentInChildren<Text>(true))
                if (auto* textRect = text->object().component<InterfaceRect>()) {
                    // The text goes to the edge facing the middle of the screen: a banner at the
                    // top gives (0.5, 0), the background's lower edge, and one at the bottom gives
                    // (0.5, 1).
                    const Vec2 edge(0.5f, *largeTextOnTop ? 0.0f : 1.0f);
                    textRect->anchorMinimum = textRect->anchorMaximum = textRect->pivot = edge;
                }
        if (entry.customAdPosition)
            rect->setPosition(Vec3(entry.position.x, entry.position.y, 0.0f));
    }
    // The slot is drawn only under a banner: one still loading shows it when it comes.
    if (background && data.*slot.loaded && !object().engine().application().info().isEditor)
        background->setSwitchedOn(true);
    // Called for a banner that is still loading too, and the showing flag is set either way. The
    // flag thus says that a screen asked for the banner, not that an ad is visible.
    view->show();
    data.*slot.showing = true;
    analytics.adEvent(AdAction::show, AdType::banner, AdsStarter::kNetworkName, live);
}

void AdStopGame::onFirstRun() {
    Engine& engine = object().engine();
    // Sound and time stop before the ad objects are looked up, so the game pauses even in a scene
    // without an AdsStarter.
    engine.listenerPaused = true;
    engine.setTimeScale(0.0f);
    AdsStarter* ads = AdsStarter::Instance.get(engine);
    AdsDataManager* data = AdsDataManager::Instance.get(engine);
    if (!ads) return;
    // One banner is remembered, the first flagged in the order small, medium, large, adaptive.
    // With medium and large both flagged it is the medium one; with no flag set it is the small
    // one.
    if (data && data->SmallBannerShowing)
        currentBanner = ads->smallBanner;
    else if (data && data->MediumBannerShwoing)
        currentBanner = ads->mediumBanner;
    else if (data && data->LargeBannerShowing)
        currentBanner = ads->largeBanner;
    else if (data && data->AdaptiveBannerShowing)
        currentBanner = ads->adaptiveBanner;
    else
        currentBanner = ads->smallBanner;
    // The choice above had to come first, but hiding here leaves the showing flags untouched.
    for (const auto* view :
         {&ads->smallBanner, &ads->mediumBanner, &ads->largeBanner, &ads->adaptiveBanner})
        if (*view) (*view)->hide();
}

void AdStopGame::onHidden() {
    Engine& engine = object().engine();
    engine.listenerPaused = false;
    // The scale is set to 1, not to a value remembered from before the pause.
    engine.setTimeScale(1.0f);
    // Null when there was no AdsStarter or the chosen banner was never created.
    if (currentBanner) currentBanner->show();
}

void PanelDetector::PanelActivator() {
    for (const auto& panel : allPanel) {
        SceneObject* screen = panel.get();
        // A screen that is switched on can still be inactive through a parent, so both are tested.
        if (!screen || !screen->switchedOn() || !screen->activeInTree()) continue;
        // Calls ShowBannerAds whatever the screen's showStatus. Each call hides all banners first,
        // so with two active screens the later one in allPanel determines what remains.
        if (auto* transformer = screen->component<BannerTransformer>())
            transformer->ShowBannerAds();
    }
}

void registerBannerTransformer() {
    registerComponent<BannerTransformer>(
        "BannerTransformer", [](TypeBuilder<BannerTransformer>& t) {
            t.field("showStatus", &BannerTransformer::showStatus);
            t.field("bannerData", &BannerTransformer::bannerData);
            t.field("vectors", &BannerTransformer::vectors);
            t.operation("ShowBannerAds", &BannerTransformer::ShowBannerAds);
            t.operation("Anchors", &BannerTransformer::Anchors);
            t.operation("ShowSmallBanner", &BannerTransformer::ShowSmallBanner);
            t.operation("ShowMediumBanner", &BannerTransformer::ShowMediumBanner);
            t.operation("ShowLargeBanner", &BannerTransformer::ShowLargeBanner);
            t.operation("ShowAdaptiveBanner", &BannerTransformer::ShowAdaptiveBanner);
        });
    // Registered without fields: currentBanner is worked out on the first run.
    registerComponent<AdStopGame>("AdStopGame", [](TypeBuilder<AdStopGame>&) {});
    registerComponent<PanelDetector>("PanelDetector", [](TypeBuilder<PanelDetector>& t) {
        t.field("allPanel", &PanelDetector::allPanel);
        t.operation("PanelActivator", &PanelDetector::PanelActivator);
    });
}

}  // namespace carpark
