// The gift panel: a rate gift and a subscribe gift, each paying 1,000 once the player follows
// its link. A taken gift is no longer offered; its button goes unclickable as soon as it pays.
#pragma once
#include <string>

#include "core/component.h"
#include "core/ref.h"
#include "ui/controls.h"

namespace carpark {

class GiftsManager : public Component {
public:
    static constexpr int32_t kGiftCash = 1000;

    Ref<Button> rateGift;
    Ref<Button> subGift;
    std::string rateLink;
    std::string subLink;

    void onShown() override;

    void GiftClicked(std::string whichOne);
};

}  // namespace carpark
