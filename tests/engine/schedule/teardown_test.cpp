// Routines and delayed calls asked for from teardown hooks end with their component: a routine
// runs its first portion, and its frame is destroyed while the component still exists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Outlives the scene, which may be torn down by the case itself.
struct Outcome {
    int portions = 0;
    int endedWhileOwnerLived = 0;
    int endedAfterOwnerWasFreed = 0;
    int calls = 0;
};

struct Owner;

// Runs until cut off. Its guard reaches the owner as a routine's RAII guard would.
Routine Forever(Ref<Owner> owner, Outcome& out);

struct Owner : Component {
    Outcome* out = nullptr;
    int cleanups = 0;
    Ref<Owner> target;  // whose routine OnDisable / OnDestroy starts; none: this one's
    bool startOnDisable = false;
    bool startOnDestroy = false;
    bool invokeOnDestroy = false;

    void OnDisable() override {
        if (startOnDisable) Begin();
    }
    void OnDestroy() override {
        if (startOnDestroy) Begin();
        if (invokeOnDestroy) Who().Invoke("Pay", 0.0f);
    }
    void Pay() { ++out->calls; }
    static void Reflect(auto& r) { r.Method("Pay", &Owner::Pay); }

    Owner& Who() { return target ? *target : *this; }
    void Begin() { Who().StartCoroutine(Forever(&Who(), *out)); }
};

Routine Forever(Ref<Owner> owner, Outcome& out) {
    struct Guard {
        Ref<Owner> owner;
        Outcome& out;
        ~Guard() {
            if (Owner* o = owner.get()) {
                ++o->cleanups;  // touches the component, as a deformer's guard does
                ++out.endedWhileOwnerLived;
            } else {
                ++out.endedAfterOwnerWasFreed;
            }
        }
    } guard{owner, out};
    for (;;) {
        ++out.portions;
        co_await NextFrame{};
    }
}

enum class Ending { DestroyObject, DestroyComponent, TearDownScene };

struct Case {
    const char* name;
    Ending ending;
    bool onDisable;  // the hook that asks: OnDisable, else OnDestroy
    bool bySibling;  // a sibling added after the owner asks on the owner's behalf
    bool invoke;     // a delayed call rather than a routine
};

const Case kCases[] = {
    {"own OnDestroy, object destroyed", Ending::DestroyObject, false, false, false},
    {"own OnDisable, object destroyed", Ending::DestroyObject, true, false, false},
    {"sibling's OnDestroy after the owner's, object destroyed", Ending::DestroyObject, false, true,
     false},
    {"own OnDestroy, component destroyed", Ending::DestroyComponent, false, false, false},
    {"own OnDisable, component destroyed", Ending::DestroyComponent, true, false, false},
    {"own OnDestroy, scene torn down", Ending::TearDownScene, false, false, false},
    {"sibling's OnDestroy after the owner's, scene torn down", Ending::TearDownScene, false, true,
     false},
    {"delayed call from OnDestroy, object destroyed", Ending::DestroyObject, false, false, true},
    {"delayed call from a sibling's OnDestroy, scene torn down", Ending::TearDownScene, false, true,
     true},
};

TEST(TeardownRoutineTest, WhatATeardownHookStartsEndsWithItsComponent) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Outcome out;
        {
            auto clock = std::make_shared<ManualClock>();
            auto scene = std::make_unique<Scene>(clock);
            GameObject& car = scene->CreateObject("car");
            Owner& owner = car.AddComponent<Owner>();
            owner.out = &out;
            Owner& asker = c.bySibling ? car.AddComponent<Owner>() : owner;
            asker.out = &out;
            asker.target = &owner;
            asker.startOnDisable = !c.invoke && c.onDisable;
            asker.startOnDestroy = !c.invoke && !c.onDisable;
            asker.invokeOnDestroy = c.invoke;
            scene->Tick(1.0f / 60.0f);

            switch (c.ending) {
                case Ending::DestroyObject:
                    scene->Destroy(&car);
                    break;
                case Ending::DestroyComponent:
                    scene->Destroy(&owner);
                    break;
                case Ending::TearDownScene:
                    scene.reset();
                    break;
            }
            if (scene) {
                for (int i = 0; i < 3; ++i) {
                    clock->Advance(1.0 / 60.0);
                    scene->Tick(1.0f / 60.0f);
                }
                EXPECT_EQ(scene->scheduler().routineCount(), 0u);
            }
        }
        EXPECT_EQ(out.portions, c.invoke ? 0 : 1) << "the first portion runs, no later one";
        EXPECT_EQ(out.endedWhileOwnerLived, c.invoke ? 0 : 1);
        EXPECT_EQ(out.endedAfterOwnerWasFreed, 0);
        EXPECT_EQ(out.calls, 0);
    }
}

// Once its teardown hooks are over, a component takes no new work: a routine's guard that
// starts another one as it is cut off starts nothing.
TEST(TeardownRoutineTest, AGuardThatStartsARoutineAsItIsCutOffStartsNothing) {
    struct Restarter : Component {
        int* started = nullptr;
    };
    struct Local {
        static Routine Once(int& started) {
            ++started;
            co_await NextFrame{};
        }
        static Routine Restarting(Ref<Restarter> owner) {
            struct Guard {
                Ref<Restarter> owner;
                ~Guard() {
                    if (Restarter* r = owner.get()) r->StartCoroutine(Once(*r->started));
                }
            } guard{owner};
            for (;;) co_await NextFrame{};
        }
    };
    int started = 0;
    auto clock = std::make_shared<ManualClock>();
    Scene scene(clock);
    Restarter& r = scene.CreateObject("r").AddComponent<Restarter>();
    r.started = &started;
    r.StartCoroutine(Local::Restarting(&r));
    scene.Destroy(&r.gameObject());
    scene.FlushDestroyed();  // no resume pass first: the flush itself cuts the routine off
    EXPECT_EQ(started, 0);
    EXPECT_EQ(scene.scheduler().routineCount(), 0u);
}

}  // namespace
}  // namespace engine
