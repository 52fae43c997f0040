// The per-scene ads controller: here, the banner side that screens use (hide every banner and
// its background; remove ads for good). Each scene whose screens carry banner placements has
// one; the first one created in a scene is its Instance, and a later one destroys its object.
#pragma once
#include "core/component.h"
#include "core/per_engine.h"
#include "core/ref.h"

namespace carpark {

class AdsController : public Component {
public:
    static PerEngine<Ref<AdsController>> Instance;

    void onCreate() override;

    // Every background off, every banner view hidden, every showing flag cleared; a view that
    // fails to hide leaves the flags as they were.
    void HideAllBanners();
    // "Ads" = 1, then every banner view destroyed; failures are swallowed.
    void RemoveAds();
};

}  // namespace carpark
