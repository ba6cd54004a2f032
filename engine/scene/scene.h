#pragma once
// The scene: owns every GameObject (and through them every component), the scene systems, the
// delayed calls and the routines, and drives them all in one frame:
//
//   while a physics step is due:  Start pending; FixedUpdate; systems' FixedStep; clock += step
//   Start pending; Update; delayed calls that are due; routines resume;
//   LateUpdate; systems' LateUpdate; flush the destroy queue
//
// A frame advances the game by at most kMaxFrameSeconds and runs at most kMaxStepsPerFrame
// physics steps, whatever the frame time, time scale and fixed step: past that the game runs
// slower for that frame rather than falling behind for good.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_system.h"
#include "engine/schedule/scheduler.h"

namespace engine {

class Scene {
public:
    /// `clock` is the real-time clock; tests pass a ManualClock.
    explicit Scene(std::shared_ptr<RealTimeClock> clock = std::make_shared<SystemClock>());
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    /// A new, active object under `parent` (nullptr: at the root).
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    /// A new template root: an object tree that is never active in the hierarchy and gets no
    /// hooks, kept to be copied with Instantiate.
    GameObject& CreateTemplate(std::string name);

    /// Copies `original` and its subtree under `parent` (nullptr: root), at the original's own
    /// local position, rotation and scale. Component fields registered with the type registry
    /// are copied; references into the copied tree are remapped to the copies, references
    /// outside it are kept. The copy of a template root is an ordinary object. A component
    /// queued with Destroy(component) is not copied; an object queued as a whole is copied whole.
    /// Nothing is added half: when building the copy throws (std::logic_error for a component
    /// class that cannot be default-constructed), or one of its hooks throws as it wakes (a
    /// concave mesh collider in a dynamic body, say), what woke is torn down (OnDisable,
    /// OnDestroy), the copy is freed at once and the exception passes on to the caller.
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);

    /// Queues the object and its subtree for destruction at the end of the frame. Asking twice,
    /// or for a part of an already queued tree, is harmless. What teardown hooks destroy is
    /// freed in the same frame.
    ///
    /// The tree goes as it stands when it is freed: an object moved out of a queued tree before
    /// then is spared, and one moved in goes with it. Once the tree's teardown hooks have begun,
    /// a hook that reshapes it changes nothing of that: an object of the tree moved out is still
    /// freed (taken off its new parent), a live object moved in is torn down (OnDisable,
    /// OnDestroy) and freed with the tree, and an object created under it is freed with it.
    void Destroy(GameObject* object);
    void Destroy(Component* component);

    /// First live object with that name, or nullptr; objects of template trees do not count.
    GameObject* Find(std::string_view name) const;
    /// Objects without a parent, templates included, in creation order.
    std::vector<GameObject*> roots() const;

    /// Most game time one frame advances, s: a stall (a breakpoint, a slow load) or a huge
    /// time scale must not turn into a burst of physics steps.
    static constexpr double kMaxFrameSeconds = 1.0 / 3.0;
    /// Most physics steps one frame runs; the time they leave over is dropped.
    static constexpr int kMaxStepsPerFrame = 100;
    /// Shortest fixed step SetFixedDeltaTime takes, s.
    static constexpr float kMinFixedDeltaTime = 0.001f;

    /// One rendered frame of `frameSeconds` of real time (scaled by timeScale for the game).
    /// A negative or non-finite frame time counts as 0. Throws std::logic_error when called
    /// from inside a frame (from a component's hook).
    void Tick(float frameSeconds);
    /// One physics step on its own (Start pending, FixedUpdate, systems, clock); for tests.
    void StepPhysics();
    /// Frees what Destroy queued. Tick does this at its end; tests may call it between frames.
    /// Throws std::logic_error, freeing nothing, when called from inside a frame or a physics
    /// step (the frame still walks what it would free: the frame's end frees it anyway). From
    /// an OnDestroy while the queue is being flushed, or during the scene's teardown, it does
    /// nothing: the flush under way frees everything.
    void FlushDestroyed();

    const Time& time() const { return time_; }
    /// 0 pauses the game clock. Throws std::invalid_argument for a negative or non-finite scale.
    void SetTimeScale(float scale);
    /// Throws std::invalid_argument for a step below kMinFixedDeltaTime or non-finite.
    void SetFixedDeltaTime(float seconds);
    /// Reads the real-time clock now (not the frame's snapshot in time().realtime).
    double RealtimeNow() const { return clock_->Now(); }
    /// The real-time clock; SetClock may replace it between frames, so hold it no longer.
    RealTimeClock& clock() const { return *clock_; }
    /// Replaces the real-time clock (a replay's FrameClock), between frames; the old one is
    /// released. Throws std::invalid_argument for null and std::logic_error from inside a frame.
    void SetClock(std::shared_ptr<RealTimeClock> clock);
    /// Replays: work a component hands to another thread must be finished within the frame
    /// that started it (done on the spot or waited for), so that its result lands on the same
    /// frame on every machine. Off by default: normal play lets it arrive when it is ready.
    bool backgroundWorkInFrame() const { return backgroundWorkInFrame_; }
    void SetBackgroundWorkInFrame(bool on) { backgroundWorkInFrame_ = on; }

    Scheduler& scheduler() { return scheduler_; }
    /// Frames begun so far; the frame being run has this number.
    std::uint64_t frameIndex() const { return frameIndex_; }
    /// Objects and components alive (templates included), for watching a long run's growth.
    std::size_t objectCount() const { return objects_.size(); }
    std::size_t componentCount() const { return components_.size(); }

    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

private:
    friend class GameObject;
    friend class Component;

    void Register(Component& component);
    void StartPending();
    // Brings OnEnable/OnDisable (and the first Awake) of the subtree up to date.
    void RefreshActivation(GameObject& root);
    void RefreshComponent(Component& component);
    void FlushQueues();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    template <class Fn>
    void ForEachLive(Fn fn);

    std::shared_ptr<RealTimeClock> clock_;
    Time time_;
    double accumulator_ = 0.0;
    std::uint64_t frameIndex_ = 0;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    Scheduler scheduler_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order; pruned when freed
    std::vector<Component*> pendingStart_;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    int suspendActivation_ = 0;  // > 0 while Instantiate builds a copy
    int frameDepth_ = 0;         // > 0 while a frame or a physics step runs
    bool flushing_ = false;
    bool destroying_ = false;
    bool backgroundWorkInFrame_ = false;
};

}  // namespace engine
