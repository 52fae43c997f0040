// The game in the page: the start scene on, played by touch, tilt, mouse and keys on the
// browser front end, one shown frame per animation frame, so the page never blocks. The saved
// game is the store on a folder the browser keeps, with the analytics lines: after a frame that
// wrote either, the folder is copied to the browser's storage before the next frame runs, and a
// copy the browser refuses stops the game with the reason on the page. The page is told what its
// watchers (a test, a benchmark) look for: the scene, the wallet, the first drawn frames of the
// start scene and the menu.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "analytics/analytics.h"
#include "browser/browser_front_end.h"
#include "desktop/desktop_sound.h"
#include "engine/engine.h"
#include "level/saved_keys.h"
#include "log/log.h"
#include "registration.h"
#include "scenario/reference.h"
#include "shown_run.h"
#include "ui/interface_layout.h"
#include "vehicle/autopilot.h"
#include "vehicle/car_controller.h"

// The page's side (page.js).
extern "C" {
void pageShowError(const char* line);
void pageAnnounce(const char* key, int value);
void pageAnnounceText(const char* key, const char* value);
void pageOpenStorage(const char* folder);
void pagePersist();
int pageSaving();
int pageAutopilotAsked();
}

namespace carpark {
namespace {

constexpr const char* kSaveFolder = "/save";  // the browser's storage, mounted there
constexpr const char* kScenes = "/scenes";
// The session's recording stays in memory: the browser's storage is kept for the saved game.
constexpr const char* kRecording = "/tmp/session.scn";

// SDL's audio is the browser's own audio in this build, fed by our mixer as on the desktop.
std::unique_ptr<SoundDevice> openSound() {
    try {
        return DesktopSound::open(findClipsFolder(kScenes));
    } catch (const std::exception& e) {
        logger().debug(std::string("the game runs silent: ") + e.what());
        return nullptr;
    }
}

class WebGame {
public:
    void start() {
        frontEnd_ = std::make_unique<BrowserFrontEnd>(PageCanvas::open("#canvas"), openSound(),
                                                      kSaveFolder);
        RunOptions options;
        options.scenes = kScenes;
        options.dataDir = kSaveFolder;
        session_ = std::make_unique<ShownSession>(options, std::nullopt, *frontEnd_,
                                                  std::filesystem::path(kRecording));
        autopilot_ = pageAutopilotAsked() != 0;
        writes_ = writes();
        announce();
        emscripten_set_main_loop_arg([](void* game) { static_cast<WebGame*>(game)->tick(); }, this,
                                     0, false);
    }

    void stop(const std::string& why) {
        emscripten_cancel_main_loop();
        pageShowError(why.c_str());
    }

    bool running() const { return session_ != nullptr; }
    Engine& engine() { return session_->engine(); }
    const DrawingSurface& surface() { return *frontEnd_->surface(); }
    void driveByAutopilot() { autopilot_ = true; }

private:
    // The browser copies the store's folder while no frame runs, so the copy holds a frame's
    // writes whole, and the next frame waits for it.
    void tick() {
        if (pageSaving()) return;
        try {
            session_->step();
            announceFirstFrame("Start", "startFrame", startShown_);
            announceFirstFrame("Menu", "menuFrame", menuShown_);
            if (autopilot_) keepAutopilotOn();
            announce();
            showAnalyticsFailure();
            if (writes() == writes_) return;
            writes_ = writes();
            pagePersist();
        } catch (const std::exception& e) {
            stop(e.what());
        }
    }

    // The store's commits and the analytics lines that reached the folder: both only grow.
    uint64_t writes() {
        return engine().store().commits() + Analytics::of(engine()).linesWritten();
    }

    // Lost analytics are no reason to stop the game, but never a silent loss.
    void showAnalyticsFailure() {
        const std::string why = Analytics::of(engine()).failure();
        if (why.empty() || analyticsFailed_) return;
        analyticsFailed_ = true;
        pageShowError(("the analytics cannot be written to the browser's storage: " + why).c_str());
    }

    // The player's car, once the level offers its route, is driven by the autopilot.
    void keepAutopilotOn() {
        if (engine().activeScene().name != "Game" || !liveRoute(engine())) return;
        CarController& car = activeCar(engine());
        if (auto* pilot = car.object().component<Autopilot>())
            pilot->setEnabled(true);
        else
            car.object().addComponent<Autopilot>();
    }

    // Once `scene`'s first frame has been drawn: when, in ms since the page's navigation began.
    void announceFirstFrame(const std::string& scene, const char* key, bool& announced) {
        if (announced || engine().activeScene().name != scene) return;
        announced = true;
        pageAnnounce(key, static_cast<int>(emscripten_performance_now()));
    }

    void announce() {
        const std::string& scene = engine().activeScene().name;
        if (scene != scene_) {
            scene_ = scene;
            pageAnnounceText("scene", scene.c_str());
        }
        const int wallet = saved::Currency.get(engine());
        if (wallet != wallet_) {
            wallet_ = wallet;
            pageAnnounce("wallet", wallet);
        }
    }

    std::unique_ptr<BrowserFrontEnd> frontEnd_;
    std::unique_ptr<ShownSession> session_;
    uint64_t writes_ = 0;
    bool analyticsFailed_ = false;
    bool autopilot_ = false;
    bool startShown_ = false;
    bool menuShown_ = false;
    std::string scene_;
    int wallet_ = -1;
};

WebGame game;

// A hook's answer, kept until the next.
const char* answer(std::string text) {
    static std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

}  // namespace
}  // namespace carpark

extern "C" {

EMSCRIPTEN_KEEPALIVE void carparkStorageOpened(int opened) {
    if (!opened) return carpark::game.stop("the browser refuses to keep the saved game");
    try {
        carpark::game.start();
    } catch (const std::exception& e) {
        carpark::game.stop(e.what());
    }
}

EMSCRIPTEN_KEEPALIVE void carparkStorageFailed(char* reason) {
    carpark::game.stop(std::string("the saved game cannot be written to the browser's storage: ") +
                       reason);
    std::free(reason);
}

// What a scenario's REF reads now, as JSON ({"error": ...} when it names nothing).
EMSCRIPTEN_KEEPALIVE const char* carparkQuery(const char* ref) {
    using namespace carpark;
    if (!game.running()) return answer(R"({"error": "the game has not started"})");
    try {
        return answer(resolve(game.engine(), ref, {}).view.value.dump());
    } catch (const std::exception& e) {
        return answer(json{{"error", e.what()}}.dump());
    }
}

// Where the interface element at `path` is on the page, in page points from the canvas's top
// left, and how much it shows ({"x", "y", "width", "height", "alpha"}), or null when it is not
// laid out.
EMSCRIPTEN_KEEPALIVE const char* carparkPlaceOf(const char* path) {
    using namespace carpark;
    if (!game.running()) return answer("null");
    const SceneObject* object = game.engine().findByPath(path);
    const DrawingSurface& surface = game.surface();
    const float points = 1.0f / surface.density();
    for (const LaidOutElement& element : layOutInterface(game.engine(), surface.size()))
        if (object && element.object == object)
            return answer(json{{"x", element.min.x * points},
                               {"y", element.min.y * points},
                               {"width", (element.max.x - element.min.x) * points},
                               {"height", (element.max.y - element.min.y) * points},
                               {"alpha", element.alpha}}
                              .dump());
    return answer("null");
}

EMSCRIPTEN_KEEPALIVE void carparkAutopilot() {
    carpark::game.driveByAutopilot();
}
}

int main() {
    carpark::registerEverything();
    pageOpenStorage(carpark::kSaveFolder);
    return 0;
}
