// The cross-promotion: the dealer's downloads and draws, the display groups' slots and the
// store links, on a small run-wide fixture with a loopback picture server.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/scene_object.h"
#include "engine/engine.h"
#include "log/log.h"
#include "picture/picture.h"
#include "startup/ads_data_manager.h"
#include "startup/offline_ad_dealer.h"
#include "startup/offline_ads.h"
#include "startup/remote_setup.h"
#include "support/loopback_server.h"
#include "ui/controls.h"

namespace carpark {
namespace {

Game_Cross_Promotion_Data game(const std::string& name, float weight,
                               std::vector<OfflineAdsData> pictures = {}) {
    Game_Cross_Promotion_Data g;
    g.gameName = name;
    g.promotionFrequency = weight;
    // The bare package name; the store link puts it into its id parameter.
    g.targetLink = "com.example." + name;
    g.GameAdsData = std::move(pictures);
    return g;
}

OfflineAdsData picture(Cross_Promo_Ad_Type type, const std::string& address) {
    OfflineAdsData p;
    p.adType = type;
    p.downloadingAddress = address;
    return p;
}

// The engine comes first because the members below are made in it. The manager and the dealer sit
// on one run-wide object, and what the dealer downloads shows up in the manager's loaded flag.
class CrossPromotionTest : public ::testing::Test {
protected:
    Engine engine;
    SceneObject& runWide = engine.createObject("RunWide");
    AdsDataManager& ads = runWide.addComponent<AdsDataManager>();
    OfflineAdDealer& dealer = runWide.addComponent<OfflineAdDealer>();

