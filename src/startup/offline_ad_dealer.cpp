/*
 * Downloads the promoted games' pictures and draws games by weight. The first run starts DealAds,
 * which waits for RemoteSetup's flag, takes the pictures one after another and then computes the
 * running sums that GetRandomAd searches. Each download looks its record up by position and passes
 * fitsBudget twice, before and after the transfer, against counters that all downloads share.
 */
#include "startup/offline_ad_dealer.h"

#include "core/type_registry.h"
#include "engine/engine.h"
#include "engine/first_instance.h"
#include "http/http_client.h"
#include "log/log.h"
#include "startup/ads_data_manager.h"
#include "startup/remote_setup.h"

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
    // A generator of its own, so the draws leave the run's generator (rewards, the fail
    // screen's chance) as it was.
    const uint64_t seed = object().engine().random().startingSeed();
    // seed_seq keeps 32 bits of each value, so the 64-bit seed goes in as two halves; passed
    // whole, it would lose its upper half.
    std::seed_seq halves{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
    rand.seed(halves);
    claimFirstInstance(Instance, *this, InstanceLifetime::run);
}

void OfflineAdDealer::onFirstRun() {
    startRoutine(DealAds());
}

Routine OfflineAdDealer::DealAds() {
    // LoadData raises this flag after writing the documents over the live components, so the
    // downloads start from the fetched list and not from records about to be replaced.
    auto fetched = waitFor([this] { return RemoteSetup::isValuesFetched.in(engine()); });
    co_await fetched;
    co_await DownloadAll();
    // Runs after the last download. Draws made earlier use the fields as they stand; with both
    // sums still at their default of 0, that gives game 0.
    ComputeWeights();
}

// The list is walked by index: a later document may replace it while a download runs.
Routine OfflineAdDealer::DownloadAll() {
    for (std::size_t g = 0; g < cross_Promotion_Data.size(); ++g)
        for (std::size_t p = 0;
             g < cross_Promotion_Data.size() && p < cross_Promotion_Data[g].GameAdsData.size(); ++p)
            co_await DownloadPicture(g, p);
}

Routine OfflineAdDealer::DownloadPicture(std::size_t game, std::size_t picture) {
    // Looks the record up afresh after each wait. A pointer kept across a co_await could dangle,
    // because replacing the list frees its records.
    auto record = [this, game, picture]() -> OfflineAdsData* {
        if (game >= cross_Promotion_Data.size()) return nullptr;
        auto& pictures = cross_Promotion_Data[game].GameAdsData;
        return picture < pictures.size() ? &pictures[picture] : nullptr;
    };
    // A record that has gone also ends the wait, and the check below then leaves quietly.
    auto addressGiven = waitFor([record] {
        const OfflineAdsData* r = record();
        return !r || !r->downloadingAddress.empty();
    });
    co_await addressGiven;
    if (!record()) co_return;
    // The decoded size isn't known yet, so 0 bytes are asked for. This catches a format that is
    // already full and spares the download.
    if (!fitsBudget(*record(), 0)) {
        record()->adLoaded = false;
        co_return;
    }
    auto download =
        object().engine().subsystem<HttpClient>().getPicture(record()->downloadingAddress);
    auto ended = waitFor([download] { return download->ended(); });
    co_await ended;
    // This pointer may be kept to the end, as no wait follows that could let the list change.
    OfflineAdsData* r = record();
    if (!r) co_return;
    if (download->result == DownloadResult::connectionError ||
        download->result == DownloadResult::protocolError) {
        logger().debug(download->error);
        r->adLoaded = false;
        co_return;
    }
    const std::size_t bytes = download->picture ? download->picture->pixels.size() : 0;
    if (download->picture && !fitsBudget(*r, bytes)) {
        r->adLoaded = false;
        co_return;
    }
    // Counted only after the second check, so a failed or refused picture takes up no room.
    if (download->picture) {
        pictureBytes_ += bytes;
        ++picturesOfFormat_[static_cast<std::size_t>(r->adType)];
    }
    r->adTexture = download->picture;
    r->adLoaded = true;
    if (r->adType == Cross_Promo_Ad_Type::InterAd)
        if (AdsDataManager* ads = AdsDataManager::Instance.get(engine()))
            ads->if_Any_Cross_Promo_Inter_Loaded = true;
}

bool OfflineAdDealer::fitsBudget(const OfflineAdsData& record, std::size_t bytes) const {
    const int format = static_cast<int>(record.adType);
    std::string why;
    // The format's number is the index, so the array needs one place for each enum value, 0 to 4.
    // The 17th picture of a format is refused. The byte limit itself still fits: with 62 MiB
    // taken, a picture of exactly 2 MiB is accepted and one byte more is not.
    if (picturesOfFormat_[static_cast<std::size_t>(format)] >= kPicturesPerFormat)
        why = "there are " + std::to_string(kPicturesPerFormat) + " pictures of format " +
              std::to_string(format) + " already";
    else if (pictureBytes_ + bytes > kPictureBudgetBytes)
        why = "its " + std::to_string(bytes >> 10) + " KiB decoded would take the pictures past " +
              std::to_string(kPictureBudgetBytes >> 20) + " MiB";
    if (why.empty()) return true;
    logger().error("Cross-promotion picture " + record.downloadingAddress + " refused: " + why);
    return false;
}

// Turns the weights into running sums, starting from 0 each time so that it can be called again.
// Weights of 50, 30 and 20 give 50, 80 and 100; they need not add up to 100.
void OfflineAdDealer::ComputeWeights() {
    accumulatedFrequency = 0.0f;
    for (auto& game : cross_Promotion_Data) {
        accumulatedFrequency += game.promotionFrequency;
        game.accumulatedChance = accumulatedFrequency;
    }
}

// Takes a number from 0 up to the sum of the weights and returns the first game whose running sum
// reaches it. With sums of 50, 80 and 100, a draw of 0.6 becomes 60 and picks index 1. The search
// relies on sums that never fall, so weights must not be negative.
int32_t OfflineAdDealer::GetRandomAd() {
    const double r =
        std::generate_canonical<double, 53>(rand) * static_cast<double>(accumulatedFrequency);
    for (std::size_t i = 0; i < cross_Promotion_Data.size(); ++i)
        if (cross_Promotion_Data[i].accumulatedChance >= r) return static_cast<int32_t>(i);
    // An empty list also ends here, so a caller must check the index against the list's size
    // before using it.
    return 0;
}

namespace {
using D = OfflineAdDealer;

}  // namespace

void registerOfflineAdDealer() {
    registerComponent<D>("OfflineAdDealer", [](TypeBuilder<D>& t) {
        t.field("accumulatedFrequency", &D::accumulatedFrequency);
        t.field("corssPrmotionFrequencyOnFail", &D::corssPrmotionFrequencyOnFail);
        t.field("cross_Promotion_Data", &D::cross_Promotion_Data);
        t.operation("GetRandomAd", &D::GetRandomAd);
    });
}

}  // namespace carpark
