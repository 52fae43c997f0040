/*
 * Keeps each thread's log lines in memory and prints those the level allows. Lines are escaped
 * first, then stored without the frame stamp, which only the printed copy gets.
 */
#include "log/log.h"

#include <atomic>
#include <cstdio>

#include "log/printable.h"
#include "log/thread_context.h"

namespace carpark {

Log& Log::instance() {
    thread_local Log log;
    // A thread on loan writes to the lender's log, so a lent context must carry one.
    if (const ThreadContext* borrowed = detail::borrowedContext()) return *borrowed->log;
    return log;
}

std::atomic<LogLevel> Log::level_{LogLevel::error};

// In frame 12 the line "ready" becomes "[12] ready"; without a frame source the number is 0.
std::string Log::stamp(std::string_view line) const {
    std::string out = "[";
    out += std::to_string(frame_ ? *frame_ : 0);
    out += "] ";
    out += line;
    return out;
}

void Log::debug(std::string_view raw) {
    const std::string line = printable(raw);
    debug_.push_back(line);
    if (level_ >= LogLevel::debug) std::fprintf(stderr, "%s\n", stamp(line).c_str());
}

void Log::error(std::string_view raw) {
    const std::string line = printable(raw);
    errors_.push_back(line);
    if (level_ >= LogLevel::error) std::fprintf(stderr, "error %s\n", stamp(line).c_str());
}

void Log::exception(std::string_view what, std::string_view context) {
    std::string line = "exception: ";
    line += what;
    line += " (in ";
    line += context;
    line += ")";
    error(line);
}

void Log::clear() {
    debug_.clear();
    errors_.clear();
}

}  // namespace carpark