    // Gives up after 600 frames without failing, so the checks after it must show whether the
    // condition was met.
    void until(const std::function<bool()>& done) {
        for (int i = 0; i < 600 && !done(); ++i) engine.runFrame(1.0 / 60);
    }
};

TEST_F(CrossPromotionTest, GamesAreDrawnInProportionToTheirWeights) {
    dealer.cross_Promotion_Data = {game("a", 50), game("b", 30), game("c", 20)};
    dealer.ComputeWeights();
    EXPECT_EQ(dealer.accumulatedFrequency, 100.0f);
    // The chances are running totals, 50, 80 and 100, so the second game owns the draws between 50
    // and 80.
    EXPECT_EQ(dealer.cross_Promotion_Data[1].accumulatedChance, 80.0);
    std::array<int, 3> drawn{};
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) ++drawn[static_cast<std::size_t>(dealer.GetRandomAd())];
    // With 20000 draws the standard deviation of a share is at most about 0.0035, so 0.02 leaves
    // ample room for chance.
    EXPECT_NEAR(drawn[0] / double(draws), 0.5, 0.02);
    EXPECT_NEAR(drawn[1] / double(draws), 0.3, 0.02);
    EXPECT_NEAR(drawn[2] / double(draws), 0.2, 0.02);
}

TEST_F(CrossPromotionTest, AWeightlessFirstGameAndUncomputedWeightsDrawAsTheySay) {
    dealer.cross_Promotion_Data = {game("zero", 0), game("one", 1)};
    for (int i = 0; i < 100; ++i) EXPECT_EQ(dealer.GetRandomAd(), 0);  // not computed yet
    dealer.ComputeWeights();
    int zeros = 0;
    // Index 0 is also what an uncomputed draw gives, so its absence shows both that the weights
    // are in use and that a game of weight 0 is passed over.
    for (int i = 0; i < 1000; ++i) zeros += dealer.GetRandomAd() == 0;
    EXPECT_EQ(zeros, 0);
}

// Every session promoted the same games in the same order while the dealer's generator kept a
// fixed seed; it follows the run's seed now, so a replay draws alike and another seed differs.
TEST(CrossPromotionSeed, TheDrawsFollowTheRunsSeed) {
    // A fresh engine for each call starts the generator anew, which is what makes two runs of one
    // seed comparable.
    auto draws = [](uint64_t seed) {
        Engine engine(seed);
        auto& dealer = engine.createObject("Dealer").addComponent<OfflineAdDealer>();
        // Four equal weights and 24 draws make a chance match between two seeds about 1 in 4 to
        // the power 24.
        dealer.cross_Promotion_Data = {game("a", 1), game("b", 1), game("c", 1), game("d", 1)};
        dealer.ComputeWeights();
        std::vector<int32_t> drawn;
        for (int i = 0; i < 24; ++i) drawn.push_back(dealer.GetRandomAd());
        return drawn;
    };
    EXPECT_EQ(draws(1), draws(1));
    EXPECT_NE(draws(1), draws(2));
    EXPECT_NE(draws(2), draws(0xfeedface12345678));
}

TEST_F(CrossPromotionTest, PicturesArriveOneAtATimeAfterTheDocumentsAndErrorsAreTold) {
    testing::LoopbackServer server;
    const std::string png = [] {
        auto bytes = encodePng(Picture(2, 2, Color(1, 0, 0, 1)));
        return std::string(bytes.begin(), bytes.end());
    }();
    server.routes().Get("/inter.png", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(png, "image/png");
    });
    // Answered with the normal status, so the failure comes from decoding and not from HTTP.
    server.routes().Get("/broken.png", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("not a picture", "image/png");
    });
    server.routes().Get("/gone.png",
                        [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server.start();
    dealer.cross_Promotion_Data = {
        game("a", 1,
             {picture(Cross_Promo_Ad_Type::InterAd, server.address("/inter.png")),
              picture(Cross_Promo_Ad_Type::Icon, server.address("/broken.png"))}),
        game("b", 1, {picture(Cross_Promo_Ad_Type::InterAd, server.address("/gone.png"))})};
    // Static, so it may still be set from earlier; cleared here, it holds the downloads back until
    // the test raises it.
    RemoteSetup::isValuesFetched = false;
    for (int i = 0; i < 5; ++i) engine.runFrame(1.0 / 60);
    EXPECT_FALSE(dealer.cross_Promotion_Data[0].GameAdsData[0].adLoaded);  // waits for documents
    RemoteSetup::isValuesFetched = true;
    // ComputeWeights sets this sum, and the dealer gets to it after the last picture, failed ones
    // included, so it serves as the end signal.
    until([&] { return dealer.accumulatedFrequency > 0.0f; });
    const auto& a = dealer.cross_Promotion_Data[0].GameAdsData;
    const auto& b = dealer.cross_Promotion_Data[1].GameAdsData;
    EXPECT_TRUE(a[0].adLoaded);
    ASSERT_TRUE(a[0].adTexture);
    EXPECT_EQ(a[0].adTexture->width, 2);
    EXPECT_TRUE(a[1].adLoaded);  // undecodable, yet counted as arrived
    EXPECT_FALSE(a[1].adTexture);
    EXPECT_FALSE(b[0].adLoaded);                       // HTTP error
    EXPECT_TRUE(ads.if_Any_Cross_Promo_Inter_Loaded);  // a later failure does not clear it
    // Both games keep their weight, 1 + 1, though the only picture of the second one failed.
    EXPECT_EQ(dealer.accumulatedFrequency, 2.0f);
}

// Thirty listed pictures of 4096 × 4096 once took 2 GB. Past the budget a picture is refused
// with an error line and shows nothing: by the count of its format, or by its memory (four of
// about 15 MiB fit in the 64 MiB, a fifth does not).
TEST_F(CrossPromotionTest, DownloadedPicturesKeepToTheirMemoryBudget) {
    testing::LoopbackServer server;
    auto pngOf = [](int side) {
        auto bytes = encodePng(Picture(side, side, Color(0, 0, 1, 1)));
        return std::string(bytes.begin(), bytes.end());
    };
    // At 4 bytes a pixel the large picture takes 16,000,000 bytes: four make about 61 MiB, a fifth
    // would make 76. The small ones take 16 bytes each and hardly count.
    const std::string large = pngOf(2000), small = pngOf(2);
    server.routes().Get("/large.png", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(large, "image/png");
    });
    server.routes().Get("/small.png", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(small, "image/png");
    });
    server.start();
    std::vector<OfflineAdsData> icons, larges;
    // The <= lists one icon more than the format may hold, so the last is refused by count
    // although memory is free.
    for (int i = 0; i <= OfflineAdDealer::kPicturesPerFormat; ++i)
        icons.push_back(picture(Cross_Promo_Ad_Type::Icon, server.address("/small.png")));
    // The formats run 1, 2, 3, 4, 1, so at most two large pictures share one and memory is what
    // refuses the fifth.
    for (int i = 0; i < 5; ++i)
        larges.push_back(
            picture(static_cast<Cross_Promo_Ad_Type>(1 + i % 4), server.address("/large.png")));
    dealer.cross_Promotion_Data = {game("icons", 1, icons), game("large", 1, larges)};
    RemoteSetup::isValuesFetched = true;
    logger().clear();
    // Large pictures may need more frames than until allows; the cap here is 7200.
    for (int i = 0; i < 60 * 120 && dealer.accumulatedFrequency == 0.0f; ++i)
        engine.runFrame(1.0 / 60);
    const auto& shownIcons = dealer.cross_Promotion_Data[0].GameAdsData;
    const auto& shownLarge = dealer.cross_Promotion_Data[1].GameAdsData;
    for (std::size_t i = 0; i + 1 < shownIcons.size(); ++i) EXPECT_TRUE(shownIcons[i].adTexture);
    // A refused picture is not marked as loaded, unlike one that arrives but cannot be decoded.
    EXPECT_FALSE(shownIcons.back().adLoaded);
    EXPECT_FALSE(shownIcons.back().adTexture);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(shownLarge[i].adTexture) << i;
    EXPECT_FALSE(shownLarge[4].adLoaded);
    EXPECT_FALSE(shownLarge[4].adTexture);
    const auto& errors = logger().errorLines();
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& e) {
                                return e.find("Cross-promotion picture") != std::string::npos &&
                                       e.find("refused") != std::string::npos;
                            }),
              2);
}

