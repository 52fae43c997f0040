// The page's game until the browser front end lands: the first level of each mode, played
// headless by the autopilot on the virtual clock, on the saved game the browser keeps. The page
// never blocks: each animation frame runs game frames for a slice of its time, and a frame
// that wrote the store has the store's folder copied to the browser's storage after it. A
// WebGL 2 canvas drawn by a shader of our own shows the page can draw.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "level/saved_keys.h"
#include "level_run.h"
#include "web_canvas.h"

namespace carpark {
namespace {

constexpr const char* kSaveFolder = "/save";  // the browser's storage, mounted there
constexpr int kModes = 5;
constexpr double kSliceMilliseconds = 10.0;  // of each animation frame, for game frames

// The page's side: report lines, the outcome for whoever watches the page, and the copy of
// the saved game to the browser's storage (one at a time; a write meanwhile asks for another).
EM_JS(void, report, (const char* line), {
    const text = UTF8ToString(line);
    console.log(text);
    document.getElementById('log').textContent += text + '\n';
});
EM_JS(void, showError, (const char* line), {
    const text = UTF8ToString(line);
    console.error(text);
    document.getElementById('error').textContent = text;
    window.carpark.error = text;
});
EM_JS(void, announce, (const char* key, int value), { window.carpark[UTF8ToString(key)] = value; });
EM_JS(void, persist, (), {
    const state = window.carpark;
    if (state.saving) {
        state.saveAgain = true;
        return;
    }
    state.saving = true;
    state.saved = false;
    FS.syncfs(false, function done(error) {
        if (error) {
            _carparkStorageFailed(allocateUTF8(String(error.message || error)));
        } else if (state.saveAgain) {
            state.saveAgain = false;
            FS.syncfs(false, done);
            return;
        }
        state.saving = false;
        state.saved = !error;
    });
});
EM_JS(void, openStorage, (const char* folder), {
    const path = UTF8ToString(folder);
    FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function(error) { _carparkStorageOpened(error ? 0 : 1); });
});

class WebGame {
public:
    void start() {
        LevelRunOptions options = levelOptions(1);
        auto first = std::make_unique<LevelRun>(options);
        const int wallet = saved::Currency.get(first->engine());
        report(("saved wallet " + std::to_string(wallet)).c_str());
        announce("savedWallet", wallet);
        begin(std::move(first));
        emscripten_set_main_loop_arg([](void* game) { static_cast<WebGame*>(game)->tick(); },
                                     this, 0, false);
    }

    void stop(const std::string& why) {
        emscripten_cancel_main_loop();
        run_.reset();
        showError(why.c_str());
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
        commits_ = run_->engine().store().commits();
        run_->begin();
    }

    void tick() {
        try {
            const double end = emscripten_get_now() + kSliceMilliseconds;
            bool playing = true;
            while (playing && emscripten_get_now() < end) playing = run_->advance();
            if (!playing) finishLevel();
            saveIfWritten();
        } catch (const std::exception& e) {
            stop(e.what());
        }
    }

    void finishLevel() {
        const LevelReport level = run_->finish();
        report(("mode " + std::to_string(level.mode) + " level " + std::to_string(level.level) +
                ": " + summary(level))
                   .c_str());
        const int wallet = saved::Currency.get(run_->engine());
        run_.reset();  // its store commits what is left as it closes
        persist();
        if (++mode_ <= kModes) return begin(std::make_unique<LevelRun>(levelOptions(mode_)));
        emscripten_cancel_main_loop();
        report(("wallet " + std::to_string(wallet)).c_str());
        announce("wallet", wallet);
        announce("finished", 1);
    }

    void saveIfWritten() {
        if (!run_) return;
        const uint64_t commits = run_->engine().store().commits();
        if (commits == commits_) return;
        commits_ = commits;
        persist();
    }

    std::unique_ptr<LevelRun> run_;
    uint64_t commits_ = 0;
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
    carpark::drawCanvas("#canvas");
    carpark::openStorage(carpark::kSaveFolder);
    return 0;
}
