#include "store/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "device/application.h"
#include "support/temp_folder.h"

using namespace carpark;
namespace fs = std::filesystem;

namespace {

using TempDir = carpark::testing::TempFolder;

struct Reading {
    int32_t asInt;
    float asFloat;
    std::string asString;
};

Reading readAll(const Store& store, const std::string& key) {
    return {store.getInt(key), store.getFloat(key), store.getString(key)};
}

TEST(Store, EachKeyReadsOnlyWithTheTypeItHolds) {
    struct Case {
        const char* name;
        std::function<void(Store&)> write;
        Reading expected;
    };
    const Case cases[] = {
        {"never written", [](Store&) {}, {0, 0.0f, ""}},
        {"integer", [](Store& s) { s.setInt("k", -7); }, {-7, 0.0f, ""}},
        {"float", [](Store& s) { s.setFloat("k", 0.1f); }, {0, 0.1f, ""}},
        {"string", [](Store& s) { s.setString("k", "12"); }, {0, 0.0f, "12"}},
        {"empty string", [](Store& s) { s.setString("k", ""); }, {0, 0.0f, ""}},
        {"float replaced by int",
         [](Store& s) {
             s.setFloat("k", 2.5f);
             s.setInt("k", 3);
         },
         {3, 0.0f, ""}},
        {"int replaced by string",
         [](Store& s) {
             s.setInt("k", 3);
             s.setString("k", "x");
         },
         {0, 0.0f, "x"}},
        {"integer limits", [](Store& s) { s.setInt("k", INT32_MIN); }, {INT32_MIN, 0.0f, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = Store::inMemory();
        c.write(*store);
        auto got = readAll(*store, "k");
        EXPECT_EQ(got.asInt, c.expected.asInt);
        EXPECT_EQ(got.asFloat, c.expected.asFloat);
        EXPECT_EQ(got.asString, c.expected.asString);
    }
}

TEST(Store, KeysAreCaseSensitiveAndSurviveReopening) {
    TempDir dir;
    fs::path file = dir.path() / "nested" / Store::kFileName;
    {
        Store store(file);
        store.setInt("Controll", 1);
        store.setString("Time", "it's \"quoted\"; DROP TABLE entries;");
    }
    Store store(file);
    EXPECT_EQ(store.getInt("Controll"), 1);
    EXPECT_EQ(store.getInt("controll"), 0);
    EXPECT_EQ(store.getString("Time"), "it's \"quoted\"; DROP TABLE entries;");
}

TEST(Store, WriteSurvivesTheProcessBeingKilledRightAfter) {
    TempDir dir;
    fs::path file = dir.path() / Store::kFileName;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Store store(file);
        store.setInt("Currency", 4242);
        kill(getpid(), SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Store(file).getInt("Currency"), 4242);
}

TEST(Store, UnopenableFileIsAClearError) {
    TempDir dir;
    fs::create_directory(dir.path() / "a-folder");
    EXPECT_THROW(Store(dir.path() / "a-folder"), StoreError);
}

TEST(ProjectSettings, MissingKeysKeepDefaultsAndBadValuesNameTheFile) {
    TempDir dir;
    fs::path file = dir.path() / "project.json";
    EXPECT_EQ(loadProjectSettings(file).application.productName,
              ProjectSettings{}.application.productName);

    std::ofstream(file) << R"({"application": {"productName": "Parking Pro"}, "unknown": 1})";
    auto settings = loadProjectSettings(file);
    EXPECT_EQ(settings.application.productName, "Parking Pro");
    EXPECT_EQ(settings.screen.width, ScreenInfo{}.width);

    for (const char* bad : {R"({"screen": {"width": "wide"}})", "{not json"}) {
        std::ofstream(file) << bad;
        try {
            loadProjectSettings(file);
            ADD_FAILURE() << bad;
        } catch (const ConversionError& e) {
            EXPECT_NE(std::string(e.what()).find("project.json"), std::string::npos) << e.what();
        }
    }
}

TEST(Application, LinksAreRecordedWithoutADesktopSession) {
    Application app;
    app.openLink("https://example.org/store/apps/details?id=a");
    app.openLink("file:///etc/passwd");
    EXPECT_EQ(app.openedLinks().size(), 2u);
}

}  // namespace
