/*
 * Runs coroutines on behalf of the components that host them. start() puts a routine in its host's
 * list and runs it at once; when it waits, park() enters its promise in the frame or end-of-frame
 * list, and the matching pass resumes it from there. The host's list owns the coroutine, while the
 * wait lists hold plain pointers, each promise keeping its slot in waitIndex, or -1 when not
 * parked. depth_ counts nested resumes and decides whether a stopped routine is destroyed at once
 * or put in graveyard_.
 */
#include "core/scheduler.h"

#include <algorithm>

#include "core/component.h"
#include "log/log.h"

namespace carpark {

// The graveyard goes first, while the wait lists still exist for unpark(). Promises still parked
// are then cut loose, so a routine that outlives the scheduler keeps no pointer to it.
RoutineScheduler::~RoutineScheduler() {
    graveyard_.clear();
    for (auto* p : frameWaits_)
        if (p) p->scheduler = nullptr, p->waitIndex = -1;
    for (auto* p : endWaits_)
        if (p) p->scheduler = nullptr, p->waitIndex = -1;
}

RoutineHandle RoutineScheduler::start(Component& host, Routine routine, std::string name) {
    if (!routine.valid() || routine.done()) return {};
    auto& p = routine.handle().promise();
    p.host = &host;
    p.scheduler = this;
    p.top = &p;
    p.id = nextId_++;
    auto handle = routine.handle();
    // Listed before its first run, because finished() looks a routine up here by id, even one that
    // ends without ever waiting.
    host.routines_.push_back({p.id, std::move(routine), std::move(name)});
    RoutineHandle result{p.id};
    resume(handle);
    return result;
}

void RoutineScheduler::stop(Component& host, RoutineHandle handle) {
    auto& list = host.routines_;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const OwnedRoutine& r) { return r.id == handle.id; });
    if (it == list.end()) return;
    Routine routine = std::move(it->routine);
    list.erase(it);
    dispose(std::move(routine));
}

void RoutineScheduler::stopNamed(Component& host, std::string_view name) {
    std::vector<RoutineHandle> named;
    for (const auto& r : host.routines_)
        if (r.name == name) named.push_back({r.id});
    for (RoutineHandle handle : named) stop(host, handle);
}

void RoutineScheduler::stopAll(Component& host) {
    // Emptied before anything is destroyed, so code run by a routine's destruction finds the
    // host's list already empty.
    auto list = std::move(host.routines_);
    host.routines_.clear();
    for (auto& r : list) dispose(std::move(r.routine));
}

void RoutineScheduler::dispose(Routine routine) {
    if (!routine.valid()) return;
    routine.handle().promise().cancelled = true;
    if (depth_ > 0) graveyard_.push_back(std::move(routine));
}

void RoutineScheduler::finished(Routine::promise_type& root) {
    if (root.error && root.host) {
        try {
            std::rethrow_exception(root.error);
        } catch (const std::exception& e) {
            logger().exception(e.what(), root.host->describe());
        } catch (...) {
            logger().exception("unknown error", root.host->describe());
        }
    }
    if (root.host) stop(*root.host, RoutineHandle{root.id});
}

void RoutineScheduler::resume(std::coroutine_handle<> handle) {
    ++depth_;
    handle.resume();
    --depth_;
    while (depth_ == 0 && !graveyard_.empty()) {
        // Moved out first, since destroying a routine can run code that starts or stops others and
        // so changes graveyard_.
        auto dead = std::move(graveyard_);
        graveyard_.clear();
        dead.clear();
    }
}

void RoutineScheduler::park(Routine::promise_type& p, WaitAwaiter& wait) {
    p.wait = wait.kind;
    p.parkedFrame = clock_.frame;
    p.condition = std::move(wait.condition);
    if (wait.kind == WaitKind::gameSeconds) p.until = clock_.gameTime + wait.amount;
    if (wait.kind == WaitKind::realSeconds) p.until = clock_.realTime + wait.amount;
    auto& list = wait.kind == WaitKind::endOfFrame ? endWaits_ : frameWaits_;
    p.waitIndex = static_cast<int32_t>(list.size());
    list.push_back(&p);
}

// Leaves a hole instead of erasing, which would shift the slots stored by other promises and upset
// a pass in progress.
void RoutineScheduler::unpark(Routine::promise_type& p) {
    if (p.waitIndex < 0) return;
    auto& list = p.wait == WaitKind::endOfFrame ? endWaits_ : frameWaits_;
    list[static_cast<size_t>(p.waitIndex)] = nullptr;
    p.waitIndex = -1;
}

bool RoutineScheduler::due(const Routine::promise_type& p) const {
    // dispose() marks only the routine the host owns, so the flag is read through top.
    if (p.top->cancelled) return false;
    switch (p.wait) {
        case WaitKind::endOfFrame:
            return true;
        case WaitKind::nextFrame:
            return clock_.frame > p.parkedFrame;
        case WaitKind::gameSeconds:
            // The frame test makes even a wait of zero seconds last a frame: parked in frame 7, it
            // is due in frame 8 at the earliest.
            return clock_.frame > p.parkedFrame && clock_.gameTime + Clock::kTimeEpsilon >= p.until;
        case WaitKind::realSeconds:
            return clock_.frame > p.parkedFrame && clock_.realTime + Clock::kTimeEpsilon >= p.until;
        case WaitKind::condition:
            return clock_.frame > p.parkedFrame && p.condition();
        default:
            return false;
    }
}

// Resumes every due routine parked before the pass began, in parking order. Routines that park
// during the pass are appended and wait for the next pass; holes left by routines destroyed
// meanwhile are squeezed out.
void RoutineScheduler::resumeList(std::vector<Routine::promise_type*>& list, bool endOfFrame) {
    // With A waiting, a hole, B due and C waiting, A stays in slot 0, B runs and parks again in
    // slot 4, C moves to 1 and B to 2, leaving three entries. The loop goes by index because a
    // resumed routine may grow the list.
    const size_t count = list.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        Routine::promise_type* p = list[i];
        if (!p) continue;
        if (!endOfFrame && !due(*p)) {
            list[kept] = p;
            p->waitIndex = static_cast<int32_t>(kept++);
            continue;
        }
        // Cleared before resuming, so parking again takes a new slot and unpark() has nothing to
        // undo.
        list[i] = nullptr;
        p->waitIndex = -1;
        if (p->top->cancelled) continue;
        p->wait = WaitKind::none;
        p->condition = nullptr;
        resume(Routine::Handle::from_promise(*p));
    }
    for (size_t i = count; i < list.size(); ++i) {
        list[kept] = list[i];
        if (list[kept]) list[kept]->waitIndex = static_cast<int32_t>(kept);
        ++kept;
    }
    list.resize(kept);
}

void RoutineScheduler::resumeFrameWaits() {
    resumeList(frameWaits_, false);
}
void RoutineScheduler::resumeEndOfFrameWaits() {
    resumeList(endWaits_, true);
}

std::size_t RoutineScheduler::parkedCount() const {
    return static_cast<size_t>(
        std::count_if(frameWaits_.begin(), frameWaits_.end(),
                      [](auto* p) { return p != nullptr; }) +
        std::count_if(endWaits_.begin(), endWaits_.end(), [](auto* p) { return p != nullptr; }));
}

}  // namespace carpark
