/*
 * Photographs the game's screens and drives at each window size. takeShots() opens one front end
 * for all sizes, and photographSize() resizes its window, runs the screen tours and then drives
 * the first level of each mode. One Photographer per size receives the pictures of both, writes
 * them as they come and keeps them for the contact sheet. A failed tour or drive is reported and
 * turns the result to 1, but the remaining ones still run.
 */
#include "screen_shots.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "contact_sheet.h"
#include "desktop/window.h"
#include "desktop_loading.h"
#include "engine/engine.h"
#include "level_run.h"
#include "scenario/scenario_runner.h"
#include "screen_tour.h"
#include "ui/event_dispatcher.h"
#include "ui/layout_check.h"
#include "virtual_display.h"

namespace carpark {

namespace {

constexpr double kDriveStartSeconds = 5.0;  // game time: the fly-over is over, the car ready

// Tours reach it through look(), drives call take() directly. It holds the window by reference, so
// the window must outlive it.
class Photographer : public ScreenVisitor {
public:
    Photographer(const DrawingSurface& window, std::filesystem::path folder)
        : window_(window), folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
    }

    void look(const std::string& screen, Engine&) override { take(screen); }

    void take(const std::string& name) {
        // Kept in memory as well as written, since the contact sheet is made from the whole list
        // at the end.
        shots_.push_back(window_.capture());
        writePicture(shots_.back(), (folder_ / (name + ".png")).string());
    }

    const std::vector<Picture>& shots() const { return shots_; }

private:
    const DrawingSurface& window_;
    std::filesystem::path folder_;
    std::vector<Picture> shots_;
};

// A first level opens with a hint the player closes before driving.
void closeHint(Engine& engine) {
    SceneObject* close = engine.findByPath("/Canvas/InfoPanel/Close");
    EventDispatcher* dispatcher = EventDispatcher::live();
    if (close && close->activeInTree() && dispatcher) dispatcher->tap(*close);
}

// The first level of a mode driven by the autopilot, photographed as it starts and halfway
// through the drive, which a headless run of the same level measures first.
bool photographDrive(const RunOptions& options, int mode, Photographer& photographer,
                     std::ostream& out) {
    LevelRunOptions level;
    static_cast<RunOptions&>(level) = options;
    level.mode = mode;
    level.level = 1;
    level.autopilot = true;
    try {
        // The first run has no frame callback and serves only to learn the drive's length, from
        // which the second picture's time is worked out.
        const double seconds = LevelRun(level).play().seconds;
        // The middle is held at least 1 s after the start picture: a 40 s drive is taken at 5 s
        // and 20 s, an 8 s drive at 5 s and 6 s instead of 4 s.
        const double middle = std::max(kDriveStartSeconds + 1.0, seconds / 2.0);
        std::vector<std::pair<double, std::string>> due = {
            {kDriveStartSeconds, "mode" + std::to_string(mode) + "-start"},
            {middle, "mode" + std::to_string(mode) + "-middle"}};
        // Takes at most one picture per call, the earliest due first, so the list must stay in
        // time order. The result is true while a picture is still due and false once both are
        // taken.
        level.beforeShownFrame = [&](Engine& engine) {
            closeHint(engine);
            if (!due.empty() && engine.clock().gameTime >= due.front().first) {
                photographer.take(due.front().second);
                due.erase(due.begin());
            }
            return !due.empty();
        };
        LevelRun(level).play();
        return true;
    } catch (const std::exception& e) {
        out << "mode " << mode << " level 1: " << e.what() << "\n";
        return false;
    }
}

int photographSize(const RunOptions& options, const std::filesystem::path& folder, Vec2 size,
                   int modes, DrawingSurface& window, std::ostream& out) {
    window.resize(static_cast<int>(size.x), static_cast<int>(size.y));
    Photographer photographer(window, folder / sizeName(size));
    bool whole = true;
    for (const auto& script : screenTours(options.scenes)) {
        // A tour's output is held back and shown only if the tour fails.
        std::ostringstream said;
        const ScenarioResult r = runScenario(script, options, said);
        if (r.failed > 0 || r.unreadable) {
            out << said.str();
            whole = false;
        }
    }
    // The drive stands before the && so that it still runs when something earlier has failed.
    for (int mode = 1; mode <= modes; ++mode)
        whole = photographDrive(options, mode, photographer, out) && whole;
    // The sheet shows the pictures in the order taken: the tours' screens, then each mode's start
    // and middle.
    writePicture(contactSheet(photographer.shots()), (folder / (sizeName(size) + ".png")).string());
    return whole ? 0 : 1;
}

}  // namespace

int takeShots(const RunOptions& options, const std::filesystem::path& folder,
              const std::vector<Vec2>& sizes, std::ostream& out) {
    // Declared before the front end so that it is destroyed after it, as locals go in reverse
    // order; the window must not lose its display first.
    std::unique_ptr<VirtualDisplay> display;
    if (!Window::displayAvailable()) display = std::make_unique<VirtualDisplay>();
    DesktopOpening silent;
    silent.sound = false;
    const std::unique_ptr<FrontEnd> frontEnd = desktopModule().open(silent);
    RunOptions shown = options;
    shown.frontEnd = frontEnd.get();
    LevelRunOptions game;
    static_cast<RunOptions&>(game) = shown;
    const int modes = static_cast<int>(levelCounts(game).size());
    // Once a size has given 1 the maximum keeps it, whatever later sizes give.
    int result = 0;
    for (Vec2 size : sizes)
        result =
            std::max(result, photographSize(shown, folder, size, modes, *frontEnd->surface(), out));
    return result;
}

}  // namespace carpark
