// The remote configuration's document kinds: which live object a document overwrites, and the
// entries of the start scene's list, one per document.
#pragma once
#include <cstdint>
#include <string>

#include "core/component.h"
#include "types/codec.h"

namespace carpark {

enum class RemoteData : int32_t { OfflineAdsData = 0, AdsDataManager = 1, GameTunner = 2 };

template <>
struct EnumValueCount<RemoteData> : std::integral_constant<int64_t, 3> {};

// "OfflineAdsData", "AdsDataManager" or "GameTunner".
std::string remoteDataName(RemoteData kind);
// The kind of that name, false when there is none.
bool remoteDataNamed(const std::string& name, RemoteData& kind);
// The component type a document of that kind overwrites.
const ComponentType& targetTypeOf(RemoteData kind);
// The run's one instance of that type, or null.
Component* liveTargetOf(Engine& engine, RemoteData kind);

struct StringsRetirvialData {
    RemoteData remoteData = RemoteData::OfflineAdsData;
    std::string address;  // empty in the scene: the project settings' server address of the kind
    std::string data;     // the document; the scene's stand-by text until a download replaces it
    static void describe(RecordFields<StringsRetirvialData>& r);
};

}  // namespace carpark
