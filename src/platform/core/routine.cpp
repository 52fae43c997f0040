/*
 * Links routines into await chains and passes control along them. Awaiting a child copies the
 * parent's host, scheduler and root into it and runs it; its end resumes the parent, or tells the
 * scheduler when there is none. Destroying a routine's handle frees its frame, and the promise
 * then leaves the scheduler.
 */
#include "core/routine.h"

#include "core/scheduler.h"

namespace carpark {

Routine::promise_type::~promise_type() {
    if (scheduler) scheduler->unpark(*this);
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation) return p.continuation;
    if (p.scheduler) p.scheduler->finished(p);
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::InnerAwaiter::await_suspend(Handle parent) noexcept {
    auto& outer = parent.promise();
    auto& inner = child.promise();
    inner.host = outer.host;
    inner.scheduler = outer.scheduler;
    // The root carries the cancelled flag, so a wait at whatever depth checks the same one.
    inner.top = outer.top;
    inner.continuation = parent;
    outer.wait = WaitKind::inner;
    return child;
}

void Routine::InnerAwaiter::await_resume() const {
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    if (p.top->cancelled || !p.scheduler) return;  // stays parked nowhere until destroyed
    p.scheduler->park(p, *this);
}

}  // namespace carpark
