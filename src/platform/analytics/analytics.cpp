/*
 * Records game events in memory and, when a file has been given, copies them to it as JSON lines.
 * The reporting methods turn their arguments into a list of text fields and pass it to record(),
 * which stamps the time, stores the event and queues its line under one lock. AnalyticsWriter
 * takes the queued lines in batches on its own thread and keeps the first write error, which
 * render() picks up and logs. Locks are taken in one order, the service's and then the writer's;
 * the writer thread takes only its own.
 */
#include "analytics/analytics.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "device/regular_file.h"
#include "log/log.h"

namespace carpark {

// These names go into the event texts and the JSON lines, so changing one changes the recorded
// format.
std::string_view progressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::start:
            return "start";
        case ProgressionStatus::complete:
            return "complete";
        case ProgressionStatus::fail:
            return "fail";
        case ProgressionStatus::undefined:
            break;
    }
    // Reached for undefined and also for a number outside the enum, as can come from an integer
    // cast.
    return "undefined";
}

std::string_view adActionName(AdAction action) {
    switch (action) {
        case AdAction::clicked:
            return "clicked";
        case AdAction::show:
            return "show";
        case AdAction::failed_show:
            return "failed_show";
        case AdAction::reward_received:
            return "reward_received";
    }
    // Only a value outside the enum gets here; it is reported as a show.
    return "show";
}

std::string_view adTypeName(AdType type) {
    switch (type) {
        case AdType::banner:
            return "banner";
        case AdType::interstitial:
            return "interstitial";
        case AdType::rewarded_video:
            return "rewarded_video";
    }
    return "banner";
}

// Appends lines to an open file on its own thread; what is queued when it is destroyed is
// still written. Each line goes out whole or not at all: a write cut short (a full disk, a
// file-size limit) is taken back, and the file gets nothing more, so it never ends in a torn
// line. The first failure is kept for the main thread to tell.
class AnalyticsWriter {
public:
    explicit AnalyticsWriter(OpenFile file) : file_(std::move(file)), thread_([this] { run(); }) {}
    ~AnalyticsWriter() { finish(); }
    // Writes what is queued and stops.
    void finish() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        // finish() can run twice, once called directly and again from the destructor; after the
        // first join the thread is no longer joinable.
        if (thread_.joinable()) thread_.join();
    }
    AnalyticsWriter(const AnalyticsWriter&) = delete;
    AnalyticsWriter& operator=(const AnalyticsWriter&) = delete;

    // Only queues the line, so the caller never waits for the disk. The line comes without its
    // newline, which run() adds.
    void append(std::string line) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(line));
        }
        wake_.notify_one();
    }

    // Why the file stopped taking lines, once; empty before that and after it was told.
    std::string takeFailure() {
        std::lock_guard lock(mutex_);
        if (failureTold_ || failure_.empty()) return {};
        failureTold_ = true;
        return failure_;
    }
    // Unlike takeFailure(), this leaves the failure untold, so reading it does not suppress the
    // log line.
    std::string failure() const {
        std::lock_guard lock(mutex_);
        return failure_;
    }
    // Needs no lock: the counter is atomic and only the writer thread raises it.
    uint64_t linesWritten() const { return linesWritten_; }

private:
    // Sleeps until there is a line or a stop, then writes all that is queued. After a failure it
    // keeps emptying the queue but drops the lines, so the queue does not grow and finish() still
    // returns.
    void run() {
        // At a file-size limit the system would end the process with a signal; blocked on
        // this thread, the write fails instead.
        sigset_t fileSize;
        sigemptyset(&fileSize);
        sigaddset(&fileSize, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &fileSize, nullptr);
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            std::deque<std::string> batch;
            // Swapping the queue out lets the writing go on without the lock, so append() is held
            // up only for the swap.
            batch.swap(queue_);
            bool failed = !failure_.empty();
            lock.unlock();
            std::string why;
            for (const auto& line : batch) {
                if (!failed && !appendWhole(line + '\n', why)) failed = true;
                if (!failed) ++linesWritten_;
            }
            lock.lock();
            // Only the first reason is kept; a batch without a new failure leaves why empty.
            if (failure_.empty()) failure_ = why;
            // Lines may have been queued while the batch was written, so a stop counts only once
            // the queue is empty too.
            if (stopping_ && queue_.empty()) return;
        }
    }

    bool appendWhole(const std::string& line, std::string& why) {
        struct stat status {};
        // The size before the line is the point to cut back to; -1 means it could not be read, and
        // then nothing is cut.
        const off_t before = ::fstat(file_.descriptor(), &status) == 0 ? status.st_size : -1;
        for (std::size_t done = 0; done < line.size();) {
            const ssize_t wrote =
                ::write(file_.descriptor(), line.data() + done, line.size() - done);
            // A signal interrupted the call before it wrote anything, so the same bytes are tried
            // again.
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) {
                // A write of 0 bytes sets no errno, so it is reported as an I/O error instead of
                // looping forever.
                why = std::strerror(wrote < 0 ? errno : EIO);
                if (before >= 0 && ::ftruncate(file_.descriptor(), before) != 0)
                    why += " (and the cut line could not be taken back)";
                return false;
            }
            // A short write is no failure yet: with 30 of 100 bytes written, the next round offers
            // the remaining 70.
            done += static_cast<std::size_t>(wrote);
        }
        return true;
    }

    OpenFile file_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> queue_;
    std::string failure_;
    bool failureTold_ = false;
    bool stopping_ = false;
    std::atomic<uint64_t> linesWritten_{0};
    std::thread thread_;  // last: it starts once the rest is ready
};

