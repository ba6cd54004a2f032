/*
 * Checks which hooks a component gets, in what order and in which frame, by letting Recorder
 * components write into one shared log that is compared as a whole. Hooks caused by adding,
 * activating or reparenting come at once, while Start and the update calls wait for StepFrames.
 * Physics runs in steps of 0.02 s and keeps the remainder for later, so the chosen frame lengths
 * decide how many FixedUpdate entries appear. Tests clear the log between phases, so each
 * comparison covers one phase only.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Writes every hook it gets into a shared log, tagged with its name.
class Recorder : public Component {
public:
    // Leaves the log null, in which case Note writes nothing.
    Recorder() = default;
    Recorder(Log* log, std::string tag) : log_(log), tag_(std::move(tag)) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        // Runs after the entry is written, so whatever the callback causes shows up behind this
        // component's own Update.
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Ping() { Note("Ping"); }

    // Makes Ping reachable by name, as the delayed Invoke("Ping", ...) needs.
    static void Reflect(auto& r) { r.Method("Ping", &Recorder::Ping); }

    std::function<void(Recorder&)> onUpdate;

private:
    void Note(const char* what) {
        if (log_) log_->push_back(tag_ + ":" + what);
    }

    Log* log_ = nullptr;
    std::string tag_;
};

// Writes one entry each time it is resumed and has no end of its own. It keeps only a reference to
// the log, which must therefore outlive the coroutine.
Routine PingEachFrame(Log& log) {
    for (;;) {
        log.push_back("routine");
        co_await NextFrame{};
    }
}

// The log must outlive the scene, whose teardown still calls OnDisable/OnDestroy.
struct LogHolder {
    Log log;
};

// LogHolder is named first on purpose: bases are destroyed in reverse order, so the fixture goes
// before the log does.
class LifecycleTest : public LogHolder, public testing::SceneFixture {};

TEST_F(LifecycleTest, OneFrameRunsHooksInOrder) {
    GameObject& o = scene.CreateObject("o");
    Recorder& r = o.AddComponent<Recorder>(&log, "a");
    EXPECT_EQ(log, (Log{"a:Awake", "a:OnEnable"}));  // at once, the object being active

    // A delay of zero still does not call Ping at once: it runs in the next frame after Update,
    // and just once.
    r.Invoke("Ping", 0.0f);
    r.StartCoroutine(PingEachFrame(log));  // first portion runs now
    // Drops Awake, OnEnable and the coroutine's first entry, so the list below holds the frame
    // alone.
    log.clear();

    // 0.045 s: two physics steps fall due, the remainder carries over.
    StepFrames(1, 0.045f);
    EXPECT_EQ(log, (Log{"a:Start", "a:FixedUpdate", "a:FixedUpdate", "a:Update", "a:Ping",
                        "routine", "a:LateUpdate"}));
    // Scene time stands at the two whole steps, 2 x 0.02, and not at the 0.045 s passed in.
    EXPECT_NEAR(scene.time().time, 0.04, 1e-9);

    log.clear();
    StepFrames(1, 0.015f);  // 0.005 left over + 0.015 = one more step
    EXPECT_EQ(log, (Log{"a:FixedUpdate", "a:Update", "routine", "a:LateUpdate"}));
}

// The 5 s frame is cut to a third of a second. That holds 16 whole steps of 0.02 s (0.333 / 0.02 =
// 16.7), so scene time ends at 16 x 0.02 = 0.32.
TEST_F(LifecycleTest, AStalledFrameRunsAtMostAThirdOfASecondOfPhysics) {
    GameObject& o = scene.CreateObject("o");
    o.AddComponent<Recorder>(&log, "a");
    StepFrames(1, 5.0f);                                                 // a breakpoint, say
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:FixedUpdate"), 16);  // 1/3 s of 0.02 s
    EXPECT_NEAR(scene.time().time, 0.32, 1e-6);
}

TEST_F(LifecycleTest, ComponentAddedDuringAFrameIsStartedBeforeItsFirstCall) {
    GameObject& o = scene.CreateObject("o");
    Recorder& spawner = o.AddComponent<Recorder>(&log, "a");
    // Update runs again in the second frame; without this flag it would add another component
    // there.
    bool spawned = false;
    spawner.onUpdate = [&](Recorder& self) {
        if (spawned) return;
        spawned = true;
        self.gameObject().AddComponent<Recorder>(&log, "b");
    };
    StepFrames(1, 0.01f);  // no physics step yet
    // b is awoken during a's Update, but gets no Update or LateUpdate in that frame.
    EXPECT_EQ(log, (Log{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "b:Awake", "b:OnEnable",
                        "a:LateUpdate"}));
    log.clear();
    // 0.01 s carried over plus 0.01 s makes one physics step, and b must get its Start before that
    // step's FixedUpdate.
    StepFrames(1, 0.01f);
    EXPECT_EQ(log, (Log{"b:Start", "a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update",
                        "a:LateUpdate", "b:LateUpdate"}));
}

// Covers two separate reasons for silence: d is switched off itself, while c is enabled but sits
// under an inactive parent.
TEST_F(LifecycleTest, DisabledAndInactiveGetNoCalls) {
    GameObject& parent = scene.CreateObject("parent");
    GameObject& child = scene.CreateObject("child", &parent);
    Recorder& onChild = child.AddComponent<Recorder>(&log, "c");
    Recorder& disabled = parent.AddComponent<Recorder>(&log, "d");
    disabled.SetEnabled(false);
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    // Drops the waking and disabling entries written so far, so an empty log afterwards means that
    // the three frames called nothing.
    log.clear();

    StepFrames(3, 0.02f);
    EXPECT_TRUE(log.empty());

    parent.SetActive(true);
    // Awake is missing because c already had it when it was added; Start is still owed and comes
    // with the next frame.
    EXPECT_EQ(log, (Log{"c:OnEnable"}));  // d stays disabled
    log.clear();
    StepFrames(1, 0.02f);
    EXPECT_EQ(log, (Log{"c:Start", "c:FixedUpdate", "c:Update", "c:LateUpdate"}));
    (void)onChild;
}

// Adding the component to an inactive object logs nothing at all: even Awake is held back until
// activation, and then comes directly before OnEnable.
TEST_F(LifecycleTest, ComponentOnInactiveObjectAwakesWhenActivated) {
    GameObject& o = scene.CreateObject("o");
    o.SetActive(false);
    o.AddComponent<Recorder>(&log, "a");
    EXPECT_TRUE(log.empty());
    o.SetActive(true);
    EXPECT_EQ(log, (Log{"a:Awake", "a:OnEnable"}));
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisables) {
    GameObject& off = scene.CreateObject("off");
    off.SetActive(false);
    GameObject& o = scene.CreateObject("o");
    o.AddComponent<Recorder>(&log, "a");
    log.clear();
    // The object's own flag stays untouched; the new parent alone makes it inactive, and the hook
    // comes at once without a frame.
    o.transform().SetParent(&off.transform());
    EXPECT_EQ(log, (Log{"a:OnDisable"}));
}

}  // namespace
}  // namespace engine
