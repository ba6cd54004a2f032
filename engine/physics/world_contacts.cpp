// The step and what comes out of it: which body pairs began touching, which trigger pairs began
// and ended, and the delivery of those events once Bullet is done.

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_state.h"
#include "engine/scene/game_object.h"

namespace engine::detail {
namespace {

// Trigger pairs get their narrow phase after the step, on the ghosts' own pair caches; the
// world's pass would only compute the same contacts a second time.
void SkipTriggersNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                              const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->getInternalType() == btCollisionObject::CO_GHOST_OBJECT ||
        b->getInternalType() == btCollisionObject::CO_GHOST_OBJECT)
        return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Whether two convex shapes overlap, margins included. A trigger needs no depth or points, so
// GJK on the cores decides it; only a failed GJK goes on to EPA.
bool ConvexShapesOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                         const btTransform& tb) {
    if (a.getShapeType() == SPHERE_SHAPE_PROXYTYPE && b.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        const btScalar reach = a.getMargin() + b.getMargin();  // a sphere's margin is its radius
        return (tb.getOrigin() - ta.getOrigin()).length2() < reach * reach;
    }
    btGjkEpaSolver2::sResults r;
    const btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, r))
        return r.distance < a.getMargin() + b.getMargin();
    if (r.status == btGjkEpaSolver2::sResults::Penetrating) return true;
    return btGjkEpaSolver2::Penetration(&a, ta, &b, tb, guess, r);
}

bool BoxesMeet(const btVector3& loA, const btVector3& hiA, const btVector3& loB,
               const btVector3& hiB) {
    return loA.x() <= hiB.x() && loB.x() <= hiA.x() && loA.y() <= hiB.y() && loB.y() <= hiA.y() &&
           loA.z() <= hiB.z() && loB.z() <= hiA.z();
}

// The parts of `other` a convex trigger overlaps, by child index (0 for a shape that is not a
// compound). False when some part is not convex: the full narrow phase has to decide then.
bool ConvexTriggerOverlaps(const btConvexShape& trigger, const btTransform& at, const btVector3& lo,
                           const btVector3& hi, const btCollisionObject& other,
                           std::vector<int>& parts) {
    const btCollisionShape* shape = other.getCollisionShape();
    const btTransform& frame = other.getWorldTransform();
    auto test = [&](const btCollisionShape& part, const btTransform& pose, int index) {
        if (!part.isConvex()) return part.getShapeType() == EMPTY_SHAPE_PROXYTYPE;
        btVector3 partLo, partHi;
        part.getAabb(pose, partLo, partHi);
        if (BoxesMeet(lo, hi, partLo, partHi) &&
            ConvexShapesOverlap(trigger, at, static_cast<const btConvexShape&>(part), pose))
            parts.push_back(index);
        return true;
    };
    if (!shape->isCompound()) return test(*shape, frame, 0);
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        if (!compound->getChildShape(i)->isConvex() &&
            compound->getChildShape(i)->getShapeType() != EMPTY_SHAPE_PROXYTYPE)
            return false;
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        test(*compound->getChildShape(i), frame * compound->getChildTransform(i), i);
    return true;
}

bool SameBits(const btTransform& a, const btTransform& b) {
    auto same = [](const btVector3& x, const btVector3& y) {
        return std::memcmp(x.m_floats, y.m_floats, 3 * sizeof(btScalar)) == 0;
    };
    return same(a.getOrigin(), b.getOrigin()) && same(a.getBasis()[0], b.getBasis()[0]) &&
           same(a.getBasis()[1], b.getBasis()[1]) && same(a.getBasis()[2], b.getBasis()[2]);
}

// ConvexTriggerOverlaps, or its answer of the last step when the trigger and `other` are where
// they were, bit for bit, and nothing was rebuilt since: the same answer the test would give.
bool MemoTriggerOverlaps(ColliderEntry& e, std::uint64_t shapes, const btConvexShape& trigger,
                         const btTransform& at, const btVector3& lo, const btVector3& hi,
                         const btCollisionObject& other, std::vector<int>& parts) {
    const btTransform& otherAt = other.getWorldTransform();
    for (TriggerTestMemo& m : e.memo)
        if (m.other == &other && m.shapes == shapes && SameBits(m.at, at) &&
            SameBits(m.otherAt, otherAt)) {
            parts = m.parts;
            e.nextMemo.push_back(std::move(m));
            m.other = nullptr;  // taken
            return e.nextMemo.back().decided;
        }
    TriggerTestMemo m{&other, shapes, at, otherAt, false, {}};
    m.decided = ConvexTriggerOverlaps(trigger, at, lo, hi, other, m.parts);
    parts = m.parts;
    e.nextMemo.push_back(std::move(m));
    return e.nextMemo.back().decided;
}

