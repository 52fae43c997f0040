/*
 * Tests the checker of configuration documents at three levels: the findings made from a text, the
 * report and return code for a file, and agreement with overwriteFromJson, by which a component
 * takes the same text. A finding is an error or a warning, and only an error turns the return code
 * from 0 to 1. A file that is missing or not a regular file gives no code at all but throws.
 */
#include "config_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "core/document_check.h"
#include "core/json_mapping.h"
#include "engine/engine.h"
#include "startup/remote_data.h"
#include "support/temp_folder.h"

using namespace carpark;

namespace {

const std::filesystem::path kDocs = std::filesystem::path(CARPARK_SOURCE_DIR) / "docs";

TEST(ConfigCheck, TheExampleDocumentsAreCleanForTheirTargets) {
    for (const char* target : {"OfflineAdsData", "AdsDataManager", "GameTunner"}) {
        SCOPED_TRACE(target);
        std::ostringstream out;
        std::string file = (kDocs / (std::string(target) + ".json")).string();
        // A return of 0 still allows warnings, so the summary line is checked as well.
        EXPECT_EQ(checkConfigDocument(file, target, out), 0);
        EXPECT_NE(out.str().find(": 0 errors, 0 warnings"), std::string::npos) << out.str();
    }
}

// The findings are listed in the order the checker must give them, each with only the start of its
// message, so the rest of the wording may change freely.
struct DocumentCase {
    const char* name;
    RemoteData target;
    const char* text;
    std::vector<std::pair<bool, std::string>> findings;  // error?, start of the message
};

TEST(ConfigCheck, FindingsNameThePlaceAndTellErrorsFromWarnings) {
    // A syntax error is placed at the end of the offending token: on the second line of the first
    // case, true fills columns 15 to 18 and the message says column 18.
    const DocumentCase cases[] = {
        {"JSON error on the second line",
         RemoteData::GameTunner,
         "{\"tries\": 3,\n  \"isTimerOn\" true}",
         {{true, "not valid JSON: line 2, column 18: "}}},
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
        // This has to stop the test, because the loop uses one index for both lists and would run
        // past the end of the shorter one.
        ASSERT_EQ(findings.size(), c.findings.size());
        for (std::size_t i = 0; i < findings.size(); ++i) {
            EXPECT_EQ(findings[i].error, c.findings[i].first);
            // rfind with position 0 matches only at the start, so this is a prefix test.
            EXPECT_EQ(findings[i].message.rfind(c.findings[i].second, 0), 0u)
                << findings[i].message;
        }
    }
}

TEST(ConfigCheck, TheCommandExitsOneOnAnErrorAndNamesTheFile) {
    carpark::testing::TempFolder folder;
    auto file = folder.path() / "document.json";
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the checker opens the file.
    std::ofstream(file) << R"({"tries": 3, "triess": 4})";
    std::ostringstream out;
    EXPECT_EQ(checkConfigDocument(file.string(), "GameTunner", out), 0);  // a warning only
    EXPECT_NE(out.str().find(file.string() + ": warning: triess: "), std::string::npos);
    std::ofstream(file) << R"({"tries": 3.5})";
    EXPECT_EQ(checkConfigDocument(file.string(), "GameTunner", out), 1);
    EXPECT_THROW(checkConfigDocument((file.string() + ".none"), "GameTunner", out),
                 std::runtime_error);
}

// A value `depth` arrays and objects deep, as the tuning document's mode list.
std::string nested(int depth) {
    // The object counts as one level and the arrays as depth - 1, so nested(129) has 128 arrays
    // and is the first depth over the limit of 128. Pass at least 2: with 1 the key has no value,
    // and with 0 the count wraps to a huge size.
    return "{\"modeData\": " + std::string(static_cast<std::size_t>(depth - 1), '[') +
           std::string(static_cast<std::size_t>(depth - 1), ']') + "}";
}

struct VerdictCase {
    const char* name;
    std::string text;
    bool refused;         // by the game, and so by the checker
    std::string message;  // part of the checker's first line
};

// The checker and the game read through one reader: whatever the text, the checker finds an
// error exactly when the game refuses the document, and no line it prints is long.
TEST(ConfigCheck, TheVerdictIsTheGames) {
    // An array of 20,001 numbers where an integer belongs: a message that quoted the value would
    // break the limit on line length below.
    std::string largeValue = "{\"tries\": [1";
    for (int i = 0; i < 20000; ++i) largeValue += ",1";
    largeValue += "]}";
    // 16 << 20 is 16 MiB of letters alone, so the key, quotes and braces around them take the
    // document over the limit.
    std::string tooLarge = "{\"gameName\": \"" + std::string(16 << 20, 'x') + "\"}";
    // The columns can be counted from the texts. The 14 characters up to the opening quote and
    // 40,000 letters make 40,014, so the unterminated text fails at 40015. The NUL follows the 12
    // characters of the object, at column 13; its string is built with an explicit length of 17,
    // without which it would end at the NUL and look valid.
    const VerdictCase cases[] = {
        {"129 deep", nested(129), true, "line 1: values nested more than 128 deep"},
        {"20,000 deep", nested(20000), true, "values nested more than 128 deep"},
        {"100,000 deep", nested(100000), true, "values nested more than 128 deep"},
        {"over 16 MiB", tooLarge, true, "larger than the limit of 16 MiB for a document"},
        {"empty", "", false, "warning: the document is empty"},
        {"blank", " \n\t", false, "warning: the document is empty"},
        {"a number beyond any double", R"({"tries": 1e999})", true,
         "not valid JSON: line 1, column 15: number overflow"},
        {"a NUL byte and junk after it", std::string("{\"tries\": 3}\0junk", 17), true,
         "not valid JSON: line 1, column 13: a NUL byte"},
        {"a long value of the wrong type", largeValue, true, "tries: expected an integer"},
        {"a long unterminated text", "{\"gameName\": \"" + std::string(40000, 'y'), true,
         "not valid JSON: line 1, column 40015"},
    };
    Engine engine;
    // One component takes all the documents in turn. Only whether it refuses is looked at, so
    // values left by an earlier case do not matter.
    Component& tuner =
        engine.createObject("Tuner").addComponent(targetTypeOf(RemoteData::GameTunner));
    carpark::testing::TempFolder folder;
    const auto file = folder.path() / "document.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool gameRefused = false;
        try {
            // Only MappingError counts as a refusal; another exception would escape and fail the
            // test.
            overwriteFromJson(tuner, c.text);
        } catch (const MappingError&) {
            gameRefused = true;
        }
        EXPECT_EQ(gameRefused, c.refused);
        // Binary mode keeps the bytes exactly as the component got them, which the comparison of
        // the two verdicts depends on.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        std::ostringstream out;
        // Empty and blank texts are accepted by both sides: they earn a warning, and the code
        // stays 0.
        EXPECT_EQ(checkConfigDocument(file.string(), "GameTunner", out), c.refused ? 1 : 0);
        const std::string report = out.str();
        EXPECT_NE(report.find(c.message), std::string::npos) << report.substr(0, 300);
        std::istringstream lines(report);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_EQ(line.rfind(file.string() + ": ", 0), 0u) << line.substr(0, 300);
            // The allowance is counted beyond the file's name, as the temporary folder's path
            // differs in length between machines.
            EXPECT_LT(line.size(), file.string().size() + 200) << line.substr(0, 300);
        }
    }
}

// What is not a regular file is refused before it is read, as an unreadable document.
TEST(ConfigCheck, OnlyARegularFileIsRead) {
    carpark::testing::TempFolder folder;
    const auto fifo = folder.path() / "fifo.json";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Each would go wrong in its own way if read: a FIFO without a writer blocks, /dev/zero never
    // ends, and a folder has no text.
    for (const std::filesystem::path& file :
         {fifo, std::filesystem::path("/dev/zero"), folder.path()}) {
        SCOPED_TRACE(file.string());
        std::ostringstream out;
        try {
            checkConfigDocument(file.string(), "GameTunner", out);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), file.string() + ": not a regular file");
        }
        // The refusal travels in the exception alone, with nothing written to the report.
        EXPECT_EQ(out.str(), "");
    }
}

}  // namespace
