/*
 * Points the thread at the loan's own copy, then restores the previous context, so loans nest.
 */
#include "log/thread_context.h"

namespace carpark {

ThreadContextLoan::ThreadContextLoan(const ThreadContext& context)
    : previous_(detail::lentContext), context_(context) {
    detail::lentContext = &context_;
}

ThreadContextLoan::~ThreadContextLoan() {
    detail::lentContext = previous_;
}

}  // namespace carpark
