/*
 * Hands a task to the worker thread through one pointer, task_, guarded by mutex_: run() sets it
 * and waits, serve() runs the task and clears it, which wakes the caller.
 */
#include "sdk/helper_thread.h"

namespace carpark {

HelperThread::~HelperThread() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void HelperThread::run(const std::function<void()>& task) {
    // Waiting here for the own thread would never end.
    if (thread_.joinable() && std::this_thread::get_id() == thread_.get_id()) {
        task();
        return;
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { serve(); });
    std::unique_lock lock(mutex_);
    task_ = &task;
    changed_.notify_all();
    changed_.wait(lock, [this] { return task_ == nullptr; });
}

void HelperThread::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return task_ || stopping_; });
        if (!task_) return;
        // Unlocked while the task runs; task_ stays set until it has ended.
        lock.unlock();
        (*task_)();
        lock.lock();
        task_ = nullptr;
        changed_.notify_all();
    }
}

}  // namespace carpark
