#include "engine/schedule/scheduler.h"

#include <algorithm>

#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

// The game clock adds up float steps: 5 x 0.02f falls a hair short of 0.1f. A call or wait due
// within this much of now counts as due.
constexpr double kDueSlack = 1e-6;

}  // namespace

Scheduler::~Scheduler() { Clear(); }

void Scheduler::AddDelayedCall(Component& target, const MethodInfo& method, double dueTime,
                               std::uint64_t frame) {
    calls_.push_back(
        DelayedCall{dueTime, nextSequence_++, frame, Ref<Component>(&target), &method});
}

void Scheduler::CancelDelayedCalls(const Component& target, const MethodInfo* method) {
    auto matches = [&](const DelayedCall& c) {
        return c.target.get() == &target && (!method || c.method == method);
    };
    std::erase_if(calls_, matches);
    // Calls already taken out for this frame's batch are cancelled too.
    for (DelayedCall& c : runningCalls_)
        if (matches(c)) c.target = nullptr;
}

bool Scheduler::HasDelayedCall(const Component& target, const MethodInfo& method) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const DelayedCall& c) {
        return c.target.get() == &target && c.method == &method;
    });
}

void Scheduler::RunDueCalls(double now, std::uint64_t frame) {
    std::erase_if(calls_, [&](const DelayedCall& c) {
        if (!c.target) return true;  // its component is gone
        if (c.due > now + kDueSlack || c.frame >= frame) return false;
        runningCalls_.push_back(c);
        return true;
    });
    std::sort(runningCalls_.begin(), runningCalls_.end(),
              [](const DelayedCall& a, const DelayedCall& b) {
                  return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
              });
    // By index: a call may cancel later ones of the batch (their target is cleared) or ask
    // for new ones (they go to calls_, for a later frame).
    try {
        for (std::size_t i = 0; i < runningCalls_.size(); ++i)
            if (Component* target = runningCalls_[i].target.get();
                target && !target->isDestroyQueued())
                runningCalls_[i].method->invoke(*target, {});
    } catch (...) {
        runningCalls_.clear();
        throw;
    }
    runningCalls_.clear();
}

RoutineId Scheduler::StartRoutine(Component& owner, Routine routine, double now,
                                  std::uint64_t frame) {
    if (!routine.valid() || routine.done()) return 0;
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->owner = Ref<Component>(&owner);
    entry->routine = std::move(routine);
    RoutineEntry& ref = *entry;
    routines_.push_back(std::move(entry));
    const RoutineId id = ref.id;
    if (!RunPortion(ref, now, frame)) {
        ref.stopped = true;
        PruneRoutines();
        return 0;
    }
    return id;
}

bool Scheduler::RunPortion(RoutineEntry& entry, double now, std::uint64_t frame) {
    entry.running = true;
    try {
        entry.routine.Resume();
    } catch (...) {
        entry.running = false;
        entry.stopped = true;
        throw;
    }
    entry.running = false;
    if (entry.routine.done()) return false;
    entry.pausedFrame = frame;
    entry.wakeAt = now + entry.routine.TakeWait();
    return true;
}

void Scheduler::StopRoutine(RoutineId id) {
    for (auto& e : routines_)
        if (e->id == id) e->stopped = true;
    PruneRoutines();
}

void Scheduler::StopRoutines(const Component& owner) {
    for (auto& e : routines_)
        if (e->owner.get() == &owner) e->stopped = true;
    PruneRoutines();
}

void Scheduler::ResumeRoutines(double now, std::uint64_t frame) {
    {
        // By index over the routines that existed when the pass began: one started during
        // the pass has already run its first portion. Nothing is removed until the pass ends.
        struct Pass {
            int& depth;
            explicit Pass(int& d) : depth(d) { ++depth; }
            ~Pass() { --depth; }
        } pass(resumeDepth_);
        const std::size_t count = routines_.size();
        for (std::size_t i = 0; i < count; ++i) {
            RoutineEntry& e = *routines_[i];
            if (e.stopped) continue;
            Component* owner = e.owner.get();
            if (!owner || owner->isDestroyQueued() || !owner->gameObject().activeInHierarchy()) {
                e.stopped = true;
                continue;
            }
            if (e.pausedFrame >= frame || e.wakeAt > now + kDueSlack) continue;
            if (!RunPortion(e, now, frame)) e.stopped = true;
        }
    }
    PruneRoutines();
}

std::size_t Scheduler::routineCount() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(),
                                                  [](const auto& e) { return !e->stopped; }));
}

void Scheduler::DropFor(const Component& owner) {
    CancelDelayedCalls(owner, nullptr);
    // The frames go now, even in the middle of a resume pass (a failed Instantiate from inside
    // a routine frees its copy at once): their locals may point at the component.
    std::vector<Routine> frames;
    for (auto& e : routines_) {
        if (e->owner.get() != &owner) continue;
        e->stopped = true;
        if (!e->running) frames.push_back(std::move(e->routine));
    }
    // After the walk: a local's destructor may start or stop other routines.
    frames.clear();
    PruneRoutines();
}

void Scheduler::PruneRoutines() {
    if (resumeDepth_ > 0) return;  // the resume pass prunes when it ends
    // A routine that is running (it stopped itself, or its component) is destroyed once it
    // has paused, by the pass that resumed it.
    std::vector<std::unique_ptr<RoutineEntry>> ended;
    std::erase_if(routines_, [&](std::unique_ptr<RoutineEntry>& e) {
        if (!e->stopped || e->running) return false;
        ended.push_back(std::move(e));
        return true;
    });
    // Destroyed after the list is consistent again: a local's destructor may start or stop
    // other routines.
    ended.clear();
}

void Scheduler::Clear() {
    calls_.clear();
    for (auto& e : routines_) e->stopped = true;
    PruneRoutines();
}

}  // namespace engine
