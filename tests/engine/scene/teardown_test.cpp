// Teardown hooks that reshape the scene while it frees them: they create objects, move objects
// into or out of the dying tree and add components to it, at the end of a frame and while the
// whole scene is torn down.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Notes its hooks as "object:Hook" and runs the case's action from OnDisable or OnDestroy.
struct Probe : Component {
    Probe() = default;
    explicit Probe(Log* l) : log(l) {}

    Log* log = nullptr;
    std::function<void(Probe&)> onDisable;
    std::function<void(Probe&)> onDestroy;

    void Awake() override { Note("Awake"); }
    void OnDisable() override {
        Note("OnDisable");
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override {
        Note("OnDestroy");
        if (onDestroy) onDestroy(*this);
    }
    void Note(const char* hook) { log->push_back(gameObject().name() + ":" + hook); }
};

Probe& AddProbe(GameObject& o, Log& log) { return o.AddComponent<Probe>(&log); }

// Follows every pointer of the hierarchy (ASan catches one left to a freed object).
void WalkHierarchy(const Scene& scene) {
    std::function<void(const Transform&)> walk = [&](const Transform& t) {
        EXPECT_FALSE(t.gameObject().name().empty());
        for (const Transform* child : t.children()) {
            EXPECT_EQ(child->parent(), &t);
            walk(*child);
        }
    };
    for (const GameObject* root : scene.roots()) walk(root->transform());
}

int Count(const Log& log, const std::string& entry) {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

struct Case {
    const char* name;
    // Builds the scene around "car" (the object that dies, with a Probe) and arms its hooks.
    void (*arrange)(Scene&, GameObject& car, Log&);
    std::vector<std::string> liveAfterFrame;  // names Find still sees once the car is freed
    std::vector<std::string> goneAfterFrame;  // names it no longer sees
};

const Case kCases[] = {
    {"OnDestroy creates objects with components",
     [](Scene& s, GameObject& car, Log& log) {
         car.GetComponent<Probe>()->onDestroy = [&s, &log](Probe&) {
             // Enough that the scene's component list must grow while it is walked.
             for (int i = 0; i < 64; ++i) AddProbe(s.CreateObject("spawned"), log);
         };
     },
     {"spawned"},
     {"car"}},
    {"OnDestroy moves the dying child under a live object",
     [](Scene& s, GameObject& car, Log& log) {
         GameObject& yard = s.CreateObject("yard");
         GameObject& wheel = s.CreateObject("wheel", &car);
         AddProbe(wheel, log).onDestroy = [&yard](Probe& self) {
             self.transform().SetParent(&yard.transform());
         };
     },
     {"yard"},
     {"car", "wheel"}},
    {"OnDisable moves the dying child under a live object",
     [](Scene& s, GameObject& car, Log& log) {
         GameObject& yard = s.CreateObject("yard");
         GameObject& wheel = s.CreateObject("wheel", &car);
         AddProbe(wheel, log).onDisable = [&yard](Probe& self) {
             self.transform().SetParent(&yard.transform());
         };
     },
     {"yard"},
     {"car", "wheel"}},
    {"OnDestroy moves a live object under the dying one",
     [](Scene& s, GameObject& car, Log& log) {
         GameObject& jack = s.CreateObject("jack");
         AddProbe(jack, log);
         car.GetComponent<Probe>()->onDestroy = [&jack, &car](Probe&) {
             jack.transform().SetParent(&car.transform());
         };
     },
     {},
     {"car", "jack"}},
    {"OnDestroy adds a component to the dying object",
     [](Scene&, GameObject& car, Log& log) {
         car.GetComponent<Probe>()->onDestroy = [&log](Probe& self) {
             AddProbe(self.gameObject(), log);
         };
     },
     {},
     {"car"}},
    {"OnDisable adds a component to the dying object",
     [](Scene&, GameObject& car, Log& log) {
         car.GetComponent<Probe>()->onDisable = [&log](Probe& self) {
             AddProbe(self.gameObject(), log);
         };
     },
     {},
     {"car"}},
    {"OnDestroy adds a component to a dying child",
     [](Scene& s, GameObject& car, Log& log) {
         GameObject& wheel = s.CreateObject("wheel", &car);
         car.GetComponent<Probe>()->onDestroy = [&log, &wheel](Probe&) { AddProbe(wheel, log); };
     },
     {},
     {"car", "wheel"}},
};

// Whatever happens, each component that woke gets one OnDestroy and nothing wakes on the way
// out: a component added to a dying object, or made during the scene's teardown, never wakes.
void ExpectOneOnDestroyPerAwake(const Log& log) {
    std::map<std::string, int> awake, destroyed;
    for (const std::string& entry : log) {
        const auto colon = entry.find(':');
        const std::string object = entry.substr(0, colon), hook = entry.substr(colon + 1);
        if (hook == "Awake") ++awake[object];
        if (hook == "OnDestroy") ++destroyed[object];
    }
    EXPECT_EQ(awake, destroyed);
}

TEST(TeardownHooksTest, HooksThatReshapeTheDyingTreeAtTheEndOfAFrame) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Log log;
        {
            auto clock = std::make_shared<ManualClock>();
            Scene scene(clock);
            GameObject& car = scene.CreateObject("car");
            AddProbe(car, log);
            c.arrange(scene, car, log);

            scene.Destroy(&car);
            scene.Tick(1.0f / 60.0f);
            for (const std::string& name : c.liveAfterFrame)
                EXPECT_NE(scene.Find(name), nullptr) << name;
            for (const std::string& name : c.goneAfterFrame)
                EXPECT_EQ(scene.Find(name), nullptr) << name;
            WalkHierarchy(scene);
            scene.Tick(1.0f / 60.0f);  // walks every component left (ASan: none is stale)
        }
        ExpectOneOnDestroyPerAwake(log);
    }
}

