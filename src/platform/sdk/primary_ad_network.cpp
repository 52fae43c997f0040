/*
 * Plays an ad network inside the engine. Requests write a line to the journal and queue their
 * answer in pending_ with a due time; nothing is answered inside the request itself. render()
 * drives everything: it runs the actions handed over in earlier frames on its own thread, then
 * raises each due answer on the helper thread while it waits. Callbacks may call the network
 * again, so game code is called with mutex_ released, after the shared state has been copied or
 * moved out.
 */
#include "sdk/primary_ad_network.h"

#include <algorithm>
#include <exception>

#include "log/log.h"
#include "log/thread_context.h"
#include "scene/scene_loader.h"
#include "sdk/placeholder_screen.h"

namespace carpark {

namespace {

// Indexed by the value of PrimaryAdFormat, so the order must follow the enum; fill_ uses the same
// positions. The names also appear in the journal and are what primaryAdFormatNamed() accepts.
constexpr const char* kFormatNames[] = {"banner", "interstitial", "rewarded",
                                        "rewarded-interstitial", "app-open"};
constexpr const char* kOutcomeNames[] = {"close", "fail", "click", "pay"};
constexpr const char* kPositionNames[] = {"Top",        "Bottom",      "TopLeft", "TopRight",
                                          "BottomLeft", "BottomRight", "Center"};
constexpr const char* kShowFailure = "The ad could not be shown.";
constexpr const char* kRewardType = "coins";
constexpr double kRewardAmount = 10.0;

std::string joinedKeywords(const AdRequest& request) {
    std::string text;
    for (const auto& word : request.keywords) text += (text.empty() ? "" : ",") + word;
    return text;
}

// What the lending thread's code is tied to: its engine, scene loader, log and references.
ThreadContext thisThreadsContext() {
    // Uses running(), not current(), because current() throws when there is no loader; a null is
    // passed on as it is.
    return {SceneTree::hasCurrent() ? &SceneTree::current() : nullptr, SceneLoader::running(),
            &Log::instance(), &detail::SlotTable::instance()};
}

template <class Handler, class... Args>
void raiseEvent(const Handler& handler, Args&&... args) {
    // The game need not set every handler, and calling an empty std::function would throw.
    if (handler) handler(std::forward<Args>(args)...);
}

}  // namespace

const char* primaryAdFormatName(PrimaryAdFormat format) {
    return kFormatNames[static_cast<int>(format)];
}

const char* bannerPositionName(BannerPosition position) {
    return kPositionNames[static_cast<int>(position)];
}

const char* appStateName(AppState state) {
    return state == AppState::Foreground ? "Foreground" : "Background";
}

std::optional<PrimaryAdFormat> primaryAdFormatNamed(const std::string& name) {
    // The bound is the length of kFormatNames and must grow with it. The match is exact, including
    // case, and an unknown name gives nullopt.
    for (int i = 0; i < 5; ++i)
        if (name == kFormatNames[i]) return static_cast<PrimaryAdFormat>(i);
    return std::nullopt;
}

std::optional<ShownAdOutcome> shownAdOutcomeNamed(const std::string& name) {
    for (int i = 0; i < 4; ++i)
        if (name == kOutcomeNames[i]) return static_cast<ShownAdOutcome>(i);
    return std::nullopt;
}

std::string BannerSize::name() const {
    switch (kind) {
        case Kind::standard:
            return "small";
        case Kind::rectangle:
            return "large";
        case Kind::adaptive:
            return "adaptive";
        case Kind::custom:
            // Only a custom size is named by its measures: width 320 and height 50 give "320x50".
            break;
    }
    return std::to_string(width) + "x" + std::to_string(height);
}

// Full-screen ads.

FullScreenAd::FullScreenAd(PrimaryAdNetwork& network, PrimaryAdFormat format, std::string unit)
    : network_(network), format_(format), unit_(std::move(unit)) {}

std::string FullScreenAd::responseInfo() const {
    return std::string("{\"network\":\"primary test\",\"format\":\"") +
           primaryAdFormatName(format_) + "\",\"unit\":\"" + unit_ + "\"}";
}

bool FullScreenAd::canShow() const {
    std::lock_guard lock(network_.mutex_);
    // An ad can be shown once: show() and destroy() both set used_, and nothing here clears it.
    return loaded_ && !used_;
}

void FullScreenAd::show(std::function<void(const AdReward&)> reward) {
    // Stored before the show is queued, because the closing event reads it from the ad. It is
    // called only for the two rewarded formats.
    reward_ = std::move(reward);
    network_.showFullScreen(*this);
}

void FullScreenAd::destroy() {
    // note() locks mutex_ itself, so it comes before the lock below. Destroying only bars a later
    // show; events already queued for the ad are still raised.
    network_.note(std::string("destroy|") + primaryAdFormatName(format_) + "|" + unit_);
    std::lock_guard lock(network_.mutex_);
    used_ = true;
}

void FullScreenAd::watchRevenue(RevenueWatcher watcher) {
    std::lock_guard lock(network_.mutex_);
    // showFullScreen() copies this list, so a watcher added after the show hears nothing of it.
    revenueWatchers_.push_back(std::move(watcher));
}

// Banner views.

BannerView::BannerView(PrimaryAdNetwork& network, std::string unit, BannerSize size,
                       BannerPosition position)
    : network_(network), unit_(std::move(unit)), size_(size) {
    network_.note("banner-create|" + size_.name() + "|" + unit_ + "|" +
                  bannerPositionName(position));
}

void BannerView::load(const AdRequest& request) {
    network_.note("banner-load|" + size_.name() + "|" + unit_ + "|" + joinedKeywords(request));
    // Whether the load fills, and with which error, is settled at the request; a setFill() or
    // setLoadError() before the answer is due does not change it.
    bool fills = network_.fills(PrimaryAdFormat::banner);
    std::string error;
    {
        std::lock_guard lock(network_.mutex_);
        error = network_.loadError_;
    }
    // The captured shared pointer keeps the view alive until its answer is raised. It requires a
    // view owned by a shared_ptr, as makeBanner() returns.
    network_.later(network_.delay(), [self = shared_from_this(), fills, error] {
        PrimaryAdNetwork& network = self->network_;
        if (fills) {
            network.note("banner-loaded|" + self->size_.name());
            raiseEvent(self->events.loaded);
        } else {
            network.note("banner-failed|" + self->size_.name() + "|" + error);
            raiseEvent(self->events.loadFailed, AdError{error});
        }
    });
}

void BannerView::show() {
    network_.note("banner-show|" + size_.name());
    std::lock_guard lock(network_.mutex_);
    // A destroyed view stays hidden, even when shown again.
    visible_ = !destroyed_;
}

void BannerView::hide() {
    network_.note("banner-hide|" + size_.name());
    std::lock_guard lock(network_.mutex_);
    visible_ = false;
}

void BannerView::destroy() {
    network_.note("banner-destroy|" + size_.name());
    std::lock_guard lock(network_.mutex_);
    destroyed_ = true;
    visible_ = false;
}

void BannerView::setPosition(BannerPosition position) {
    // Moving a banner leaves only a journal line; the view stores no position.
    network_.note("banner-position|" + size_.name() + "|" + bannerPositionName(position));
}

void BannerView::setPosition(int x, int y) {
    network_.note("banner-position|" + size_.name() + "|" + std::to_string(x) + "," +
                  std::to_string(y));
}

void BannerView::watchRevenue(RevenueWatcher watcher) {
    std::lock_guard lock(network_.mutex_);
    revenueWatchers_.push_back(std::move(watcher));
}

bool BannerView::visible() const {
    std::lock_guard lock(network_.mutex_);
    return visible_;
}

// The network.

PrimaryAdNetwork::PrimaryAdNetwork(Engine& engine) : engine_(engine) {
    const PrimaryAdSettings& s = engine.application().settings().primaryAds;
    // These positions are the values of PrimaryAdFormat, in the order of kFormatNames.
    fill_[0] = s.fillBanner;
    fill_[1] = s.fillInterstitial;
    fill_[2] = s.fillRewarded;
    fill_[3] = s.fillRewardedInterstitial;
    fill_[4] = s.fillAppOpen;
    loadError_ = s.loadError;
    delaySeconds_ = s.delaySeconds;
    showSeconds_ = s.showSeconds;
    paidMicros_ = s.paidValue;
    currency_ = s.currency;
    // A name that matches no outcome leaves defaultOutcome_ at its initial value.
    if (auto outcome = shownAdOutcomeNamed(s.shownAd)) defaultOutcome_ = *outcome;
}

PrimaryAdNetwork::~PrimaryAdNetwork() = default;

void PrimaryAdNetwork::note(std::string line) {
    std::lock_guard lock(mutex_);
    journal_.push_back(std::move(line));
}

std::vector<std::string> PrimaryAdNetwork::journal() const {
    std::lock_guard lock(mutex_);
    return journal_;
}

bool PrimaryAdNetwork::initialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

double PrimaryAdNetwork::delay() const {
    std::lock_guard lock(mutex_);
    return delaySeconds_;
}

bool PrimaryAdNetwork::fills(PrimaryAdFormat format) const {
    std::lock_guard lock(mutex_);
    return fill_[static_cast<int>(format)];
}

void PrimaryAdNetwork::later(double seconds, std::function<void()> raise, bool closesAd) {
    // Measured on the engine's real time: at 10.0 with a delay of 0.5 the answer is due at 10.5,
    // so a render() at 10.4 leaves it and one at 10.6 raises it. A delay of 0 still waits for
    // render() to pick it up.
    double due = engine_.clock().realTime + seconds;
    std::lock_guard lock(mutex_);
    pending_.push_back({due, std::move(raise), closesAd});
}

void PrimaryAdNetwork::setRequestConfiguration(const RequestConfiguration& configuration) {
    std::string devices;
    for (const auto& id : configuration.testDeviceIds) devices += (devices.empty() ? "" : ",") + id;
    // Three cases, because an unset choice differs from "no": device ids a and b with the choice
    // unset give "configure|test-devices=a,b|child-directed=unspecified".
    std::string child = !configuration.childDirected   ? "unspecified"
                        : *configuration.childDirected ? "yes"
                                                       : "no";
    note("configure|test-devices=" + devices + "|child-directed=" + child);
}

void PrimaryAdNetwork::initialize(std::function<void()> completed) {
    note("init");
    later(delay(), [this, completed = std::move(completed)] {
        {
            // The flag turns true when the answer is raised, not at the request, and before
            // `completed` runs, so initialized() already holds inside it. The lock ends first
            // because note() takes it again.
            std::lock_guard lock(mutex_);
            initialized_ = true;
        }
        note("initialized");
        raiseEvent(completed);
    });
}

void PrimaryAdNetwork::runOnMainThread(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    // Stamped with the current frame so that render() can hold the action back until a later one.
    handedOver_.emplace_back(engine_.clock().frame, std::move(action));
}

int PrimaryAdNetwork::subscribeAppState(std::function<void(AppState)> listener) {
    note("app-state-subscribe");
    std::lock_guard lock(mutex_);
    appStateListeners_.emplace_back(nextSubscription_, std::move(listener));
    // Returns the number just stored with the listener, then moves on, all under one lock so that
    // no two subscriptions share a number.
    return nextSubscription_++;
}

void PrimaryAdNetwork::unsubscribeAppState(int subscription) {
    note("app-state-unsubscribe");
    std::lock_guard lock(mutex_);
    // An unknown number removes nothing, though the call is still in the journal.
    std::erase_if(appStateListeners_,
                  [subscription](const auto& l) { return l.first == subscription; });
}

void PrimaryAdNetwork::applicationPaused(bool paused) {
    AppState state = paused ? AppState::Background : AppState::Foreground;
    std::vector<std::function<void(AppState)>> listeners;
    {
        std::lock_guard lock(mutex_);
        // Copied so that a listener can subscribe or unsubscribe while it is being called. The
        // copy is made at the pause itself: a listener removed before the next render() still
        // hears of this change.
        for (const auto& [id, listener] : appStateListeners_) listeners.push_back(listener);
    }
    later(0.0, [this, state, listeners] {
        note(std::string("app-state|") + appStateName(state));
        for (const auto& listener : listeners) listener(state);
    });
}

std::shared_ptr<FullScreenAd> PrimaryAdNetwork::makeInterstitial(const std::string& unit) {
    note("create|interstitial|" + unit);
    return std::make_shared<FullScreenAd>(*this, PrimaryAdFormat::interstitial, unit);
}

void PrimaryAdNetwork::loadInterstitial(const std::string& unit, const AdRequest& request,
                                        FullScreenLoaded done) {
    loadFullScreen(PrimaryAdFormat::interstitial, unit, request, std::move(done));
}

void PrimaryAdNetwork::loadRewarded(const std::string& unit, const AdRequest& request,
                                    FullScreenLoaded done) {
    loadFullScreen(PrimaryAdFormat::rewarded, unit, request, std::move(done));
}

void PrimaryAdNetwork::loadRewardedInterstitial(const std::string& unit, const AdRequest& request,
                                                FullScreenLoaded done) {
    loadFullScreen(PrimaryAdFormat::rewardedInterstitial, unit, request, std::move(done));
}

void PrimaryAdNetwork::loadAppOpen(const std::string& unit, const std::string& orientation,
                                   const AdRequest& request, FullScreenLoaded done) {
    note("orientation|" + orientation);
    loadFullScreen(PrimaryAdFormat::appOpen, unit, request, std::move(done));
}

void PrimaryAdNetwork::loadFullScreen(PrimaryAdFormat format, const std::string& unit,
                                      const AdRequest& request, FullScreenLoaded done) {
    const std::string name = primaryAdFormatName(format);
    note("load|" + name + "|" + unit + "|" + joinedKeywords(request));
    // Fill, error text and delay are all read at the request, as for banners, so later settings
    // affect later loads only.
    bool fill = fills(format);
    std::string error;
    {
        std::lock_guard lock(mutex_);
        error = loadError_;
    }
    later(delay(), [this, format, name, unit, fill, error, done = std::move(done)] {
        if (!fill) {
            note("load-failed|" + name + "|" + unit + "|" + error);
            // The callback gets either a null ad with an error or an ad without one, never both.
            raiseEvent(done, nullptr, AdError{error});
            return;
        }
        auto ad = std::make_shared<FullScreenAd>(*this, format, unit);
        {
            std::lock_guard lock(mutex_);
            // Set before `done` runs, so the game can show the ad from within the callback.
            ad->loaded_ = true;
        }
        note("loaded|" + name + "|" + unit);
        raiseEvent(done, ad, std::nullopt);
    });
}

void PrimaryAdNetwork::showFullScreen(FullScreenAd& ad) {
    const std::string name = primaryAdFormatName(ad.format_);
    note("show|" + name + "|" + ad.unit_);
    ShownAdOutcome outcome = defaultOutcome_;
    bool ready = false;
    std::vector<RevenueWatcher> watchers;
    {
        std::lock_guard lock(mutex_);
        // Queued outcomes are used up in order, one for each show: with click and pay queued, the
        // first show is clicked, the second pays and the third takes the default. A show of an ad
        // that is not ready uses one up as well.
        if (!outcomes_.empty()) {
            outcome = outcomes_.front();
            outcomes_.pop_front();
        }
        ready = ad.loaded_ && !ad.used_;
        // Set whatever the outcome, so a failed show also spends the ad and the game must load
        // another. `ready` is worked out first because it depends on the old value.
        ad.used_ = true;
        watchers = ad.revenueWatchers_;
    }
    // The events hold the ad alive, whatever the game does with its slot meanwhile.
    std::shared_ptr<FullScreenAd> shown = ad.shared_from_this();
    // The failing path puts up no screen and queues no closing event; fullScreenFailed is the one
    // event raised.
    if (!ready || outcome == ShownAdOutcome::fail) {
        later(0.0, [this, shown, name] {
            note("show-failed|" + name + "|" + shown->unit_ + "|" + kShowFailure);
            raiseEvent(shown->events.fullScreenFailed, AdError{kShowFailure});
        });
        return;
    }
    // The screen goes up within the call, ahead of the opened event, which waits for render().
    putUpTestAdScreen(ad);
    const int64_t value = paidMicros_;
    const std::string currency = currency_;
    // The order is fixed: opened, impression, then the click or the payment. A plain close raises
    // only the first two. The amount and currency are those at the time of the show.
    later(0.0, [this, shown, name, outcome, value, currency, watchers] {
        FullScreenAd& opened = *shown;
        note("opened|" + name + "|" + opened.unit_);
        raiseEvent(opened.events.fullScreenOpened);
        note("impression|" + name + "|" + opened.unit_);
        raiseEvent(opened.events.impressionRecorded);
        if (outcome == ShownAdOutcome::click) {
            note("clicked|" + name + "|" + opened.unit_);
            raiseEvent(opened.events.clicked);
        }
        if (outcome == ShownAdOutcome::pay) {
            note("paid|" + name + "|" + opened.unit_ + "|" + std::to_string(value) + "|" +
                 currency);
            raiseEvent(opened.events.paid, value, currency);
            for (const auto& watch : watchers) watch(value, currency);
        }
    });
    // Queued after the opening events, and render() takes due entries in queue order, so the ad
    // opens before it closes even when showSeconds_ is 0.
    later(
        showSeconds_,
        [this, shown, name] {
            FullScreenAd& closing = *shown;
            bool rewarded = closing.format_ == PrimaryAdFormat::rewarded ||
                            closing.format_ == PrimaryAdFormat::rewardedInterstitial;
            // The reward comes before the closed event, so a game that acts on closing already
            // knows of it. Every outcome but a failure earns it.
            if (rewarded && closing.reward_) {
                note("reward|" + name + "|" + closing.unit_);
                closing.reward_(AdReward{kRewardType, kRewardAmount});
            }
            note("closed|" + name + "|" + closing.unit_);
            raiseEvent(closing.events.fullScreenClosed);
        },
        true);
}

std::shared_ptr<BannerView> PrimaryAdNetwork::makeBanner(const std::string& unit, BannerSize size,
                                                         BannerPosition position) {
    return std::make_shared<BannerView>(*this, unit, size, position);
}

void PrimaryAdNetwork::openInspector(std::function<void(std::optional<AdError>)> closed) {
    note("inspector");
    later(delay(), [this, closed = std::move(closed)] {
        note("inspector-closed");
        // The inspector always closes without an error.
        raiseEvent(closed, std::nullopt);
    });
}

void PrimaryAdNetwork::setFill(PrimaryAdFormat format, bool fill) {
    std::lock_guard lock(mutex_);
    fill_[static_cast<int>(format)] = fill;
}

void PrimaryAdNetwork::setLoadError(std::string text) {
    std::lock_guard lock(mutex_);
    loadError_ = std::move(text);
}

void PrimaryAdNetwork::setDelaySeconds(double seconds) {
    std::lock_guard lock(mutex_);
    delaySeconds_ = seconds;
}

void PrimaryAdNetwork::queueOutcome(ShownAdOutcome outcome) {
    std::lock_guard lock(mutex_);
    outcomes_.push_back(outcome);
}

void PrimaryAdNetwork::raiseOnOtherThread(const std::function<void()>& raise) {
    std::exception_ptr failure;
    // Callbacks look up their tree, loader, log and references per thread, so the helper thread
    // borrows those of the thread that calls render().
    ThreadContext context = thisThreadsContext();
    context.tree = &engine_.tree();  // the callbacks belong to this network's engine
    // run() returns only when the task has ended, which is why locals may be captured by
    // reference.
    callbackThread_.run([&raise, &failure, &context] {
        ThreadContextLoan loan(context);
        try {
            raise();
        } catch (...) {
            // The helper's task must not throw, so the exception is carried back and logged on the
            // calling thread.
            failure = std::current_exception();
        }
    });
    if (!failure) return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        logger().exception(e.what(), "primary ad network callback");
    }
}

