// The analytics service stand-in: what the game reports about its players. Each engine has one
// (Analytics::of). It keeps every event in order in memory, as a text of fields joined by "|":
//   init
//   progression|STATUS|NAME1[|NAME2]          STATUS: undefined, start, complete, fail
//   ad|ACTION|TYPE|NETWORK|PLACEMENT[|MS]     ACTION: clicked, show, failed_show, reward_received
//                                             TYPE: banner, interstitial, rewarded_video
//   timer|start|NAME  timer|pause|NAME  timer|resume|NAME  timer|stop|NAME|MS
//   revenue|subscribe|PLACEMENT  revenue|paid|PLACEMENT|VALUE|CURRENCY
// and, once told a file, appends each event to it as one JSON line on a writer thread of its
// own, so a frame never waits for the disk. Events sent before initialisation are kept too.
// A write the file refuses (a full disk, a file-size limit) is one error line, told at the end
// of a frame; the file keeps whole lines only and gets no more, the memory keeps every event.
// Times count the engine's real time in whole milliseconds, as of the end of the last frame
// (the service reads its clock then), so any thread may report: ad networks call back from
// theirs.
#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace carpark {

enum class ProgressionStatus : int32_t { undefined = 0, start = 1, complete = 2, fail = 3 };
enum class AdAction : int32_t { clicked, show, failed_show, reward_received };
enum class AdType : int32_t { banner, interstitial, rewarded_video };

std::string_view progressionStatusName(ProgressionStatus status);
std::string_view adActionName(AdAction action);
std::string_view adTypeName(AdType type);

class AnalyticsWriter;

class Analytics : public FrameStage {
public:
    explicit Analytics(Engine& engine);
    ~Analytics() override;
    static Analytics& of(Engine& engine) { return engine.subsystem<Analytics>(); }
    static constexpr const char* kFileName = "analytics.jsonl";  // in the data folder

    // The last stage of the frame: the clock reading that reports made until the next use.
    void render() override;

    // Appends every event, those so far included, to `file` (created with its folder). A file
    // that cannot be opened, or is not a regular file, is logged as an error; the events stay
    // in memory.
    void writeTo(const std::filesystem::path& file);

    void initialize();
    void progression(ProgressionStatus status, std::string_view name1, std::string_view name2 = {});
    void adEvent(AdAction action, AdType type, std::string_view network,
                 std::string_view placement);
    void adEvent(AdAction action, AdType type, std::string_view network, std::string_view placement,
                 int64_t milliseconds);

    // A timer that is started again restarts; pausing a paused timer, resuming a running one
    // or touching an unknown one changes nothing. Stop returns the time it ran, pauses left out
    // (0 for an unknown timer), and forgets it.
    void startTimer(std::string_view name);
    void pauseTimer(std::string_view name);
    void resumeTimer(std::string_view name);
    int64_t stopTimer(std::string_view name);

    // Impression-level revenue: an ad shown under `placement` reports what it earned through
    // `paid`, which is recorded only for a subscribed placement.
    void subscribeRevenue(std::string_view placement);
    void paid(std::string_view placement, int64_t value, std::string_view currency);

    bool initialized() const;
    // Every event so far, in order.
    std::vector<std::string> events() const;

    // How many lines reached the file: a front end that keeps the data folder elsewhere as well
    // copies it after a frame that raised this, as it does after a store commit.
    uint64_t linesWritten() const;
    // Why the file stopped taking lines, empty while it takes them all.
    std::string failure() const;

private:
    struct Timer {
        int64_t ranMilliseconds = 0;  // before the current run
        int64_t runningSince = -1;    // ms of real time; negative while paused
    };
    struct Event {
        std::vector<std::string> fields;
        int64_t timeMilliseconds = 0;
    };
    void record(std::vector<std::string> fields);
    void tellFailure();  // under the lock, with a writer

    Engine& engine_;
    std::atomic<int64_t> nowMilliseconds_{0};
    mutable std::mutex mutex_;
    bool initialized_ = false;
    std::vector<Event> events_;
    std::vector<std::string> subscribed_;
    std::map<std::string, Timer, std::less<>> timers_;
    std::filesystem::path file_;
    std::unique_ptr<AnalyticsWriter> writer_;
    uint64_t earlierLines_ = 0;  // by the writers of earlier files
    std::string openFailure_;    // why the last file told could not be opened
};

}  // namespace carpark
