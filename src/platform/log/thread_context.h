// What ties code to its thread's engine: the current engine, the scene loader, the log and the
// table behind weak references are each thread's own. A helper thread that runs code on an
// engine thread's behalf (an SDK stand-in raising a callback "from elsewhere") borrows that
// thread's context for the call; the lending thread must wait meanwhile, so nothing is shared
// at the same time.
#pragma once

namespace carpark {

class Log;
class SceneLoader;
class SceneTree;
namespace detail {
struct SlotTable;
}

struct ThreadContext {
    SceneTree* tree = nullptr;  // the current engine's object tree
    SceneLoader* loader = nullptr;
    Log* log = nullptr;
    detail::SlotTable* slots = nullptr;
};

class ThreadContextLoan {
public:
    explicit ThreadContextLoan(const ThreadContext& context);
    ~ThreadContextLoan();
    ThreadContextLoan(const ThreadContextLoan&) = delete;
    ThreadContextLoan& operator=(const ThreadContextLoan&) = delete;

private:
    const ThreadContext* previous_;
    ThreadContext context_;
};

namespace detail {
// Read inline: every weak reference's look-up asks for it.
inline constinit thread_local const ThreadContext* lentContext = nullptr;
// The context this thread has borrowed, or null.
inline const ThreadContext* borrowedContext() {
    return lentContext;
}
}  // namespace detail

}  // namespace carpark
