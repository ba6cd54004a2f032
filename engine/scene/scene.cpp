#include "engine/scene/scene.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

#include "engine/reflect/type_registry.h"

namespace engine {
namespace {

// Parents before children, in child order; without recursion, for deep chains.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        out.push_back(o);
        const auto& children = o->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
}

// Counts a frame (or a physics step) as running while in scope, also when a hook throws.
class FrameScope {
public:
    explicit FrameScope(int& depth) : depth_(depth) { ++depth_; }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;
    ~FrameScope() { --depth_; }

private:
    int& depth_;
};

std::string Printed(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

Scene::Scene(std::shared_ptr<RealTimeClock> clock) : clock_(std::move(clock)) {
    if (!clock_) throw std::invalid_argument("a scene needs a real-time clock");
    time_.realtime = clock_->Now();
}

Scene::~Scene() {
    destroying_ = true;
    // By index: a hook may create objects and components. Nothing wakes any more, so those get
    // no hooks; they are freed with the rest.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        c->tornDown_ = true;
        if (c->live_) {
            c->live_ = false;
            c->OnDisable();
        }
    }
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c->awoken_) c->OnDestroy();
    // Then the routines, the hooks' among them, while every component they may point at exists.
    for (Component* c : components_) c->released_ = true;
    scheduler_.Clear();
    components_.clear();
    pendingStart_.clear();
    auto objects = std::move(objects_);
    objects.clear();
    // Systems last: components unregister from them while being destroyed.
    systems_.clear();
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *objects_.back();
    if (parent) object.transform().SetParent(&parent->transform(), false);
    return object;
}

GameObject& Scene::CreateTemplate(std::string name) {
    GameObject& object = CreateObject(std::move(name));
    object.template_ = true;
    return object;
}

namespace {

// The source tree, flattened parents-first before anything is created: a copy may be placed
// inside the tree it copies (Instantiate(a, child of a)), and must not copy itself.
struct SourceNode {
    const GameObject* object;
    int parent;  // index into the list, -1 for the root
};

void Flatten(const GameObject& root, std::vector<SourceNode>& out) {
    std::vector<SourceNode> stack{{&root, -1}};
    while (!stack.empty()) {
        const SourceNode node = stack.back();
        stack.pop_back();
        const int index = static_cast<int>(out.size());
        out.push_back(node);
        const auto& children = node.object->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({&(*it)->gameObject(), index});
    }
}

}  // namespace

GameObject& Scene::Instantiate(const GameObject& original, GameObject* parent) {
    std::vector<SourceNode> sources;
    Flatten(original, sources);

    std::map<Handle, Handle> remap;
    std::vector<Component*> copies;
    std::vector<GameObject*> made;
    made.reserve(sources.size());
    // No hooks run while the copy is half built; it wakes up as a whole below.
    ++suspendActivation_;
    try {
        for (const SourceNode& node : sources) {
            const GameObject& source = *node.object;
            GameObject& copy =
                CreateObject(source.name(), node.parent < 0 ? parent : made[node.parent]);
            made.push_back(&copy);
            remap[source.handle()] = copy.handle();
            copy.active_ = source.activeSelf();
            copy.layer_ = source.layer();
            copy.transform().SetLocalPosition(source.transform().localPosition());
            copy.transform().SetLocalRotation(source.transform().localRotation());
            copy.transform().SetLocalScale(source.transform().localScale());
            for (const auto& component : source.components()) {
                // Only one destroyed on its own is left out: a copy of a tree queued as a
                // whole is a new, live tree and gets every component.
                if (component->destroyQueued_) continue;
                const TypeInfo& type = component->type();
                Component& target = copy.AddComponent(type);
                target.enabled_ = component->enabled();
                for (const FieldInfo& field : type.fields()) field.copy(*component, target);
                remap[component->handle()] = target.handle();
                copies.push_back(&target);
            }
        }
        for (Component* c : copies)
            for (const FieldInfo& field : c->type().fields())
                if (field.visitRefs)
                    field.visitRefs(*c, [&remap](RefBase& ref) {
                        if (auto it = remap.find(ref.handle()); it != remap.end())
                            ref.Rebind(it->second);
                    });
    } catch (...) {
        --suspendActivation_;
        if (!made.empty()) DestroyNow(*made.front());
        throw;
    }
    --suspendActivation_;
    GameObject& copy = *made.front();
    // Waking runs the copy's hooks; one that throws takes the whole copy with it.
    try {
        RefreshActivation(copy);
    } catch (...) {
        DestroyNow(copy);
        throw;
    }
    return copy;
}

void Scene::Destroy(GameObject* object) {
    if (!object || destroying_ || object->isDestroyQueued()) return;
    object->destroyQueued_ = true;
    destroyObjects_.emplace_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component || destroying_ || component->isDestroyQueued()) return;
    component->destroyQueued_ = true;
    destroyComponents_.emplace_back(component);
}