GameObject& ObjectOf(const Side& side) {
    return side.body ? side.body->rigidbody->gameObject() : side.collider->collider->gameObject();
}

glm::vec3 VelocityOf(const Side& side) {
    return side.body ? side.body->preStepVelocity : glm::vec3(0.0f);
}

// Every listener of one side: the body's object, then each of its colliders' objects in the
// contacts, each once.
std::vector<Ref<GameObject>> Hearers(const Side& side, const std::vector<ContactPoint>& contacts) {
    std::vector<Ref<GameObject>> objects;
    auto add = [&objects](GameObject* o) {
        if (o && std::find(objects.begin(), objects.end(), o) == objects.end())
            objects.emplace_back(o);
    };
    add(&ObjectOf(side));
    if (side.body)
        for (const ContactPoint& c : contacts)
            if (Collider* own = c.thisCollider.get()) add(&own->gameObject());
    return objects;
}

template <class Fn>
void TellObjects(const std::vector<Ref<GameObject>>& objects, Fn fn) {
    for (const Ref<GameObject>& ref : objects) {
        GameObject* object = ref.get();
        if (!object) continue;
        // A snapshot: listeners may add components while being told.
        std::vector<Ref<Component>> components;
        for (const auto& c : object->components()) components.emplace_back(c.get());
        for (const Ref<Component>& c : components)
            if (Component* live = c.get(); live && live->isActiveAndEnabled()) fn(*live);
    }
}

// Gathers every trigger a shape sweeps through, not only the first.
class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCallback(const WorldState& state, const BodyEntry& mover) : state_(state), mover_(mover) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ColliderEntry* e =
            WorldState::ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return e && e->trigger && e->body != &mover_ &&
               state_.LayersMeet(e->layer, mover_.config.layer);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
        if (ColliderEntry* e = WorldState::ColliderOf(result.m_hitCollisionObject))
            hits.push_back(e);
        return m_closestHitFraction;  // unchanged, so that later hits are reported too
    }

    std::vector<ColliderEntry*> hits;

private:
    const WorldState& state_;
    const BodyEntry& mover_;
};

}  // namespace

void TellTrigger(Collider& collider, Collider& other, bool enter) {
    std::vector<Ref<GameObject>> objects{Ref<GameObject>(&collider.gameObject())};
    if (Rigidbody* rb = collider.attachedRigidbody();
        rb && &rb->gameObject() != &collider.gameObject())
        objects.emplace_back(&rb->gameObject());
    const Ref<Collider> otherRef(&other);
    TellObjects(objects, [&](Component& c) {
        if (Collider* o = otherRef.get()) enter ? c.OnTriggerEnter(*o) : c.OnTriggerExit(*o);
    });
}

void WorldState::Step(float dt) {
    for (auto& b : bodies) {
        if (!b->inWorld) continue;
        if (b->dynamic()) {
            b->preStep = b->body->getWorldTransform();
            b->preStepVelocity = ToGlm(b->body->getLinearVelocity());
        } else {
            // A kinematic move has set the pose it goes to; the one it comes from is kept aside.
            b->preStep = b->body->getInterpolationWorldTransform();
            b->preStepVelocity =
                dt > 0
                    ? ToGlm(b->body->getWorldTransform().getOrigin() - b->preStep.getOrigin()) / dt
                    : glm::vec3(0.0f);
        }
    }
    StopRunawayBodies(dt);
    dispatcher->setNearCallback(&SkipTriggersNearCallback);
    world->stepSimulation(dt, 0, dt);
    dispatcher->setNearCallback(&btCollisionDispatcher::defaultNearCallback);

    std::vector<PendingEvent> events;
    // Read before the broad phase below may drop pairs that moved apart.
    CollectCollisions(events);
    WriteBack();
    // Triggers on bodies follow the poses just written (nothing else with an object of its own
    // moved since Sync placed it); then the broad phase sees the new places, so that a trigger
    // pair found now is not a step late.
    for (auto& e : colliders)
        if (e->inWorld && e->trigger && e->body) PlaceCollider(*e);
    world->updateAabbs();
    world->computeOverlappingPairs();
    CollectTriggers(events);
    Deliver(events);
}

