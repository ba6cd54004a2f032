/*
 * Checks coroutines owned by a component: when they resume, what ends them and whether their
 * locals are cleaned up. Count adds to one counter per portion and to another when its frame goes
 * away, so the two numbers tell a suspended routine from an ended one. StartCoroutine runs up to
 * the first co_await, and StepFrames drives the rest.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

struct Worker : Component {};

// Counts each portion; its guard notes when the frame is destroyed, finished or cut off.
Routine Count(int& portions, int& cleanedUp, int total) {
    struct Guard {
        int& cleanedUp;
        ~Guard() { ++cleanedUp; }
    } guard{cleanedUp};
    // With total 3 the portions run at the start and in the next two frames; the third frame's
    // resume leaves the loop and returns.
    for (int i = 0; i < total; ++i) {
        ++portions;
        co_await NextFrame{};
    }
}

class RoutineTest : public testing::SceneFixture {
protected:
    Worker& worker = scene.CreateObject("w").AddComponent<Worker>();
    int portions = 0;
    int cleanedUp = 0;
};

TEST_F(RoutineTest, FirstPortionRunsAtOnceThenOnePerFrame) {
    worker.StartCoroutine(Count(portions, cleanedUp, 3));
    EXPECT_EQ(portions, 1);
    StepFrames(1);
    EXPECT_EQ(portions, 2);
    StepFrames(1);
    EXPECT_EQ(portions, 3);
    EXPECT_EQ(cleanedUp, 0);
    StepFrames(1);  // returns
    EXPECT_EQ(cleanedUp, 1);
    EXPECT_EQ(scene.scheduler().routineCount(), 0u);
}

TEST_F(RoutineTest, StartedDuringAFrameDoesNotResumeInThatFrame) {
    struct Starter : Component {
        int* portions;
        int* cleanedUp;
        bool started = false;
        void Update() override {
            if (!started) StartCoroutine(Count(*portions, *cleanedUp, 5));
            started = true;
        }
    };
    Starter& s = scene.CreateObject("s").AddComponent<Starter>();
    s.portions = &portions;
    s.cleanedUp = &cleanedUp;
    StepFrames(1);
    // The portion run by StartCoroutine inside Update is the single one for this frame; a second
    // would mean it was also resumed.
    EXPECT_EQ(portions, 1);
    StepFrames(1);
    EXPECT_EQ(portions, 2);
}

TEST_F(RoutineTest, CutOffWhenDestroyedOrSwitchedOffWithCleanup) {
    worker.StartCoroutine(Count(portions, cleanedUp, 100));
    GameObject& other = scene.CreateObject("other");
    Worker& second = other.AddComponent<Worker>();
    second.StartCoroutine(Count(portions, cleanedUp, 100));
    // Both routines share the counters, so this is one portion from each, and the clean-up count
    // below is likewise one from each.
    EXPECT_EQ(portions, 2);

    scene.Destroy(&worker.gameObject());
    other.SetActive(false);
    StepFrames(1);
    EXPECT_EQ(portions, 2) << "neither resumed";
    EXPECT_EQ(cleanedUp, 2);
    other.SetActive(true);
    StepFrames(2);
    EXPECT_EQ(portions, 2) << "a stopped routine stays stopped";
}

TEST_F(RoutineTest, StopCoroutineAndWaitSeconds) {
    const RoutineId id = worker.StartCoroutine(Count(portions, cleanedUp, 100));
    worker.StopCoroutine(id);
    // No frame has been stepped since the stop, so StopCoroutine itself destroys the routine's
    // frame.
    EXPECT_EQ(cleanedUp, 1);

    int woke = 0;
    // The counter is a parameter and not a capture: parameters are kept in the coroutine frame,
    // while captures stay in the lambda object, which a suspended routine can outlive.
    auto waiter = [](int& woke) -> Routine {
        co_await WaitSeconds{0.1};
        ++woke;
    };
    worker.StartCoroutine(waiter(woke));
    StepFrames(4, 0.02f);  // 0.08 s
    EXPECT_EQ(woke, 0);
    StepFrames(1, 0.02f);
    EXPECT_EQ(woke, 1);
}

TEST_F(RoutineTest, ExceptionInARoutineSurfaces) {
    auto thrower = []() -> Routine {
        // Suspending first moves the throw out of StartCoroutine and into the resume made by
        // StepFrames.
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    worker.StartCoroutine(thrower());
    EXPECT_THROW(StepFrames(1), std::runtime_error);
    // The failed routine is removed even though its exception left through the frame step.
    EXPECT_EQ(scene.scheduler().routineCount(), 0u);
}

}  // namespace
}  // namespace engine
