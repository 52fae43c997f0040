// Independent runs on several threads, each run in an engine of its own on its thread, with
// the results handed on in the order of their indices, as each becomes due.
#pragma once
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace carpark {

// The machine's core count, at least 1.
int defaultJobs();

// Calls `run(k)` for k from 0 to count − 1 on up to `jobs` threads and `take` with each result
// on the calling thread, in the order of k. An exception out of `run` is passed on once every
// thread has stopped.
template <class Run, class Take>
void forEachInOrder(std::size_t count, int jobs, Run run, Take take) {
    using Result = decltype(run(std::size_t{}));
    std::vector<std::optional<Result>> results(count);
    std::mutex mutex;
    std::condition_variable ready;
    std::size_t next = 0;
    std::exception_ptr error;
    auto work = [&] {
        for (;;) {
            std::size_t k;
            {
                std::lock_guard lock(mutex);
                if (next >= count || error) return;
                k = next++;
            }
            try {
                Result result = run(k);
                std::lock_guard lock(mutex);
                results[k] = std::move(result);
            } catch (...) {
                std::lock_guard lock(mutex);
                error = std::current_exception();
            }
            ready.notify_all();
        }
    };
    std::vector<std::jthread> threads;
    const std::size_t threadCount = std::min(count, static_cast<std::size_t>(std::max(jobs, 1)));
    for (std::size_t t = 0; t < threadCount; ++t) threads.emplace_back(work);
    for (std::size_t k = 0; k < count; ++k) {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return results[k].has_value() || error; });
        if (error) break;
        Result result = std::move(*results[k]);
        results[k].reset();
        lock.unlock();
        take(result);
    }
    threads.clear();
    if (error) std::rethrow_exception(error);
}

}  // namespace carpark
