// Under a virtual display: a session played through the window's own input path (key and mouse
// events in the window's queue) is recorded, and the recording replays headless to the same
// frame count, game seconds, car positions and stored values (the wallet among them).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "desktop/desktop_front_end.h"
#include "engine/engine.h"
#include "scenario/scenario_runner.h"
#include "shown_run.h"
#include "store/store.h"
#include "support/temp_folder.h"
#include "ui/interface_layout.h"

namespace carpark {
namespace {

namespace fs = std::filesystem;

class Player {
public:
    Player(ShownSession& session, Window& window) : session_(session), window_(window) {}

    void frames(int n) {
        for (int k = 0; k < n; ++k) ASSERT_TRUE(session_.step());
    }

    // Frames (up to `patience`) until the object is shown, then a click on its middle; false
    // when it never came up.
    bool click(const std::string& path, int patience = 1200) {
        for (int k = 0; k < patience; ++k) {
            const std::vector<LaidOutElement> shown =
                layOutInterface(session_.engine(), window_.size());
            for (const LaidOutElement& e : shown)
                if (e.object && e.object->path() == path &&
                    controlAt(shown, (e.min + e.max) * 0.5f) == e.object) {
                    const Vec2 middle = (e.min + e.max) * 0.5f;
                    mouse(SDL_MOUSEBUTTONDOWN, middle);
                    frames(2);
                    mouse(SDL_MOUSEBUTTONUP, middle);
                    frames(2);
                    return true;
                }
            frames(1);
        }
        return false;
    }

    void key(SDL_Scancode code, int heldFrames) {
        keyEvent(SDL_KEYDOWN, code);
        frames(heldFrames);
        keyEvent(SDL_KEYUP, code);
        frames(1);
    }

    void frameUntilScene(const std::string& name) {
        for (int k = 0; k < 1200 && session_.engine().activeScene().name != name; ++k) frames(1);
        ASSERT_EQ(session_.engine().activeScene().name, name);
    }

private:
    static void mouse(Uint32 type, Vec2 pixel) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<int>(pixel.x);
        event.button.y = static_cast<int>(pixel.y);
        SDL_PushEvent(&event);
    }

    static void keyEvent(Uint32 type, SDL_Scancode code) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.scancode = code;
        event.key.keysym.sym = SDL_GetKeyFromScancode(code);
        SDL_PushEvent(&event);
    }

    ShownSession& session_;
    Window& window_;
};

std::string contents(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// From a fresh install to level 1 of the mode through the menu with the mouse, a drive on the
// keys (forward, a turn, reverse, a pause and back), then the window closes. With
// CARPARK_KEEP_RECORDINGS=DIR the recording is kept as DIR/modeM-level1.scn (tests/recordings
// holds those made so).
class RecordedDrive : public ::testing::TestWithParam<int> {};

TEST_P(RecordedDrive, APlayedSessionReplaysHeadlessToTheSameOutcome) {
    const int mode = GetParam();
    DesktopFrontEnd frontEnd(Window::open({.title = "test", .visible = true}));
    Window* window = frontEnd.window();
    const testing::TempFolder played, replayed;
    RunOptions options;
    options.scenes = CARPARK_SOURCE_DIR "/scenes";
    options.dataDir = played.path();
    Store(played.path() / Store::kFileName).setInt("ModeUnlocked", 4);  // every mode open
    const fs::path file = played.path() / "session.scn";
    {
        ShownSession session(options, 7, frontEnd, file);
        Player player(session, *window);
        ASSERT_TRUE(player.click("/Canvas/ConsentPanel/Agree"));
        player.frameUntilScene("Menu");
        for (const std::string& button : std::vector<std::string>{
                 "/Canvas/Home/Play", "/Canvas/Garage/Go",
                 "/Canvas/Modes/Mode" + std::to_string(mode), "/Canvas/Levels/Grid/Level1"})
            ASSERT_TRUE(player.click(button)) << button;
        player.frameUntilScene("Game");
        player.click("/Canvas/InfoPanel/Close", 240);
        player.key(SDL_SCANCODE_UP, 90);
        player.key(SDL_SCANCODE_LEFT, 20);
        player.key(SDL_SCANCODE_G, 1);
        player.key(SDL_SCANCODE_UP, 40);
        player.key(SDL_SCANCODE_ESCAPE, 1);  // pauses
        player.frames(30);
        player.key(SDL_SCANCODE_ESCAPE, 1);  // and goes on
        player.key(SDL_SCANCODE_RIGHT, 30);
        session.finish();
    }
    const std::string text = contents(file);
    for (const char* line :
         {"seed 7\n", "store int ModeUnlocked 4\n", "\nboot\n",
          "pointer down /Canvas/ConsentPanel/Agree ", "pointer up /Canvas/Home/Play over ",
          "key \"Escape\"\n", "gear reverse\n", "\ndrive 1.0 ", "expect store.int.Currency ==",
          "expect time.game == ", "expect car.position == ", "expect GameManager.phase == "})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

    options.dataDir = replayed.path();
    options.seed = 1;  // the recording names its own
    std::ostringstream report;
    const ScenarioResult result = runScenario(file, options, report);
    EXPECT_EQ(result.failed, 0) << report.str();
    EXPECT_GT(result.passed, 10) << report.str();
    if (const char* keep = std::getenv("CARPARK_KEEP_RECORDINGS"))
        fs::copy_file(file, fs::path(keep) / ("mode" + std::to_string(mode) + "-level1.scn"),
                      fs::copy_options::overwrite_existing);
}

INSTANTIATE_TEST_SUITE_P(EachMode, RecordedDrive, ::testing::Range(1, 6));

}  // namespace
}  // namespace carpark
