// Routines: steps that wait across frames, written as C++20 coroutines. A body waits with
//   co_await nextFrame();  co_await endOfFrame();  co_await waitSeconds(s);   (game time)
//   co_await waitRealSeconds(s);  co_await waitFor(condition);  co_await otherRoutine();
// A routine is started on a host component, which returns a handle; its first step runs
// inside the starting call. An awaited routine runs inside its caller: stopping the caller
// stops it too. A routine object runs once.
//
// Our compiler destroys temporaries with destructors twice when they sit inside a co_await
// expression. A condition that captures such a value (a shared pointer, a string) is named
// first:  auto ready = waitFor([owner] { ... });  co_await ready;
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace carpark {

class Component;
class RoutineScheduler;

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind : uint8_t {
    none,
    nextFrame,
    endOfFrame,
    gameSeconds,
    realSeconds,
    condition,
    inner
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Component* host = nullptr;
        RoutineScheduler* scheduler = nullptr;
        promise_type* top = this;  // the started routine at the root of an await chain
        uint64_t id = 0;           // set on the root only
        bool cancelled = false;    // set on the root only
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        WaitKind wait = WaitKind::none;
        int64_t parkedFrame = 0;
        double until = 0.0;
        std::function<bool()> condition;
        int32_t waitIndex = -1;

        ~promise_type();
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    struct InnerAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const;
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }
    InnerAwaiter operator co_await() && noexcept { return {handle_}; }

private:
    Handle handle_;
};

// A routine held by its host component, with the name it was started under (may be empty).
struct OwnedRoutine {
    uint64_t id;
    Routine routine;
    std::string name;
};

struct WaitAwaiter {
    WaitKind kind;
    double amount = 0.0;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline WaitAwaiter nextFrame() {
    return {WaitKind::nextFrame, 0.0, {}};
}
inline WaitAwaiter endOfFrame() {
    return {WaitKind::endOfFrame, 0.0, {}};
}
inline WaitAwaiter waitSeconds(double gameSeconds) {
    return {WaitKind::gameSeconds, gameSeconds, {}};
}
inline WaitAwaiter waitRealSeconds(double seconds) {
    return {WaitKind::realSeconds, seconds, {}};
}
inline WaitAwaiter waitFor(std::function<bool()> condition) {
    return {WaitKind::condition, 0.0, std::move(condition)};
}

}  // namespace carpark
