#include "engine/scene/scene.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <unordered_set>

#include "engine/reflect/type_registry.h"

namespace engine {
namespace {

// A long stall (a breakpoint, a slow load) must not turn into a burst of hundreds of physics
// steps; past this the game simply runs slower for that frame.
constexpr double kMaxFrameSeconds = 1.0 / 3.0;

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

}  // namespace

Scene::Scene(std::shared_ptr<RealTimeClock> clock) : clock_(std::move(clock)) {
    if (!clock_) throw std::invalid_argument("a scene needs a real-time clock");
    time_.realtime = clock_->Now();
}

Scene::~Scene() {
    destroying_ = true;
    // Routine frames first: their locals may still point at components.
    scheduler_.Clear();
    for (Component* c : components_)
        if (c->live_) {
            c->live_ = false;
            c->OnDisable();
        }
    for (Component* c : components_)
        if (c->awoken_) c->OnDestroy();
    components_.clear();
    pendingStart_.clear();
    objects_.clear();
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
                if (component->isDestroyQueued()) continue;
                const TypeInfo& type = component->type();
                Component& target = copy.AddComponent(type);
                target.enabled_ = component->enabled();
                for (const FieldInfo& field : type.fields()) field.copy(*component, target);
                remap[component->handle()] = target.handle();
                copies.push_back(&target);
            }
        }
    } catch (...) {
        --suspendActivation_;
        if (!made.empty()) DestroyNow(*made.front());
        throw;
    }
    for (Component* c : copies)
        for (const FieldInfo& field : c->type().fields())
            if (field.visitRefs)
                field.visitRefs(*c, [&remap](RefBase& ref) {
                    if (auto it = remap.find(ref.handle()); it != remap.end())
                        ref.Rebind(it->second);
                });
    --suspendActivation_;
    RefreshActivation(*made.front());
    return *made.front();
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
    for (const auto& o : objects_)
        if (o->name() == name && !o->isDestroyQueued()) return o.get();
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
    // nothing is removed before the destroy queue is flushed.
    for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
        Component* c = components_[i];
        if (c->started_ && c->isActiveAndEnabled()) fn(*c);
    }
}

void Scene::StepPhysics() {
    StartPending();
    ForEachLive([](Component& c) { c.FixedUpdate(); });
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->FixedStep(*this, time_.fixedDeltaTime);
    time_.time += time_.fixedDeltaTime;
}

void Scene::Tick(float frameSeconds) {
    ++frameIndex_;
    time_.realtime = clock_->Now();
    const double frame = std::clamp(static_cast<double>(frameSeconds), 0.0, kMaxFrameSeconds);
    time_.deltaTime = static_cast<float>(frame * time_.timeScale);
    accumulator_ += time_.deltaTime;
    // A hair of slack so that 0.02 + 0.02 + ... in floats still gives one step per 0.02 s.
    while (accumulator_ + 1e-7 >= time_.fixedDeltaTime) {
        StepPhysics();
        accumulator_ -= time_.fixedDeltaTime;
    }
    StartPending();
    ForEachLive([](Component& c) { c.Update(); });
    scheduler_.RunDueCalls(time_.time, frameIndex_);
    scheduler_.ResumeRoutines(time_.time, frameIndex_);
    ForEachLive([](Component& c) { c.LateUpdate(); });
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateUpdate(*this);
    FlushDestroyed();
    ++time_.frameCount;
}

void Scene::FlushDestroyed() {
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
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* o : subtree) o->destroyQueued_ = true;
    std::vector<Component*> dying;
    for (GameObject* o : subtree)
        for (const auto& c : o->components()) dying.push_back(c.get());
    for (Component* c : dying)
        if (c->live_) {
            c->live_ = false;
            c->OnDisable();
        }
    for (Component* c : dying) {
        scheduler_.DropFor(*c);
        if (c->awoken_) c->OnDestroy();
    }
    if (Transform* parent = root.transform().parent_)
        std::erase(parent->children_, &root.transform());
    root.transform().parent_ = nullptr;

    const std::unordered_set<const void*> gone = [&] {
        std::unordered_set<const void*> set(dying.begin(), dying.end());
        set.insert(subtree.begin(), subtree.end());
        return set;
    }();
    std::erase_if(components_, [&](Component* c) { return gone.contains(c); });
    std::erase_if(pendingStart_, [&](Component* c) { return gone.contains(c); });
    std::erase_if(objects_, [&](const auto& o) { return gone.contains(o.get()); });
}

void Scene::DestroyComponentNow(Component& c) {
    if (c.live_) {
        c.live_ = false;
        c.OnDisable();
    }
    scheduler_.DropFor(c);
    if (c.awoken_) c.OnDestroy();
    std::erase(components_, &c);
    std::erase(pendingStart_, &c);
    std::erase_if(c.owner_->components_, [&c](const auto& p) { return p.get() == &c; });
}

}  // namespace engine