namespace {

// The JSON line of an event text: its kind and its fields by name; numbers stay numbers.
std::string jsonLine(const std::vector<std::string>& fields, int64_t timeMilliseconds) {
    // Field names by position after the kind. A new kind of event needs an entry here, as
    // names.at() throws for an unknown one.
    static const std::map<std::string, std::vector<std::string>, std::less<>> names = {
        {"init", {}},
        {"progression", {"status", "name1", "name2"}},
        {"ad", {"action", "type", "network", "placement", "duration_ms"}},
        {"timer", {"step", "name", "duration_ms"}},
        {"revenue", {"step", "placement", "value", "currency"}},
    };
    nlohmann::json line = {{"event", fields[0]}, {"time_ms", timeMilliseconds}};
    const auto& keys = names.at(fields[0]);
    // Optional fields at the end may be missing and their keys are then left out. For example
    // timer, stop, lap, 1500 gives step "stop", name "lap" and duration_ms 1500, while a start has
    // no duration_ms.
    for (std::size_t i = 1; i < fields.size() && i - 1 < keys.size(); ++i) {
        const std::string& key = keys[i - 1];
        if (key == "duration_ms" || key == "value")
            line[key] = std::stoll(fields[i]);
        else
            line[key] = fields[i];
    }
    return line.dump();
}

std::string joined(const std::vector<std::string>& fields) {
    std::string text;
    // The kind comes first and is never empty, so only it goes without a separator; a later empty
    // field still gets its "|" and the positions hold.
    for (const auto& field : fields) text += (text.empty() ? "" : "|") + field;
    return text;
}

}  // namespace

Analytics::Analytics(Engine& engine) : engine_(engine) {
    // Reads the clock at once, so that events sent before the first frame ends have a time.
    render();
}

Analytics::~Analytics() {
    std::lock_guard lock(mutex_);
    if (!writer_) return;
    // The last batch may be the one that fails, so the writer is finished before its failure is
    // asked for.
    writer_->finish();
    tellFailure();
}

void Analytics::render() {
    nowMilliseconds_ = std::llround(engine_.clock().realTime * 1000.0);
    std::lock_guard lock(mutex_);
    if (writer_) tellFailure();
}

void Analytics::tellFailure() {
    if (const std::string why = writer_->takeFailure(); !why.empty())
        logger().error("Analytics: cannot append to " + file_.string() + ": " + why +
                       "; the events stay in memory, the file gets no more of them");
}

// The new file receives the whole history, not just what follows. The lock is held from the change
// of writer to the end of the replay, so an event reported meanwhile is neither missed nor written
// twice. If opening fails, an earlier writer stays in use.
void Analytics::writeTo(const std::filesystem::path& file) {
    std::error_code ignored;
    // An error here is ignored because opening the file then fails and reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    std::optional<OpenFile> out;
    try {
        out.emplace(file, O_WRONLY | O_APPEND | O_CREAT);
    } catch (const FileError& e) {
        logger().error(std::string("Analytics: cannot append to ") + e.what());
        std::lock_guard lock(mutex_);
        openFailure_ = e.what();
        return;
    }
    std::lock_guard lock(mutex_);
    if (writer_) {
        writer_->finish();  // the earlier file gets everything queued for it first
        // Read after finish(), when the count is final. It keeps linesWritten() from falling on a
        // change of file: 3 lines in the old file and 3 replayed make 6.
        earlierLines_ += writer_->linesWritten();
    }
    openFailure_.clear();
    file_ = file;
    writer_ = std::make_unique<AnalyticsWriter>(std::move(*out));
    for (const auto& event : events_)
        writer_->append(jsonLine(event.fields, event.timeMilliseconds));
}

