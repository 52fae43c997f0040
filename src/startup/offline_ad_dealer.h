// The cross-promotion dealer: the promoted games with their pictures and weights, which the
// remote document replaces. Once the documents are in, it downloads every picture, one at a
// time, and then draws games by weight on a generator of its own, seeded from the run's seed. One
// dealer per run: the first one created keeps its object across scenes, a later one destroys its
// own object.
//
// The downloaded pictures share a memory budget: kPictureBudgetBytes decoded in all, and at
// most kPicturesPerFormat of each format (a display group's slot shows one format, so more of
// one would only take memory). A picture past either is refused with an error line, and the
// slots that would show it show nothing, as for a picture that failed to download.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/ref.h"
#include "core/routine.h"
#include "types/codec.h"
#include "types/per_engine.h"
#include "types/picture_codec.h"

namespace carpark {

// The picture format a slot shows; InterAd is the full-screen picture.
enum class Cross_Promo_Ad_Type : int32_t {
    Icon = 0,
    Leti_Reactangle = 1,
    Khari_Rectangle = 2,
    Banner = 3,
    InterAd = 4
};

template <>
struct EnumValueCount<Cross_Promo_Ad_Type> : std::integral_constant<int64_t, 5> {};

// One picture of a promoted game.
struct OfflineAdsData {
    Cross_Promo_Ad_Type adType = Cross_Promo_Ad_Type::Icon;
    std::string downloadingAddress;
    bool adLoaded = false;  // the picture has arrived
    PictureRef adTexture;   // filled by the download, never by a document
    static void describe(RecordFields<OfflineAdsData>& r);
};

// One promoted game.
struct Game_Cross_Promotion_Data {
    std::string gameName;
    float promotionFrequency = 0.0f;  // the game's weight
    std::string targetLink;           // its store identifier
    std::vector<OfflineAdsData> GameAdsData;
    double accumulatedChance = 0.0;  // running sum of the weights up to this game
    static void describe(RecordFields<Game_Cross_Promotion_Data>& r);
};

class OfflineAdDealer : public Component {
public:
    static PerEngine<Ref<OfflineAdDealer>> Instance;

    float accumulatedFrequency = 0.0f;          // the sum of all weights
    float corssPrmotionFrequencyOnFail = 0.0f;  // percent
    std::vector<Game_Cross_Promotion_Data> cross_Promotion_Data;
    std::mt19937 rand;  // seeded from the run's seed, so a replayed run draws the same games

    void onCreate() override;
    void onFirstRun() override;

    // The index of a game in `cross_Promotion_Data`, drawn by weight; 0 when none qualifies.
    int32_t GetRandomAd();
    void ComputeWeights();

    static constexpr std::size_t kPictureBudgetBytes = std::size_t{64} << 20;
    static constexpr int kPicturesPerFormat = 16;

private:
    // Whether a picture of `record`'s format and `bytes` decoded still fits; logs it if not.
    bool fitsBudget(const OfflineAdsData& record, std::size_t bytes) const;

    Routine DealAds();
    Routine DownloadAll();
    Routine DownloadPicture(std::size_t game, std::size_t picture);

    std::size_t pictureBytes_ = 0;
    std::array<int, 5> picturesOfFormat_{};
};

}  // namespace carpark
