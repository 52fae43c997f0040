// One long-lived thread that runs a task at a time for a caller who waits: a stand-in raising
// its callbacks "from elsewhere" starts a thread once, not once per callback.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace carpark {

class HelperThread {
public:
    HelperThread() = default;
    ~HelperThread();
    HelperThread(const HelperThread&) = delete;
    HelperThread& operator=(const HelperThread&) = delete;

    // Runs `task` on the helper thread (started on the first call) and returns once it ended.
    // `task` must not throw. Called from the helper thread itself, it runs there at once.
    void run(const std::function<void()>& task);

private:
    void serve();

    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* task_ = nullptr;  // handed over and not yet done
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace carpark