void Analytics::initialize() {
    {
        // The inner block releases the lock before record(), which takes the same non-recursive
        // mutex; the methods below do likewise.
        std::lock_guard lock(mutex_);
        initialized_ = true;
    }
    record({"init"});
}

bool Analytics::initialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

void Analytics::progression(ProgressionStatus status, std::string_view name1,
                            std::string_view name2) {
    std::vector<std::string> fields = {"progression", std::string(progressionStatusName(status)),
                                       std::string(name1)};
    // An empty second name is left out altogether, so the text ends after the first name without a
    // trailing "|".
    if (!name2.empty()) fields.emplace_back(name2);
    record(std::move(fields));
}

void Analytics::adEvent(AdAction action, AdType type, std::string_view network,
                        std::string_view placement) {
    record({"ad", std::string(adActionName(action)), std::string(adTypeName(type)),
            std::string(network), std::string(placement)});
}

void Analytics::adEvent(AdAction action, AdType type, std::string_view network,
                        std::string_view placement, int64_t milliseconds) {
    record({"ad", std::string(adActionName(action)), std::string(adTypeName(type)),
            std::string(network), std::string(placement), std::to_string(milliseconds)});
}

void Analytics::startTimer(std::string_view name) {
    {
        std::lock_guard lock(mutex_);
        // Replaces a timer of the same name, dropping the time it had run.
        timers_.insert_or_assign(std::string(name), Timer{0, nowMilliseconds_});
    }
    record({"timer", "start", std::string(name)});
}

void Analytics::pauseTimer(std::string_view name) {
    {
        std::lock_guard lock(mutex_);
        auto timer = timers_.find(name);
        if (timer == timers_.end() || timer->second.runningSince < 0) return;
        // Banks the current run. Started at 1000 and paused at 4000, the timer holds 3000; resumed
        // at 6000 and stopped at 7500, it returns 4500.
        timer->second.ranMilliseconds += nowMilliseconds_ - timer->second.runningSince;
        timer->second.runningSince = -1;
    }
    record({"timer", "pause", std::string(name)});
}

void Analytics::resumeTimer(std::string_view name) {
    {
        std::lock_guard lock(mutex_);
        auto timer = timers_.find(name);
        // Zero is a valid start time, so only a negative runningSince means paused.
        if (timer == timers_.end() || timer->second.runningSince >= 0) return;
        timer->second.runningSince = nowMilliseconds_;
    }
    record({"timer", "resume", std::string(name)});
}

// Time moves only when render() runs, so a timer started and stopped within one frame returns 0.
// Stopping an unknown name is still recorded, with 0.
int64_t Analytics::stopTimer(std::string_view name) {
    int64_t ran = 0;
    {
        std::lock_guard lock(mutex_);
        auto timer = timers_.find(name);
        if (timer != timers_.end()) {
            ran = timer->second.ranMilliseconds;
            if (timer->second.runningSince >= 0)
                ran += nowMilliseconds_ - timer->second.runningSince;
            timers_.erase(timer);
        }
    }
    record({"timer", "stop", std::string(name), std::to_string(ran)});
    return ran;
}

void Analytics::subscribeRevenue(std::string_view placement) {
    {
        std::lock_guard lock(mutex_);
        // The placement is stored once, but every call is recorded as an event.
        if (std::find(subscribed_.begin(), subscribed_.end(), placement) == subscribed_.end())
            subscribed_.emplace_back(placement);
    }
    record({"revenue", "subscribe", std::string(placement)});
}

void Analytics::paid(std::string_view placement, int64_t value, std::string_view currency) {
    {
        std::lock_guard lock(mutex_);
        if (std::find(subscribed_.begin(), subscribed_.end(), placement) == subscribed_.end())
            return;
    }
    record(
        {"revenue", "paid", std::string(placement), std::to_string(value), std::string(currency)});
}

uint64_t Analytics::linesWritten() const {
    std::lock_guard lock(mutex_);
    return earlierLines_ + (writer_ ? writer_->linesWritten() : 0);
}

std::string Analytics::failure() const {
    std::lock_guard lock(mutex_);
    // Before there is a writer, a failed opening is the only failure to give.
    return writer_ ? writer_->failure() : openFailure_;
}

std::vector<std::string> Analytics::events() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& event : events_) texts.push_back(joined(event.fields));
    return texts;
}

// Storing and queueing under one lock keeps the file in the same order as the memory, whichever
// threads report.
void Analytics::record(std::vector<std::string> fields) {
    std::lock_guard lock(mutex_);
    Event& event = events_.emplace_back(Event{std::move(fields), nowMilliseconds_});
    if (writer_) writer_->append(jsonLine(event.fields, event.timeMilliseconds));
}

}  // namespace carpark
