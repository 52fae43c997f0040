// The stand-in for the second ad network's SDK, one per engine: a platform-supported query,
// start-up with a game identifier, a test-mode flag and a listener, and placements that are
// loaded and shown with listeners of their own.
//
// Every answer comes at the end of the frame of the call, on the main thread, so the game's
// handlers may run game code. A listener that is gone by then is skipped. A shown
// video puts a placeholder screen over the game with a countdown of `kVideoSeconds` of real
// time; a placement marked skippable also carries a "Skip" button, which ends it as skipped.
//
// Scriptable for tests and QA: fill or no fill per placement (fill by default), and what each
// shown video does next, queued in order (complete by default): complete, skip, unknown (the
// outcome cannot be told), fail (to show) or click (then complete).
//
// Every call and notification is one line of `journal()`, fields joined by "|":
//   init|GAMEID|test=BOOL  init_complete  init_failed|ERROR|MESSAGE
//   load|P  loaded|P  load_failed|P|ERROR|MESSAGE
//   show|P  show_failed|P|ERROR|MESSAGE  show_started|P  clicked|P  completed|P|STATE
#pragma once
#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/ref.h"
#include "engine/engine.h"

namespace carpark {

enum class ShowCompletionState : int32_t { skipped, completed, unknown };
enum class ShownVideoOutcome : int32_t { complete, skip, unknown, fail, click };

const char* showCompletionStateName(ShowCompletionState state);
std::optional<ShownVideoOutcome> shownVideoOutcomeNamed(const std::string& name);

class VideoAdStartListener {
public:
    virtual ~VideoAdStartListener() = default;
    virtual void startCompleted() = 0;
    virtual void startFailed(const std::string& error, const std::string& message) = 0;
};

class VideoAdLoadListener {
public:
    virtual ~VideoAdLoadListener() = default;
    virtual void loaded(const std::string& placement) = 0;
    virtual void loadFailed(const std::string& placement, const std::string& error,
                            const std::string& message) = 0;
};

class VideoAdShowListener {
public:
    virtual ~VideoAdShowListener() = default;
    virtual void showFailed(const std::string& placement, const std::string& error,
                            const std::string& message) = 0;
    virtual void showStarted(const std::string& placement) = 0;
    virtual void clicked(const std::string& placement) = 0;
    virtual void showCompleted(const std::string& placement, ShowCompletionState state) = 0;
};

class VideoAdNetwork : public FrameStage {
public:
    static constexpr double kVideoSeconds = 5.0;

    explicit VideoAdNetwork(Engine& engine) : engine_(engine) {}
    static VideoAdNetwork& of(Engine& engine) { return engine.subsystem<VideoAdNetwork>(); }

    // The game's side. A listener must be a tracked object (a component), so that one destroyed
    // before its answer is skipped instead of called.
    bool isSupported() const { return supported_; }
    template <class L>
    requires std::derived_from<L, Tracked> && std::derived_from<L, VideoAdStartListener>
    void initialize(const std::string& gameId, bool testMode, L& listener) {
        initialize(gameId, testMode, Ref<Tracked>(&listener), &listener);
    }
    template <class L>
    requires std::derived_from<L, Tracked> && std::derived_from<L, VideoAdLoadListener>
    void load(const std::string& placement, L& listener) {
        load(placement, Ref<Tracked>(&listener), &listener);
    }
    template <class L>
    requires std::derived_from<L, Tracked> && std::derived_from<L, VideoAdShowListener>
    void show(const std::string& placement, L& listener) {
        show(placement, Ref<Tracked>(&listener), &listener);
    }
    bool isInitialized() const { return initialized_; }

    // The script.
    void setSupported(bool supported) { supported_ = supported; }
    void setInitialized(bool initialized) { initialized_ = initialized; }
    void setFill(const std::string& placement, bool fill);
    void setSkippable(const std::string& placement, bool skippable);
    void queueOutcome(ShownVideoOutcome outcome) { outcomes_.push_back(outcome); }
    // Ends the video on screen now, as its skip control does (nothing without one).
    void skipShownVideo();

    const std::vector<std::string>& journal() const { return journal_; }
    bool videoShown() const { return shown_.has_value(); }

    void render() override;

private:
    struct ShowAnswer {
        Ref<Tracked> alive;
        VideoAdShowListener* listener = nullptr;
    };
    struct Shown {
        std::string placement;
        ShowAnswer answer;
        ShowCompletionState ending = ShowCompletionState::completed;
        double endsAt = 0.0;
        bool skippable = false;
        Ref<SceneObject> screen;
        Ref<Component> countdown;
    };

    void initialize(const std::string& gameId, bool testMode, Ref<Tracked> alive,
                    VideoAdStartListener* listener);
    void load(const std::string& placement, Ref<Tracked> alive, VideoAdLoadListener* listener);
    void show(const std::string& placement, Ref<Tracked> alive, VideoAdShowListener* listener);
    void startShowing(const std::string& placement, ShowAnswer answer);
    void finishShowing(ShowCompletionState state);
    void putUpScreen(Shown& shown, bool skippable);
    void note(std::string line) { journal_.push_back(std::move(line)); }

    Engine& engine_;
    bool supported_ = true;
    bool initialized_ = false;
    std::set<std::string> noFill_;
    std::set<std::string> skippable_;
    std::set<std::string> loaded_;
    std::deque<ShownVideoOutcome> outcomes_;
    std::vector<std::function<void()>> answers_;  // due at the end of the next frame
    std::optional<Shown> shown_;
    std::vector<std::string> journal_;
};

}  // namespace carpark
