/*
 * Ties each document kind to its name, its component type and its live instance. A new kind needs
 * a case in all three switches and a place in the list that remoteDataNamed tries. RemoteSetup
 * also uses the names as keys to look up server addresses.
 */
#include "startup/remote_data.h"

#include "core/type_registry.h"
#include "level/game_tunner.h"
#include "startup/ads_data_manager.h"
#include "startup/offline_ad_dealer.h"

namespace carpark {

std::string remoteDataName(RemoteData kind) {
    switch (kind) {
        case RemoteData::OfflineAdsData:
            return "OfflineAdsData";
        case RemoteData::AdsDataManager:
            return "AdsDataManager";
        case RemoteData::GameTunner:
            return "GameTunner";
    }
    // Reached only by a number outside the enum: 7 gives "RemoteData 7", which remoteDataNamed
    // does not find.
    return "RemoteData " + std::to_string(static_cast<int32_t>(kind));
}

bool remoteDataNamed(const std::string& name, RemoteData& kind) {
    // Compares with remoteDataName's own results, so the two directions can't drift apart. On
    // false, kind is left untouched.
    for (auto k : {RemoteData::OfflineAdsData, RemoteData::AdsDataManager, RemoteData::GameTunner})
        if (remoteDataName(k) == name) {
            kind = k;
            return true;
        }
    return false;
}

const ComponentType& targetTypeOf(RemoteData kind) {
    switch (kind) {
        case RemoteData::AdsDataManager:
            return typeOf<AdsDataManager>();
        case RemoteData::GameTunner:
            return typeOf<GameTunner>();
        case RemoteData::OfflineAdsData:
            break;
    }
    return typeOf<OfflineAdDealer>();
}

Component* liveTargetOf(Engine& engine, RemoteData kind) {
    switch (kind) {
        case RemoteData::AdsDataManager:
            return AdsDataManager::Instance.get(engine);
        case RemoteData::GameTunner:
            return GameTunner::Instance.get(engine);
        case RemoteData::OfflineAdsData:
            break;
    }
    // The same fallback as in targetTypeOf, so type and instance agree even for an unlisted kind.
    return OfflineAdDealer::Instance.get(engine);
}

void StringsRetirvialData::describe(RecordFields<StringsRetirvialData>& r) {
    r.field("remoteData", &StringsRetirvialData::remoteData);
    r.field("address", &StringsRetirvialData::address);
    r.field("data", &StringsRetirvialData::data);
}

}  // namespace carpark