TEST_F(CrossPromotionTest, AShownGroupFillsItsSlotsHidesEmptyOnesAndLinksWithTheCompanyName) {
    auto shown = std::make_shared<Picture>(1, 1);
    Game_Cross_Promotion_Data only =
        game("only", 1,
             {picture(Cross_Promo_Ad_Type::Icon, "x"), picture(Cross_Promo_Ad_Type::Banner, "y")});
    // Three cases come from this: the icon has a picture, the banner is listed without one, and
    // InterAd is not listed.
    only.GameAdsData[0].adTexture = shown;
    dealer.cross_Promotion_Data = {only};
    dealer.ComputeWeights();
    SceneObject& panel = engine.createObject("Panel");
    // Switched off while it is built, so that the group wakes with its three slots already below
    // it and gathers them at once.
    panel.setSwitchedOn(false);
    auto slot = [&](Cross_Promo_Ad_Type type) -> SceneObject& {
        SceneObject& o = engine.createObject("Slot", &panel);
        o.addComponent<PictureImage>();
        o.addComponent<OfflineAdOnOffController>().whichAd = type;
        return o;
    };
    SceneObject& icon = slot(Cross_Promo_Ad_Type::Icon);
    SceneObject& banner = slot(Cross_Promo_Ad_Type::Banner);
    SceneObject& inter = slot(Cross_Promo_Ad_Type::InterAd);  // the game has none: kept as is
    auto& group = panel.addComponent<OfflineAdsManager>();
    panel.setSwitchedOn(true);
    EXPECT_EQ(group.cross_Promoted_Games.size(), 3u);
    for (int i = 0; i < 12; ++i) engine.runFrame(1.0 / 60);
    EXPECT_TRUE(icon.activeInTree());
    EXPECT_EQ(icon.component<PictureImage>()->picture, shown);
    EXPECT_FALSE(banner.activeInTree());
    EXPECT_TRUE(inter.activeInTree());
    // The test adds no Button itself, so the slot must have been given one by now.
    icon.component<Button>()->clicked.invoke();
    const auto& links = engine.application().openedLinks();
    ASSERT_EQ(links.size(), 1u);
    // Comparing the end leaves the scheme and host out; the id comes from the game's targetLink.
    EXPECT_TRUE(
        links[0].ends_with("/store/apps/details?id=com.example.only"
                           "&referrer=utm_source=CarParkStudio"))
        << links[0];
    panel.setSwitchedOn(false);
    EXPECT_TRUE(group.cross_Promoted_Games.empty());
}

}  // namespace
}  // namespace carpark
