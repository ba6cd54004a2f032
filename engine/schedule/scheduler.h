#pragma once
// Delayed calls by operation name and resumable routines, both tied to one component. Owned
// and driven by the Scene; components reach it through Component::Invoke / StartCoroutine.
//
// Rules: anything created during frame N first runs in frame N+1 or later; delayed calls run
// in due order (ties in the order they were asked for); both are dropped with their component.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/schedule/routine.h"

namespace engine {

class Component;
struct MethodInfo;

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    void AddDelayedCall(Component& target, const MethodInfo& method, double dueTime,
                        std::uint64_t frame);
    /// Drops the target's pending calls of `method`, or all of them when `method` is null.
    void CancelDelayedCalls(const Component& target, const MethodInfo* method);
    bool HasDelayedCall(const Component& target, const MethodInfo& method) const;
    /// Runs calls due at `now` that were asked for before `frame`.
    void RunDueCalls(double now, std::uint64_t frame);

    /// Takes the routine and runs its first portion at once.
    RoutineId StartRoutine(Component& owner, Routine routine, double now, std::uint64_t frame);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Component& owner);
    /// Resumes each routine that paused before `frame` and whose wait is over.
    void ResumeRoutines(double now, std::uint64_t frame);
    std::size_t routineCount() const;

    /// Drops everything of a component that is about to be freed. Its routines' frames are
    /// destroyed now, while the component still exists, even during a resume pass (all but a
    /// routine that is running: it is destroyed once it pauses).
    void DropFor(const Component& owner);
    void Clear();

private:
    struct DelayedCall {
        double due;
        std::uint64_t sequence;
        std::uint64_t frame;
        Ref<Component> target;
        const MethodInfo* method;
    };
    struct RoutineEntry {
        RoutineId id;
        Ref<Component> owner;
        Routine routine;
        std::uint64_t pausedFrame = 0;
        double wakeAt = 0.0;
        bool running = false;
        bool stopped = false;
    };

    // Runs one portion; returns false when the routine has ended.
    bool RunPortion(RoutineEntry& entry, double now, std::uint64_t frame);
    void PruneRoutines();

    std::vector<DelayedCall> calls_;
    std::vector<DelayedCall> runningCalls_;  // the batch RunDueCalls is working through
    std::uint64_t nextSequence_ = 0;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    RoutineId nextRoutineId_ = 1;
    int resumeDepth_ = 0;
};

}  // namespace engine
