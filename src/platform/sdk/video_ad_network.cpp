/*
 * Simulates a video ad service without a real one. Starting, loading and showing each note the
 * call and queue an answer, and render() runs the queued answers in call order, so starting,
 * loading and showing in one frame can all succeed together. A placement moves from loaded_ into
 * shown_, which holds the one video on screen until its time runs out or it is skipped. Each
 * listener is a raw pointer paired with an `alive` reference, tested just before the listener is
 * called because its owner may have gone since the request.
 */
#include "sdk/video_ad_network.h"

#include <cmath>

#include "sdk/placeholder_screen.h"
#include "ui/controls.h"
#include "ui/graphics.h"
#include "ui/layout.h"

namespace carpark {

// The unknown state is spelled "undetermined" here, although shownVideoOutcomeNamed() reads that
// outcome as "unknown". The final return covers a value outside the enumeration.
const char* showCompletionStateName(ShowCompletionState state) {
    switch (state) {
        case ShowCompletionState::skipped:
            return "skipped";
        case ShowCompletionState::completed:
            return "completed";
        case ShowCompletionState::unknown:
            return "undetermined";
    }
    return "undetermined";
}

std::optional<ShownVideoOutcome> shownVideoOutcomeNamed(const std::string& name) {
    if (name == "complete") return ShownVideoOutcome::complete;
    if (name == "skip") return ShownVideoOutcome::skip;
    if (name == "unknown") return ShownVideoOutcome::unknown;
    if (name == "fail") return ShownVideoOutcome::fail;
    if (name == "click") return ShownVideoOutcome::click;
    return std::nullopt;
}

// Read when a load is answered, not when it is requested, so a change made before that frame's
// render() still counts. A placement already loaded stays loaded.
void VideoAdNetwork::setFill(const std::string& placement, bool fill) {
    if (fill)
        noFill_.erase(placement);
    else
        noFill_.insert(placement);
}

// Placements start out unskippable. The setting is copied when a video starts, so changing it does
// not affect the one on screen.
void VideoAdNetwork::setSkippable(const std::string& placement, bool skippable) {
    if (skippable)
        skippable_.insert(placement);
    else
        skippable_.erase(placement);
}

void VideoAdNetwork::initialize(const std::string& gameId, bool testMode, Ref<Tracked> alive,
                                VideoAdStartListener* listener) {
    note("init|" + gameId + "|test=" + (testMode ? "true" : "false"));
    answers_.push_back([this, gameId, alive, listener] {
        if (gameId.empty()) {
            note("init_failed|invalid_argument|no game id");
            if (alive) listener->startFailed("invalid_argument", "no game id");
            return;
        }
        initialized_ = true;
        note("init_complete");
        if (alive) listener->startCompleted();
    });
}

void VideoAdNetwork::load(const std::string& placement, Ref<Tracked> alive,
                          VideoAdLoadListener* listener) {
    note("load|" + placement);
    answers_.push_back([this, placement, alive, listener] {
        auto fail = [&](const std::string& error, const std::string& message) {
            note("load_failed|" + placement + "|" + error + "|" + message);
            if (alive) listener->loadFailed(placement, error, message);
        };
        // Checked at answer time: a load requested straight after initialize() finds the flag
        // already set, because the start-up answer runs first.
        if (!initialized_) return fail("not_initialized", "the network has not started");
        if (noFill_.contains(placement)) return fail("no_fill", "no video to offer");
        loaded_.insert(placement);
        note("loaded|" + placement);
        if (alive) listener->loaded(placement);
    });
}

void VideoAdNetwork::show(const std::string& placement, Ref<Tracked> alive,
                          VideoAdShowListener* listener) {
    note("show|" + placement);
    answers_.push_back([this, placement, answer = ShowAnswer{alive, listener}] {
        auto fail = [&](const std::string& error, const std::string& message) {
            note("show_failed|" + placement + "|" + error + "|" + message);
            if (answer.alive) answer.listener->showFailed(placement, error, message);
        };
        // Both refusals come before the load is used up and before an outcome is taken from the
        // queue, so a refused show costs neither.
        if (shown_) return fail("already_showing", "another video is on screen");
        if (!loaded_.contains(placement)) return fail("not_ready", "the placement is not loaded");
        loaded_.erase(placement);  // a loaded video plays once
        startShowing(placement, answer);
    });
}

// Takes the next scripted outcome, or completes if none is queued. A scripted failure leaves
// shown_ empty and puts up no screen, but the placement must still be loaded again, as show() has
// already removed it from loaded_.
void VideoAdNetwork::startShowing(const std::string& placement, ShowAnswer answer) {
    ShownVideoOutcome outcome = ShownVideoOutcome::complete;
    if (!outcomes_.empty()) {
        outcome = outcomes_.front();
        outcomes_.pop_front();
    }
    if (outcome == ShownVideoOutcome::fail) {
        note("show_failed|" + placement + "|video_player_error|the video could not play");
        if (answer.alive)
            answer.listener->showFailed(placement, "video_player_error",
                                        "the video could not play");
        return;
    }
    shown_ = Shown{};
    Shown& shown = *shown_;
    shown.placement = placement;
    shown.answer = answer;
    shown.endsAt = engine_.clock().realTime + kVideoSeconds;
    // A scripted skip changes only the state reported at the end; the video still runs for its
    // full kVideoSeconds.
    if (outcome == ShownVideoOutcome::skip) shown.ending = ShowCompletionState::skipped;
    if (outcome == ShownVideoOutcome::unknown) shown.ending = ShowCompletionState::unknown;
    putUpScreen(shown, skippable_.contains(placement));
    note("show_started|" + placement);
    if (answer.alive) answer.listener->showStarted(placement);
    if (outcome == ShownVideoOutcome::click) {
        note("clicked|" + placement);
        if (answer.alive) answer.listener->clicked(placement);
    }
}

void VideoAdNetwork::skipShownVideo() {
    if (shown_ && shown_->skippable) finishShowing(ShowCompletionState::skipped);
}

// Needs a video in shown_, which callers check first. shown_ is emptied before the listener is
// told, so a listener that calls skipShownVideo() from showCompleted() finds nothing to end twice.
void VideoAdNetwork::finishShowing(ShowCompletionState state) {
    Shown ended = std::move(*shown_);
    shown_.reset();
    if (SceneObject* screen = ended.screen.get()) engine_.destroy(*screen);
    note("completed|" + ended.placement + "|" + showCompletionStateName(state));
    if (ended.answer.alive) ended.answer.listener->showCompleted(ended.placement, state);
}

void VideoAdNetwork::render() {
    // Answers may call again; those calls are answered at the end of the next frame.
    auto due = std::move(answers_);
    // A moved-from container has unspecified contents, so it is emptied before answers add new
    // requests to it.
    answers_.clear();
    for (const auto& answer : due) answer();
    if (!shown_) return;
    const double left = shown_->endsAt - engine_.clock().realTime;
    if (left <= 0.0) return finishShowing(shown_->ending);
    // Rounding up keeps the count at 1 or more while the video runs: 2.3 seconds left shows 3, and
    // 0.2 shows 1. Without a label the video still ends on time.
    if (auto* label = dynamic_cast<Text*>(shown_->countdown.get()))
        label->text = "Video ad\n" + shown_->placement + "\n" +
                      std::to_string(static_cast<int>(std::ceil(left)));
}

void VideoAdNetwork::putUpScreen(Shown& shown, bool skippable) {
    PlaceholderScreen placeholder =
        putUpPlaceholderScreen(engine_, "Video Ad", Color(0.05f, 0.1f, 0.08f, 1.0f), "Countdown");
    SceneObject& screen = placeholder.screen;
    shown.countdown = &placeholder.label;
    shown.screen = screen;
    shown.skippable = skippable;
    if (!skippable) return;
    SceneObject& skip = engine_.createObject("Skip", &screen);
    auto& corner = skip.addComponent<InterfaceRect>();
    corner.anchorMinimum = corner.anchorMaximum = Vec2(1.0f, 1.0f);
    corner.size = Vec2(120.0f, 50.0f);
    skip.addComponent<Image>();
    skip.addComponent<Button>().addListener([this] {
        // finishShowing() dereferences shown_, so a press arriving after the video has ended must
        // stop here.
        if (shown_) finishShowing(ShowCompletionState::skipped);
    });
    SceneObject& text = engine_.createObject("Label", &skip);
    text.addComponent<InterfaceRect>();
    text.addComponent<Text>().text = "Skip";
}

}  // namespace carpark
