#include "log/thread_context.h"

namespace carpark {

namespace {
thread_local const ThreadContext* borrowed = nullptr;
}

ThreadContextLoan::ThreadContextLoan(const ThreadContext& context)
    : previous_(borrowed), context_(context) {
    borrowed = &context_;
}

ThreadContextLoan::~ThreadContextLoan() {
    borrowed = previous_;
}

const ThreadContext* detail::borrowedContext() {
    return borrowed;
}

}  // namespace carpark
