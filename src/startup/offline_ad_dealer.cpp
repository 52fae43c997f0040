#include "startup/offline_ad_dealer.h"

#include "core/engine.h"
#include "types/type_registry.h"

namespace carpark {

PerEngine<Ref<OfflineAdDealer>> OfflineAdDealer::Instance;

void OfflineAdsData::describe(RecordFields<OfflineAdsData>& r) {
    r.field("adType", &OfflineAdsData::adType);
    r.field("downloadingAddress", &OfflineAdsData::downloadingAddress);
    r.field("adLoaded", &OfflineAdsData::adLoaded);
    r.field("adTexture", &OfflineAdsData::adTexture);
}

void Game_Cross_Promotion_Data::describe(RecordFields<Game_Cross_Promotion_Data>& r) {
    using G = Game_Cross_Promotion_Data;
    r.field("gameName", &G::gameName);
    r.field("promotionFrequency", &G::promotionFrequency);
    r.field("targetLink", &G::targetLink);
    r.field("GameAdsData", &G::GameAdsData);
    r.field("accumulatedChance", &G::accumulatedChance);
}

void OfflineAdDealer::onCreate() {
    if (!Instance.get()) {
        Instance = this;
        object().engine().keepAcrossScenes(object());
    } else if (Instance.get() != this) {
        object().engine().destroy(object());
    }
}

namespace {
using D = OfflineAdDealer;
const bool registered = registerComponent<D>("OfflineAdDealer", [](TypeBuilder<D>& t) {
    t.field("accumulatedFrequency", &D::accumulatedFrequency);
    t.field("corssPrmotionFrequencyOnFail", &D::corssPrmotionFrequencyOnFail);
    t.field("cross_Promotion_Data", &D::cross_Promotion_Data);
});
}  // namespace

}  // namespace carpark