GameObject* Scene::Find(std::string_view name) const {
    for (const auto& o : objects_) {
        if (o->name() != name || o->isDestroyQueued()) continue;
        const Transform* root = &o->transform();
        while (root->parent()) root = root->parent();
        if (!root->gameObject().isTemplate()) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->transform().parent()) out.push_back(o.get());
    return out;
}

void Scene::Register(Component& component) {
    components_.push_back(&component);
    if (!suspendActivation_) RefreshComponent(component);
}

void Scene::RefreshComponent(Component& c) {
    if (destroying_ || suspendActivation_) return;
    const bool activeObject = c.owner_->activeInHierarchy() && !c.isDestroyQueued();
    if (activeObject && !c.awoken_) {
        c.awoken_ = true;
        pendingStart_.push_back(&c);
        c.Awake();
    }
    // Re-read: Awake may have switched things off.
    const bool shouldBeLive = c.awoken_ && c.isActiveAndEnabled();
    if (shouldBeLive && !c.live_) {
        c.live_ = true;
        c.OnEnable();
    } else if (!shouldBeLive && c.live_) {
        c.live_ = false;
        c.OnDisable();
    }
}

void Scene::RefreshActivation(GameObject& root) {
    if (destroying_ || suspendActivation_) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    std::vector<Ref<Component>> components;
    for (GameObject* o : subtree)
        for (const auto& c : o->components()) components.emplace_back(c.get());
    for (const Ref<Component>& ref : components)
        if (Component* c = ref.get()) RefreshComponent(*c);
}

void Scene::StartPending() {
    for (std::size_t i = 0; i < pendingStart_.size();) {
        Component* c = pendingStart_[i];
        if (c->isActiveAndEnabled()) {
            pendingStart_.erase(pendingStart_.begin() + static_cast<std::ptrdiff_t>(i));
            c->started_ = true;
            c->Start();
        } else {
            ++i;
        }
    }
}

template <class Fn>
void Scene::ForEachLive(Fn fn) {
    // By index: hooks may add components (they are not called before their Start), and
    // nothing is removed before the destroy queue is flushed at the frame's end; only a failed
    // Instantiate frees at once (its copy, and what its hooks moved under it), hence the bound.
    for (std::size_t i = 0, n = components_.size(); i < std::min(n, components_.size()); ++i) {
        Component* c = components_[i];
        if (c->started_ && c->isActiveAndEnabled()) fn(*c);
    }
}

void Scene::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f)
        throw std::invalid_argument("time scale must be a finite number >= 0, not " +
                                    Printed(scale));
    time_.timeScale = scale;
}

void Scene::SetFixedDeltaTime(float seconds) {
    if (!std::isfinite(seconds) || seconds < kMinFixedDeltaTime)
        throw std::invalid_argument("fixed step must be a finite number of seconds >= " +
                                    Printed(kMinFixedDeltaTime) + ", not " + Printed(seconds));
    time_.fixedDeltaTime = seconds;
}

void Scene::SetClock(std::shared_ptr<RealTimeClock> clock) {
    if (!clock) throw std::invalid_argument("a scene needs a real-time clock");
    // The frame under way took its time().realtime from the old one.
    if (frameDepth_ > 0 || flushing_)
        throw std::logic_error("Scene::SetClock called from inside a frame");
    clock_ = std::move(clock);
    clock_->BeginFrame(frameIndex_);
    time_.realtime = clock_->Now();
}

void Scene::StepPhysics() {
    const FrameScope scope(frameDepth_);
    StartPending();
    ForEachLive([](Component& c) { c.FixedUpdate(); });
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->FixedStep(*this, time_.fixedDeltaTime);
    time_.time += time_.fixedDeltaTime;
}

void Scene::Tick(float frameSeconds) {
    if (frameDepth_ > 0 || flushing_)
        throw std::logic_error("Scene::Tick called from inside a frame");
    const FrameScope scope(frameDepth_);
    ++frameIndex_;
    clock_->BeginFrame(frameIndex_);
    time_.realtime = clock_->Now();
    // A clock that went back, or a broken reading, counts as no time: NaN must never reach
    // the accumulator, or physics would not step again.
    const double frame = std::isfinite(frameSeconds) && frameSeconds > 0.0f
                             ? std::min(static_cast<double>(frameSeconds), kMaxFrameSeconds)
                             : 0.0;
    time_.deltaTime = static_cast<float>(std::min(frame * time_.timeScale, kMaxFrameSeconds));
    // Bounded too, so that what the last frame left over cannot carry this one past the cap
    // (but never below one step, or a long step would never fall due).
    accumulator_ = std::min(accumulator_ + time_.deltaTime,
                            std::max(kMaxFrameSeconds, double{time_.fixedDeltaTime}));
    // A hair of slack so that 0.02 + 0.02 + ... in floats still gives one step per 0.02 s.
    for (int steps = 0; accumulator_ + 1e-7 >= time_.fixedDeltaTime; ++steps) {
        if (steps == kMaxStepsPerFrame) {
            accumulator_ = 0.0;  // the game runs slower for this frame instead of falling behind
            break;
        }
        StepPhysics();
        accumulator_ -= time_.fixedDeltaTime;
    }
    StartPending();
    ForEachLive([](Component& c) { c.Update(); });
    scheduler_.RunDueCalls(time_.time, frameIndex_);
    scheduler_.ResumeRoutines(time_.time, frameIndex_);
    ForEachLive([](Component& c) { c.LateUpdate(); });
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateUpdate(*this);
    FlushQueues();
    ++time_.frameCount;
}

