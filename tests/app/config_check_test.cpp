#include "config_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "startup/remote_data.h"
#include "support/temp_folder.h"
#include "types/document_check.h"

using namespace carpark;

namespace {

const std::filesystem::path kDocs = std::filesystem::path(CARPARK_SOURCE_DIR) / "docs";

TEST(ConfigCheck, TheExampleDocumentsAreCleanForTheirTargets) {
    for (const char* target : {"OfflineAdsData", "AdsDataManager", "GameTunner"}) {
        SCOPED_TRACE(target);
        std::ostringstream out;
        std::string file = (kDocs / (std::string(target) + ".json")).string();
        EXPECT_EQ(checkConfigDocument(file, target, out), 0);
        EXPECT_NE(out.str().find(": 0 errors, 0 warnings"), std::string::npos) << out.str();
    }
}

struct DocumentCase {
    const char* name;
    RemoteData target;
    const char* text;
    std::vector<std::pair<bool, std::string>> findings;  // error?, start of the message
};

TEST(ConfigCheck, FindingsNameThePlaceAndTellErrorsFromWarnings) {
    const DocumentCase cases[] = {
        {"JSON error on the second line",
         RemoteData::GameTunner,
         "{\"tries\": 3,\n  \"isTimerOn\" true}",
         {{true, "line 2, column 18: not valid JSON: "}}},
        {"not an object", RemoteData::GameTunner, "[1, 2]", {{true, "the document is"}}},
        {"unknown and class-wide keys",
         RemoteData::AdsDataManager,
         R"({"interstitalID": "x", "isAdsInit": true})",
         {{false, "interstitalID: no field of that name"},
          {false, "isAdsInit: a class-wide field"}}},
        {"wrong types",
         RemoteData::GameTunner,
         R"({"tries": "3", "isTimerOn": 1, "modeData": {}})",
         {{true, "tries: "}, {true, "isTimerOn: "}, {true, "modeData: "}}},
        {"network order out of range",
         RemoteData::AdsDataManager,
         R"({"FailAds": [0, 4]})",
         {{true, "FailAds: element 1: expected an enumeration value from 0 to 2"}}},
        {"inside the records",
         RemoteData::OfflineAdsData,
         R"({"cross_Promotion_Data": [{"gameName": "A", "GameAdsData": [
             {"adType": 4, "downloadingAdress": "http://x/a.png", "adTexture": null}]}]})",
         {{false, "cross_Promotion_Data[0].GameAdsData[0].downloadingAdress: no field"},
          {false, "cross_Promotion_Data[0].GameAdsData[0].adTexture: a picture"}}},
        {"picture type out of range",
         RemoteData::OfflineAdsData,
         R"({"cross_Promotion_Data": [{"GameAdsData": [{"adType": 5}]}]})",
         {{true,
           "cross_Promotion_Data: element 0: field \"GameAdsData\": element 0: field \"adType\""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto findings = checkDocument(targetTypeOf(c.target), c.text);
        ASSERT_EQ(findings.size(), c.findings.size());
        for (std::size_t i = 0; i < findings.size(); ++i) {
            EXPECT_EQ(findings[i].error, c.findings[i].first);
            EXPECT_EQ(findings[i].message.rfind(c.findings[i].second, 0), 0u)
                << findings[i].message;
        }
    }
}

TEST(ConfigCheck, TheCommandExitsOneOnAnErrorAndNamesTheFile) {
    carpark::testing::TempFolder folder;
    auto file = folder.path() / "document.json";
    std::ofstream(file) << R"({"tries": 3, "triess": 4})";
    std::ostringstream out;
    EXPECT_EQ(checkConfigDocument(file.string(), "GameTunner", out), 0);  // a warning only
    EXPECT_NE(out.str().find(file.string() + ": warning: triess: "), std::string::npos);
    std::ofstream(file) << R"({"tries": 3.5})";
    EXPECT_EQ(checkConfigDocument(file.string(), "GameTunner", out), 1);
    EXPECT_THROW(checkConfigDocument((file.string() + ".none"), "GameTunner", out),
                 std::runtime_error);
}

}  // namespace
