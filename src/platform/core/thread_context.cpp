/*
 * Gathers the calling thread's engine, scene loader, log and slot table into one value, and lets a
 * scope lend such a value to its thread through a thread-local pointer.
 */
#include "core/thread_context.h"

#include "core/engine.h"
#include "core/ref.h"
#include "log/log.h"
#include "scene/scene_loader.h"

namespace carpark {

namespace {
thread_local const ThreadContext* borrowed = nullptr;
}

ThreadContext ThreadContext::ofThisThread() {
    return {Engine::hasCurrent() ? &Engine::current() : nullptr, SceneLoader::running(),
            &Log::instance(), &detail::SlotTable::instance()};
}

ThreadContextLoan::ThreadContextLoan(const ThreadContext& context)
    : previous_(borrowed), context_(context) {
    borrowed = &context_;
}

// Loans nest, so they must end in reverse order on the thread that made them.
ThreadContextLoan::~ThreadContextLoan() {
    borrowed = previous_;
}

const ThreadContext* detail::borrowedContext() {
    return borrowed;
}

}  // namespace carpark
