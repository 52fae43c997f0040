// The debug log and the error log: two channels, every line stamped with the frame number.
// Lines go to stderr up to the chosen verbosity (one for the process) and are always kept in
// memory, where tests and the scenario runner read them. Each thread keeps its own lines, so
// engines running side by side on their own threads do not mix theirs. Odd bytes in a line are
// shown escaped (printable.h).
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace carpark {

enum class LogLevel { quiet = 0, error = 1, debug = 2 };

class Log {
public:
    static Log& instance();

    void debug(std::string_view line);
    void error(std::string_view line);
    // An error raised inside a component's work; `context` names the component.
    void exception(std::string_view what, std::string_view context);

    static void setLevel(LogLevel level) { level_ = level; }
    void setFrameSource(const int64_t* frame) { frame_ = frame; }
    const std::vector<std::string>& debugLines() const { return debug_; }
    const std::vector<std::string>& errorLines() const { return errors_; }
    void clear();

private:
    std::string stamp(std::string_view line) const;
    static std::atomic<LogLevel> level_;
    const int64_t* frame_ = nullptr;
    std::vector<std::string> debug_;
    std::vector<std::string> errors_;
};

inline Log& logger() {
    return Log::instance();
}

}  // namespace carpark
