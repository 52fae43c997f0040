// Banner placement by screen: a screen lists the banners it wants, each at a standard position
// or a custom point, and shows them (over matching backgrounds) when it is shown, hidden or
// clicked. Also the pause element that lifts the banners while it is up, and the menu's
// detector that re-applies the placement of the screens still shown.
//
// Left open and decided here: a large banner placed at Center is shown there like any other,
// with its background's text above it, as for the bottom positions.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/component.h"
#include "core/ref.h"
#include "math/math.h"
#include "sdk/primary_ad_network.h"

namespace carpark {

enum class TargetBanner : int32_t {
    smallBanner = 0,
    mediumBanner = 1,
    largeBanner = 2,
    adaptiveBanner = 3
};

class BannerTransformer : public Component {
public:
    enum class ShowStatus : int32_t { OnShown = 0, OnHidden = 1, OnClick = 2 };

    struct BannerData {
        TargetBanner targetBanner = TargetBanner::smallBanner;
        bool customAdPosition = false;
        Vec2 position{0.0f};  // also the background's position in the scene when custom
        BannerPosition adPosition = BannerPosition::Top;
        static void describe(RecordFields<BannerData>& r);
    };

    ShowStatus showStatus = ShowStatus::OnShown;
    std::vector<BannerData> bannerData;
    std::vector<Vec2> vectors;  // anchor minimum, anchor maximum, pivot of the entry in hand

    void onShown() override;
    void onHidden() override;

    void ShowBannerAds();
    void Anchors(BannerPosition position);
    void ShowSmallBanner(std::size_t bannerNumber);
    void ShowMediumBanner(std::size_t bannerNumber);
    void ShowLargeBanner(bool top, std::size_t bannerNumber);
    void ShowAdaptiveBanner(std::size_t bannerNumber);

    struct Slot;  // what tells the four banners apart

private:
    void showBanner(const Slot& slot, std::size_t bannerNumber, const bool* largeTextOnTop);
};

class AdStopGame : public Component {
public:
    std::shared_ptr<BannerView> currentBanner;

    void onFirstRun() override;
    void onHidden() override;
};

class PanelDetector : public Component {
public:
    std::vector<Ref<SceneObject>> allPanel;

    void PanelActivator();
};

}  // namespace carpark