TEST(TeardownHooksTest, HooksThatReshapeTheSceneWhileItIsTornDown) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Log log;
        std::size_t logged = 0;
        {
            auto clock = std::make_shared<ManualClock>();
            Scene scene(clock);
            GameObject& car = scene.CreateObject("car");
            AddProbe(car, log);
            c.arrange(scene, car, log);
            AddProbe(scene.CreateObject("last"), log);  // the teardown walks on past the hooks
            scene.Tick(1.0f / 60.0f);
            logged = log.size();
        }
        ExpectOneOnDestroyPerAwake(log);
        EXPECT_EQ(std::count_if(log.begin() + static_cast<std::ptrdiff_t>(logged), log.end(),
                                [](const std::string& e) { return e.ends_with(":Awake"); }),
                  0);
    }
}

TEST(TeardownHooksTest, ALiveObjectMovedUnderTheDyingOneGoesWithItAndHearsItsHooks) {
    Log log;
    auto clock = std::make_shared<ManualClock>();
    Scene scene(clock);
    GameObject& car = scene.CreateObject("car");
    GameObject& jack = scene.CreateObject("jack");
    AddProbe(jack, log);
    AddProbe(car, log).onDestroy = [&](Probe&) { jack.transform().SetParent(&car.transform()); };
    const Ref<GameObject> jackRef = &jack;
    log.clear();
    scene.Destroy(&car);
    scene.Tick(1.0f / 60.0f);
    EXPECT_FALSE(jackRef);
    EXPECT_EQ(log, (Log{"car:OnDisable", "car:OnDestroy", "jack:OnDisable", "jack:OnDestroy"}));
}

TEST(TeardownHooksTest, AChildMovedOutOfAQueuedTreeBeforeTheFrameEndsIsSpared) {
    Log log;
    auto clock = std::make_shared<ManualClock>();
    Scene scene(clock);
    GameObject& car = scene.CreateObject("car");
    GameObject& wheel = scene.CreateObject("wheel", &car);
    AddProbe(wheel, log);
    scene.Destroy(&car);
    EXPECT_TRUE(wheel.isDestroyQueued());
    wheel.transform().SetParent(nullptr);  // taken off before the car goes
    EXPECT_FALSE(wheel.isDestroyQueued());
    scene.Tick(1.0f / 60.0f);
    EXPECT_EQ(scene.Find("wheel"), &wheel);
    EXPECT_EQ(Count(log, "wheel:OnDestroy"), 0);
}

}  // namespace
}  // namespace engine
