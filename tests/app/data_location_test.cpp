// Where a run finds its scenes: the --scenes folder, the installed game's beside its executable,
// or ./scenes in a checkout; and the error that says where it looked when there are none.
#include "data_location.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace carpark {
namespace {

namespace fs = std::filesystem;

// A fresh folder that is the current one for the test, holding an installed game's prefix
// (prefix/bin/carpark) and, as a case asks, its scenes, the checkout's ./scenes and other/.
class ScenesLookup : public ::testing::Test {
protected:
    ScenesLookup() : before_(fs::current_path()) {
        fs::current_path(temp_.path());
        fs::create_directories("prefix/bin");
        std::ofstream("prefix/bin/carpark");
    }
    ~ScenesLookup() override { fs::current_path(before_); }

    static void makeScenes(const fs::path& folder) {
        fs::create_directories(folder);
        std::ofstream(folder / "project.json") << R"({"buildList": ["Start"]})";
    }
    fs::path here() const { return fs::canonical(temp_.path()); }
    fs::path executable() const { return here() / "prefix/bin/carpark"; }

    carpark::testing::TempFolder temp_{"carpark-data"};
    fs::path before_;
};

TEST_F(ScenesLookup, TheGivenFolderWinsThenTheInstalledGamesThenTheCheckouts) {
    struct Case {
        const char* name;
        bool installed, checkout;
        std::string given;
        std::string found;  // relative to the test's folder
    };
    const Case cases[] = {
        {"given wins over both", true, true, "other", "other"},
        {"installed wins over the checkout", true, true, "", "prefix/share/carpark/scenes"},
        {"installed alone", true, false, "", "prefix/share/carpark/scenes"},
        {"checkout alone", false, true, "", "scenes"},
    };
    makeScenes("other");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("prefix/share");
        fs::remove_all("scenes");
        if (c.installed) makeScenes("prefix/share/carpark/scenes");
        if (c.checkout) makeScenes("scenes");
        EXPECT_EQ(fs::absolute(findScenes(c.given, executable())), here() / c.found);
    }
}

TEST_F(ScenesLookup, WithoutScenesTheErrorSaysWhereItLookedAndHowToPointAtAFolder) {
    fs::create_directories("scenes");  // a folder, but without project.json: no scenes folder
    fs::create_directories("prefix/share/carpark/scenes");
    const std::string installed = (here() / "prefix/share/carpark/scenes").string();
    const std::string checkout = (here() / "scenes").string();
    const std::pair<std::string, std::string> cases[] = {
        {"", installed + " or " + checkout},
        {"missing", (here() / "missing").string()},
        {"scenes", checkout},
    };
    for (const auto& [given, looked] : cases) {
        SCOPED_TRACE("--scenes '" + given + "'");
        try {
            findScenes(given, executable());
            ADD_FAILURE() << "found scenes";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "no scenes folder (a folder with project.json) at " +
                                                 looked + ": point at one with --scenes DIR");
        }
    }
}

TEST(InstalledData, LivesInTheShareFolderBesideTheExecutablesFolder) {
    EXPECT_EQ(installedDataFolder("/opt/game/bin/carpark"), fs::path("/opt/game/share/carpark"));
    EXPECT_EQ(installedDataFolder(""), fs::path());
}

}  // namespace
}  // namespace carpark
