// What the menu scenarios cannot see: how many click handlers a level button carries after the
// grid was refreshed again and again, and the white space a store link leaves out.
#include <gtest/gtest.h>

#include "common/store_link.h"
#include "level/saved_keys.h"
#include "menu/ui_manager.h"
#include "scene/headless_run.h"
#include "support/game_scenes.h"

using namespace carpark;

namespace {

const std::filesystem::path kScenes = std::filesystem::path(CARPARK_SOURCE_DIR) / "scenes";

TEST(MenuScene, ALevelButtonSelectsItsLevelOnceHoweverOftenTheGridWasRefreshed) {
    HeadlessRun run{gameScenes(), {}};
    Engine& engine = run.engine();
    SceneLoader& loader = run.loader();
    loader.loadNow(loader.indexOf("Menu"));
    engine.runFrame(1.0 / 60);
    UIManager& menu = *UIManager::Instance.get();
    // Mode 2 comes up twice and the same 30 buttons are refilled each time. If a refresh added a
    // handler without removing the old one, the count would have grown to at least four by the
    // end.
    for (int mode : {1, 2, 3, 2}) {
        saved::LevelPassed(mode).set(Engine::current(), 4);
        menu.SelectMode(mode);
    }
    // Fixes the number of buttons first, because the loop below would pass on an empty grid.
    ASSERT_EQ(menu.levelSelection.size(), 30u);
    for (const auto& button : menu.levelSelection)
        EXPECT_EQ(button->clicked.listenerCount(), 1u) << button->object().path();
}

TEST(StoreLink, LeavesOutEveryWhiteSpaceOfTheReferrerAndNothingElse) {
    // The no-break, em and ideographic spaces take several bytes each in UTF-8, so a check of
    // single bytes would miss them, while the accented letters must keep all of theirs. Characters
    // such as '&' stay as they are, and so does the space in the id, since only the referrer is
    // stripped.
    struct Case {
        const char* referrer;
        const char* kept;
    } cases[] = {
        {"Car Park", "CarPark"},
        {"Car\tPark\n 3\r", "CarPark3"},
        {"Car\u00A0Park\u2003Pro\u3000", "CarParkPro"},
        {"Caf\u00E9 \u00DCber", "Caf\u00E9\u00DCber"},
        {"a&b=c", "a&b=c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.referrer);
        EXPECT_EQ(storeListingLink("https://store.example", "com.x y", c.referrer),
                  std::string("https://store.example/store/apps/details?id=com.x y"
                              "&referrer=utm_source=") +
                      c.kept);
    }
}

}  // namespace