void Scene::FlushDestroyed() {
    if (flushing_ || destroying_) return;  // the flush under way, or the teardown, frees it all
    if (frameDepth_ > 0)
        throw std::logic_error(
            "Scene::FlushDestroyed called inside a frame, which still walks what it would free; "
            "what Destroy queued is freed when the frame ends");
    FlushQueues();
}

void Scene::FlushQueues() {
    flushing_ = true;
    struct Done {
        bool& flushing;
        ~Done() { flushing = false; }
    } done{flushing_};
    // OnDestroy may queue more; keep going until the queues are empty.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        auto objects = std::exchange(destroyObjects_, {});
        for (const Ref<GameObject>& ref : objects)
            if (GameObject* o = ref.get()) DestroyNow(*o);
        auto components = std::exchange(destroyComponents_, {});
        for (const Ref<Component>& ref : components)
            if (Component* c = ref.get()) DestroyComponentNow(*c);
    }
}

void Scene::DestroyNow(GameObject& root) {
    // Everything that goes: the tree, and whatever its hooks put under it on the way. What was
    // in it stays doomed wherever a hook moves it.
    std::vector<GameObject*> doomed;
    std::unordered_set<const GameObject*> isDoomed;
    auto take = [&](GameObject& top) {
        std::vector<GameObject*> found;
        CollectSubtree(top, found);
        for (GameObject* o : found)
            if (isDoomed.insert(o).second) {
                o->destroyQueued_ = true;
                doomed.push_back(o);
            }
    };
    take(root);
    // Rounds until no hook adds anything: first the hooks, then what they started.
    for (;;) {
        for (std::size_t i = 0; i < doomed.size(); ++i)
            for (Transform* child : doomed[i]->transform().children())
                if (!isDoomed.contains(&child->gameObject())) take(child->gameObject());

        // Held by Ref: whatever a hook does, none of these is read once it is freed.
        std::vector<Ref<Component>> fresh;
        for (GameObject* o : doomed)
            for (const auto& c : o->components())
                if (!c->tornDown_) {
                    c->tornDown_ = true;  // one added to a dying object never woke: no hooks
                    fresh.emplace_back(c.get());
                }
        if (!fresh.empty()) {
            for (const Ref<Component>& ref : fresh)
                if (Component* c = ref.get(); c && c->live_) {
                    c->live_ = false;
                    c->OnDisable();
                }
            for (const Ref<Component>& ref : fresh)
                if (Component* c = ref.get(); c && c->awoken_) c->OnDestroy();
            continue;
        }

        // The hooks are over. Their routines and delayed calls go now, with the rest, while
        // every component exists; a routine's guard may still reshape things, hence the rounds.
        std::vector<Ref<Component>> unreleased;
        for (GameObject* o : doomed)
            for (const auto& c : o->components())
                if (!c->released_) {
                    c->released_ = true;
                    unreleased.emplace_back(c.get());
                }
        if (unreleased.empty()) break;
        for (const Ref<Component>& ref : unreleased)
            if (Component* c = ref.get()) scheduler_.DropFor(*c);
    }

    // Off the parents that stay: a hook may have moved part of the tree under a live object.
    for (GameObject* o : doomed) {
        Transform& t = o->transform();
        if (t.parent_ && !isDoomed.contains(&t.parent_->gameObject())) {
            std::erase(t.parent_->children_, &t);
            t.parent_ = nullptr;
        }
    }
    std::unordered_set<const void*> gone(doomed.begin(), doomed.end());
    for (GameObject* o : doomed)
        for (const auto& c : o->components()) gone.insert(c.get());
    std::erase_if(components_, [&](Component* c) { return gone.contains(c); });
    std::erase_if(pendingStart_, [&](Component* c) { return gone.contains(c); });
    // Taken out of the list before they are freed: a destructor must find the list whole.
    const auto kept = std::stable_partition(objects_.begin(), objects_.end(),
                                            [&](const auto& o) { return !gone.contains(o.get()); });
    std::vector<std::unique_ptr<GameObject>> freed(std::make_move_iterator(kept),
                                                   std::make_move_iterator(objects_.end()));
    objects_.erase(kept, objects_.end());
    freed.clear();
}

void Scene::DestroyComponentNow(Component& c) {
    c.tornDown_ = true;
    if (c.live_) {
        c.live_ = false;
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
    // After its hooks: what they started goes with it.
    c.released_ = true;
    scheduler_.DropFor(c);
    std::erase(components_, &c);
    std::erase(pendingStart_, &c);
    std::erase_if(c.owner_->components_, [&c](const auto& p) { return p.get() == &c; });
}

}  // namespace engine