void WorldState::CollectCollisions(std::vector<PendingEvent>& out) {
    // The manifolds describe the poses the step began from: narrow phase and continuous
    // collision run before the solver moves anything.
    std::vector<PairManifold>& found = stepManifolds_;
    found.clear();
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const Side s0 = SideOf(m->getBody0()), s1 = SideOf(m->getBody1());
        if (!s0 || !s1) continue;  // a trigger's, or not ours
        const PairKey key = MakeKey(s0.handle, s1.handle);
        const bool firstIs0 = key.first == s0.handle;
        found.push_back(
            {key, firstIs0 ? s0 : s1, firstIs0 ? s1 : s0, m, firstIs0, world->IsPredictive(m)});
    }
    // Pairs in key order, the manifolds of each in the dispatcher's order.
    std::stable_sort(found.begin(), found.end(),
                     [](const PairManifold& x, const PairManifold& y) { return x.key < y.key; });

    std::erase_if(contacts, [&found](const auto& entry) {
        return !std::ranges::binary_search(found, entry.first, {}, &PairManifold::key);
    });
    for (auto run = found.begin(); run != found.end();) {
        const auto runEnd = std::find_if(
            run, found.end(), [&run](const PairManifold& p) { return p.key != run->key; });
        const std::span<const PairManifold> group(run, runEnd);
        run = runEnd;
        const PairKey& key = group.front().key;
        const Side& a = group.front().first;
        const Side& b = group.front().second;

        PairContact& pair = contacts[key];
        // Bullet keeps real points only while the shapes stay within a hair of each other: a
        // touching pair left with none (a predictive point at most) has come apart.
        const bool anyReal =
            std::ranges::any_of(group, [](const PairManifold& p) { return !p.predictive; });
        if (pair.touching && !anyReal) pair = {};
        if (pair.touching) continue;
        if (!pair.heldBack) {
            pair.velocityA = VelocityOf(a);
            pair.velocityB = VelocityOf(b);
        }

        PendingEvent ev{PendingEvent::Kind::Collision, key, {}, {}, {}, {}, {}, {}};
        for (const PairManifold& p : group) {
            if (p.predictive) continue;
            const btPersistentManifold* m = p.manifold;
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() > kTouchDistance) continue;  // not yet touching there
                Collider* c0 =
                    ColliderAt(m->getBody0(), pt.m_partId0, pt.m_index0, pt.getPositionWorldOnA());
                Collider* c1 =
                    ColliderAt(m->getBody1(), pt.m_partId1, pt.m_index1, pt.getPositionWorldOnB());
                const glm::vec3 point =
                    ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                const glm::vec3 normal = ToGlm(pt.m_normalWorldOnB);  // from body 1 towards body 0
                const ContactPoint for0{point, normal, pt.getDistance(), c0, c1};
                const ContactPoint for1{point, -normal, pt.getDistance(), c1, c0};
                (p.firstIs0 ? ev.toA : ev.toB).contacts.push_back(for0);
                (p.firstIs0 ? ev.toB : ev.toA).contacts.push_back(for1);
            }
        }
        if (ev.toA.contacts.empty()) {
            // The solver pushed at some point of the pair, predictive or not.
            auto pushed = [](const PairManifold& p) {
                for (int j = 0; j < p.manifold->getNumContacts(); ++j)
                    if (p.manifold->getContactPoint(j).getAppliedImpulse() > 0) return true;
                return false;
            };
            pair.heldBack = pair.heldBack || std::ranges::any_of(group, pushed);
            continue;
        }
        pair.touching = true;
        auto fill = [](Collision& c, const Side& other, glm::vec3 relative) {
            c.gameObject = &ObjectOf(other);
            c.rigidbody = other.body ? other.body->rigidbody : nullptr;
            c.collider = c.contacts.front().otherCollider;
            c.relativeVelocity = relative;
        };
        fill(ev.toA, b, pair.velocityB - pair.velocityA);
        fill(ev.toB, a, pair.velocityA - pair.velocityB);
        ev.hearA = Hearers(a, ev.toA.contacts);
        ev.hearB = Hearers(b, ev.toB.contacts);
        out.push_back(std::move(ev));
    }
}

