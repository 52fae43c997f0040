// Resumes parked routines at the two points of the frame that own them: the routine phase
// (next frame, game and real seconds, conditions) and the end-of-frame phase. Routines that
// are stopped while some routine is executing are kept aside and destroyed once control is
// back in the scheduler, so no coroutine frame is ever destroyed while it runs.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/routine.h"

namespace carpark {

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle start(Component& host, Routine routine, std::string name = {});
    void stop(Component& host, RoutineHandle handle);
    void stopNamed(Component& host, std::string_view name);
    void stopAll(Component& host);

    void resumeFrameWaits();
    void resumeEndOfFrameWaits();
    std::size_t parkedCount() const;

    // For the awaiters and promises.
    void park(Routine::promise_type& routine, WaitAwaiter& wait);
    void unpark(Routine::promise_type& routine);
    void finished(Routine::promise_type& root);

private:
    bool due(const Routine::promise_type& routine) const;
    void resume(std::coroutine_handle<> handle);
    void dispose(Routine routine);
    void resumeList(std::vector<Routine::promise_type*>& list, bool endOfFrame);

    const Clock& clock_;
    std::vector<Routine::promise_type*> frameWaits_;
    std::vector<Routine::promise_type*> endWaits_;
    std::vector<Routine> graveyard_;
    int depth_ = 0;
    uint64_t nextId_ = 1;
};

}  // namespace carpark