void PrimaryAdNetwork::render() {
    const int64_t frame = engine_.clock().frame;
    std::vector<std::function<void()>> actions;
    {
        std::lock_guard lock(mutex_);
        // An action handed over in frame 7 runs in frame 8 at the earliest, never in the frame
        // that handed it over.
        auto handedEarlier = [frame](const auto& h) { return h.first < frame; };
        for (auto& h : handedOver_)
            if (handedEarlier(h)) actions.push_back(std::move(h.second));
        // Moving the action out left the frame number untouched, so the same test finds exactly
        // the entries taken above.
        std::erase_if(handedOver_, handedEarlier);
    }
    for (const auto& action : actions) {
        // Caught one by one, so that a failing action does not stop those after it.
        try {
            action();
        } catch (const std::exception& e) {
            logger().exception(e.what(), "primary ad network hand-over");
        }
    }
    // Read once for the whole loop: what becomes due while callbacks run waits for the next
    // render().
    const double now = engine_.clock().realTime;
    for (;;) {
        Pending next;
        {
            std::lock_guard lock(mutex_);
            // Searched from the start each time, because a callback may add entries and so
            // invalidate iterators. The first due entry in queue order wins, not the one due
            // earliest: entries due at 5.2 and then 5.1 are raised in that order at 6.0.
            auto due = std::find_if(pending_.begin(), pending_.end(),
                                    [now](const Pending& p) { return p.due <= now; });
            if (due == pending_.end()) break;
            // Taken out of the queue before it is raised, so it is raised once even if its
            // callback throws.
            next = std::move(*due);
            pending_.erase(due);
        }
        // Done on this thread before the callback, so the ad's screen is already down when the
        // reward and closed events reach the game.
        if (next.closesAd) takeDownTestAdScreen();
        raiseOnOtherThread(next.raise);
    }
}

void PrimaryAdNetwork::putUpTestAdScreen(const FullScreenAd& ad) {
    // At most one test ad screen stands at a time; a new one replaces the old.
    takeDownTestAdScreen();
    PlaceholderScreen placeholder = putUpPlaceholderScreen(
        engine_, "Primary Test Ad", Color(0.08f, 0.08f, 0.12f, 1.0f), "Label");
    placeholder.label.text =
        std::string("Test ad (") + primaryAdFormatName(ad.format()) + ")\n" + ad.unit();
    testAdScreen_ = placeholder.screen;
}

void PrimaryAdNetwork::takeDownTestAdScreen() {
    // Does nothing when no screen is up, so it can be called without checking.
    if (SceneObject* screen = testAdScreen_.get()) engine_.destroy(*screen);
    testAdScreen_ = nullptr;
}

}  // namespace carpark