void WorldState::CollectTriggers(std::vector<PendingEvent>& out) {
    std::vector<std::pair<PairKey, TriggerPair>>& found = stepTriggerPairs_;
    found.clear();
    btManifoldArray& manifolds = stepTriggerManifolds_;
    std::vector<int>& parts = stepTriggerParts_;
    for (auto& up : colliders) {
        ColliderEntry& e = *up;
        if (!e.trigger || !e.inWorld) continue;
        auto* ghost = static_cast<btPairCachingGhostObject*>(e.object.get());
        const btCollisionShape* own = ghost->getCollisionShape();
        const btTransform& at = ghost->getWorldTransform();
        btVector3 lo, hi;
        own->getAabb(at, lo, hi);
        auto add = [&found, &e](Collider* other) {
            if (!other) return;
            const PairKey key = MakeKey(e.handle, other->handle());
            if (found.empty() || found.back().first != key)
                found.emplace_back(key, TriggerPair{e.collider, other, false});
        };
        // The broad phase only knows boxes; this finds whether the shapes really meet.
        btBroadphasePairArray& pairs = ghost->getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            btBroadphasePair& pair = pairs[i];
            auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            if (!dispatcher->needsCollision(o0, o1)) continue;
            const btCollisionObject& other = o0 == ghost ? *o1 : *o0;
            parts.clear();
            if (own->isConvex() &&
                MemoTriggerOverlaps(e, shapesBuilt, *static_cast<const btConvexShape*>(own), at, lo,
                                    hi, other, parts)) {
                for (int part : parts)
                    add(ColliderAt(&other, -1, part, other.getWorldTransform().getOrigin()));
                continue;
            }
            // A concave side: its contact points tell which part is inside.
            btCollisionDispatcher::defaultNearCallback(pair, *dispatcher, world->getDispatchInfo());
            if (!pair.m_algorithm) continue;
            manifolds.resize(0);
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int k = 0; k < manifolds.size(); ++k) {
                const btPersistentManifold* m = manifolds[k];
                const bool ghostIs0 = m->getBody0() == ghost;
                for (int j = 0; j < m->getNumContacts(); ++j) {
                    const btManifoldPoint& pt = m->getContactPoint(j);
                    if (pt.getDistance() >= 0) continue;
                    Collider* other = ghostIs0 ? ColliderAt(m->getBody1(), pt.m_partId1,
                                                            pt.m_index1, pt.getPositionWorldOnB())
                                               : ColliderAt(m->getBody0(), pt.m_partId0,
                                                            pt.m_index0, pt.getPositionWorldOnA());
                    add(other);
                }
            }
        }
        std::swap(e.memo, e.nextMemo);
        e.nextMemo.clear();
    }
    // Key order, each pair once: the first find of it wins (two triggers find each other).
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    found.erase(std::unique(found.begin(), found.end(),
                            [](const auto& x, const auto& y) { return x.first == y.first; }),
                found.end());
    auto isFound = [&found](const PairKey& key) {
        return std::ranges::binary_search(found, key, {}, &std::pair<PairKey, TriggerPair>::first);
    };
    std::map<PairKey, TriggerPair> crossed;
    SweepMovingBodies(crossed);

    auto setAside = [](const Ref<Collider>& c) { return c && c.get()->isAside(); };
    for (auto it = triggerPairs.begin(); it != triggerPairs.end();) {
        // A side set aside is still inside: it left nothing.
        if (isFound(it->first) || setAside(it->second.a) || setAside(it->second.b)) {
            ++it;
            continue;
        }
        if (it->second.announced)
            out.push_back({PendingEvent::Kind::TriggerExit,
                           it->first,
                           it->second.a,
                           it->second.b,
                           {},
                           {},
                           {},
                           {}});
        crossed.erase(it->first);  // it was inside before: its leave says it all
        it = triggerPairs.erase(it);
    }
    for (auto& [key, pair] : found)
        if (triggerPairs.try_emplace(key, pair).second)
            out.push_back({PendingEvent::Kind::TriggerEnter, key, pair.a, pair.b, {}, {}, {}, {}});
    for (auto& [key, pair] : crossed)
        if (!isFound(key))
            out.push_back(
                {PendingEvent::Kind::TriggerCrossed, key, pair.a, pair.b, {}, {}, {}, {}});
}

