#pragma once
// The scene: owns every GameObject (and through them every component), the scene systems, the
// delayed calls and the routines, and drives them all in one frame:
//
//   while a physics step is due:  Start pending; FixedUpdate; systems' FixedStep; clock += step
//   Start pending; Update; delayed calls that are due; routines resume;
//   LateUpdate; systems' LateUpdate; flush the destroy queue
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
    /// outside it are kept. The copy of a template root is an ordinary object.
    /// Throws std::logic_error when a component class cannot be default-constructed.
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);

    /// Queues the object and its subtree for destruction at the end of the frame. Asking twice,
    /// or for a part of an already queued tree, is harmless.
    void Destroy(GameObject* object);
    void Destroy(Component* component);

    /// First live object with that name, or nullptr.
    GameObject* Find(std::string_view name) const;
    /// Objects without a parent, templates included, in creation order.
    std::vector<GameObject*> roots() const;

    /// One rendered frame of `frameSeconds` of real time (scaled by timeScale for the game).
    void Tick(float frameSeconds);
    /// One physics step on its own (Start pending, FixedUpdate, systems, clock); for tests.
    void StepPhysics();
    /// Frees what Destroy queued. Tick does this at its end; tests may call it between frames.
    void FlushDestroyed();

    const Time& time() const { return time_; }
    void SetTimeScale(float scale) { time_.timeScale = scale; }
    void SetFixedDeltaTime(float seconds) { time_.fixedDeltaTime = seconds; }
    /// Reads the real-time clock now (not the frame's snapshot in time().realtime).
    double RealtimeNow() const { return clock_->Now(); }
    RealTimeClock& clock() const { return *clock_; }

    Scheduler& scheduler() { return scheduler_; }
    /// Frames begun so far; the frame being run has this number.
    std::uint64_t frameIndex() const { return frameIndex_; }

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
    bool destroying_ = false;
};

}  // namespace engine
