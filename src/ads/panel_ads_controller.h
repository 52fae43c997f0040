// A screen's interstitial trigger: when its screen is shown, hidden or clicked, as the scene
// sets it, it asks the scene's ads controller for the screen's waterfall. The splash-loading
// screen has a path of its own: the primary interstitial, else the app-open ad, else the
// level-loading order. Nothing triggers while ads are removed or before the primary network has
// started.
#pragma once
#include <cstdint>

#include "ads/ads_controller.h"
#include "core/component.h"
#include "types/codec.h"

namespace carpark {

class PanelAdsController : public Component {
public:
    using PanelType = AdsController::PanelType;
    enum class ShowStatus : int32_t { OnShown = 0, OnHidden = 1, OnClick = 2 };

    PanelType panelType = PanelType::Exit;
    ShowStatus showStatus = ShowStatus::OnShown;

    // A screen set to OnClick gains one more click listener at every showing.
    void onShown() override;
    void onHidden() override;
    void ShowInterAds();

private:
    void ShowSplashLoadingAds(AdsController::Trace trace);
};

template <>
struct EnumValueCount<PanelAdsController::ShowStatus> : std::integral_constant<int64_t, 3> {};

}  // namespace carpark