void WorldState::SweepMovingBodies(std::map<PairKey, TriggerPair>& crossed) {
    // A body that moved less than its own thickness cannot have skipped a trigger: it would
    // have been seen inside at one of the steps.
    for (auto& up : bodies) {
        BodyEntry& b = *up;
        if (!b.inWorld || b.solids.empty() || !std::isfinite(b.minExtent)) continue;
        const btTransform& from = b.preStep;
        const btTransform& to = b.body->getWorldTransform();
        if ((to.getOrigin() - from.getOrigin()).length() <= 0.5f * b.minExtent) continue;
        for (std::size_t i = 0; i < b.solids.size(); ++i) {
            ColliderEntry& part = *b.solids[i];
            if (!part.shape->isConvex()) continue;
            const btTransform local = b.partFrame(static_cast<int>(i));
            SweepCallback sweep(*this, b);
            world->convexSweepTest(static_cast<const btConvexShape*>(part.shape.get()),
                                   from * local, to * local, sweep);
            for (ColliderEntry* t : sweep.hits)
                crossed.try_emplace(MakeKey(t->handle, part.handle),
                                    TriggerPair{t->collider, part.collider, false});
        }
    }
}

void WorldState::Deliver(std::vector<PendingEvent>& events) {
    auto tellBoth = [](const Ref<Collider>& a, const Ref<Collider>& b, bool enter) {
        if (Collider* x = a.get(); x && b) TellTrigger(*x, *b.get(), enter);
        if (Collider* y = b.get(); y && a) TellTrigger(*y, *a.get(), enter);
    };
    for (PendingEvent& ev : events) {
        switch (ev.kind) {
            case PendingEvent::Kind::Collision:
                TellObjects(ev.hearA, [&ev](Component& c) { c.OnCollisionEnter(ev.toA); });
                TellObjects(ev.hearB, [&ev](Component& c) { c.OnCollisionEnter(ev.toB); });
                break;
            case PendingEvent::Kind::TriggerEnter: {
                // An earlier listener may have ended the pair already (switched a side off).
                auto it = triggerPairs.find(ev.key);
                if (it == triggerPairs.end() || it->second.announced || !ev.a || !ev.b) break;
                it->second.announced = true;
                tellBoth(ev.a, ev.b, true);
                break;
            }
            case PendingEvent::Kind::TriggerExit:
                tellBoth(ev.a, ev.b, false);
                break;
            case PendingEvent::Kind::TriggerCrossed:
                if (!ev.a || !ev.b) break;
                tellBoth(ev.a, ev.b, true);
                tellBoth(ev.a, ev.b, false);
                break;
        }
    }
}

void WorldState::EndTriggerPairsOf(const Collider& collider) {
    const Handle h = collider.handle();
    std::vector<TriggerPair> ended;
    for (auto it = triggerPairs.begin(); it != triggerPairs.end();) {
        if (it->first.first == h || it->first.second == h) {
            if (it->second.announced) ended.push_back(it->second);
            it = triggerPairs.erase(it);
        } else {
            ++it;
        }
    }
    // Told only once the pairs are gone, so that whatever the listeners do sees them ended.
    for (const TriggerPair& p : ended) {
        if (Collider* a = p.a.get(); a && p.b) TellTrigger(*a, *p.b.get(), false);
        if (Collider* b = p.b.get(); b && p.a) TellTrigger(*b, *p.a.get(), false);
    }
}

void WorldState::ForgetTouches(Handle handle) {
    std::erase_if(contacts, [handle](const auto& entry) {
        return entry.first.first == handle || entry.first.second == handle;
    });
}

}  // namespace engine::detail
