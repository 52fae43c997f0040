// The page's game until the browser front end lands: the first level of each mode, played
// headless by the autopilot on the virtual clock, on the saved game the browser keeps. The page
// never blocks: each animation frame runs game frames for a slice of its time, and after a
// frame that wrote the store the store's folder is copied to the browser's storage before the
// next frame runs. A WebGL 2 canvas drawn by a shader of our own shows the page can draw.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "analytics/analytics.h"
#include "level/saved_keys.h"
#include "level_run.h"
#include "registration.h"
#include "web_canvas.h"

// The page's side (page.js).
extern "C" {
void pageReport(const char* line);
void pageShowError(const char* line);
void pageAnnounce(const char* key, int value);
void pageOpenStorage(const char* folder);
void pagePersist();
int pageSaving();
}

namespace carpark {
namespace {

constexpr const char* kSaveFolder = "/save";  // the browser's storage, mounted there
constexpr int kModes = 5;
constexpr double kSliceMilliseconds = 10.0;  // of each animation frame, for game frames

class WebGame {
public:
    void start() {
        LevelRunOptions options = levelOptions(1);
        auto first = std::make_unique<LevelRun>(options);
        const int wallet = saved::Currency.get(first->engine());
        pageReport(("saved wallet " + std::to_string(wallet)).c_str());
        pageAnnounce("savedWallet", wallet);
        begin(std::move(first));
        emscripten_set_main_loop_arg([](void* game) { static_cast<WebGame*>(game)->tick(); }, this,
                                     0, false);
    }

    void stop(const std::string& why) {
        emscripten_cancel_main_loop();
        run_.reset();
        pageShowError(why.c_str());
    }

private:
    LevelRunOptions levelOptions(int mode) const {
        LevelRunOptions options;
        options.scenes = "/scenes";
        options.dataDir = kSaveFolder;
        options.mode = mode;
        options.level = 1;
        options.autopilot = true;
        return options;
    }

    void begin(std::unique_ptr<LevelRun> run) {
        run_ = std::move(run);
        writes_ = writes();
        run_->begin();
    }

    // The browser copies the store's folder while no frame runs, so the copy holds a frame's
    // writes whole, and the next frame waits for it.
    void tick() {
        if (pageSaving()) return;
        try {
            if (!run_) return begin(std::make_unique<LevelRun>(levelOptions(mode_)));
            const double end = emscripten_get_now() + kSliceMilliseconds;
            bool playing = true;
            while (playing && !wrote() && emscripten_get_now() < end) playing = run_->advance();
            if (!playing) return finishLevel();
            showAnalyticsFailure();
            if (!wrote()) return;
            writes_ = writes();
            pagePersist();
        } catch (const std::exception& e) {
            stop(e.what());
        }
    }

    // The store's commits and the analytics lines that reached the folder: both only grow.
    uint64_t writes() const {
        return run_->engine().store().commits() + Analytics::of(run_->engine()).linesWritten();
    }
    bool wrote() const { return writes() != writes_; }

    // Lost analytics are no reason to stop the game, but never a silent loss.
    void showAnalyticsFailure() {
        const std::string why = Analytics::of(run_->engine()).failure();
        if (why.empty() || analyticsFailed_) return;
        analyticsFailed_ = true;
        pageShowError(("the analytics cannot be written to the browser's storage: " + why).c_str());
    }

    void finishLevel() {
        const LevelReport level = run_->finish();
        pageReport(("mode " + std::to_string(level.mode) + " level " + std::to_string(level.level) +
                    ": " + summary(level))
                       .c_str());
        const int wallet = saved::Currency.get(run_->engine());
        run_.reset();  // its store commits what is left as it closes
        pagePersist();
        if (++mode_ <= kModes) return;
        emscripten_cancel_main_loop();
        pageReport(("wallet " + std::to_string(wallet)).c_str());
        pageAnnounce("wallet", wallet);
        pageAnnounce("finished", 1);
    }

    std::unique_ptr<LevelRun> run_;
    uint64_t writes_ = 0;
    bool analyticsFailed_ = false;
    int mode_ = 1;
};

WebGame game;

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
}

int main() {
    carpark::registerEverything();
    carpark::drawCanvas("#canvas");
    pageOpenStorage(carpark::kSaveFolder);
    return 0;
}
