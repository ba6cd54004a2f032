// Values that a level designer or a broken clock may feed the frame loop: a step of zero, a
// huge time scale, NaN. Each is refused where it is set, or bounded within one frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include "engine/scene/scene.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct StepCounter : Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

class TimeStepTest : public testing::SceneFixture {
protected:
    StepCounter& counter = scene.CreateObject("c").AddComponent<StepCounter>();

    /// Physics steps run by one frame of `seconds`.
    int StepsIn(float seconds) {
        const int before = counter.steps;
        StepFrames(1, seconds);
        return counter.steps - before;
    }
};

TEST_F(TimeStepTest, BadStepsAndTimeScalesAreRefusedAndChangeNothing) {
    for (const float step : {0.0f, -0.02f, 1e-9f, 0.0009f, kNaN, kInf, -kInf}) {
        SCOPED_TRACE(step);
        EXPECT_THROW(scene.SetFixedDeltaTime(step), std::invalid_argument);
        EXPECT_EQ(scene.time().fixedDeltaTime, 0.02f);
    }
    for (const float scale : {-1.0f, -1e-6f, kNaN, kInf}) {
        SCOPED_TRACE(scale);
        EXPECT_THROW(scene.SetTimeScale(scale), std::invalid_argument);
        EXPECT_EQ(scene.time().timeScale, 1.0f);
    }
    StepsIn(0.01f);
    EXPECT_EQ(StepsIn(0.01f), 1) << "the frame loop still runs on the old values";

    scene.SetFixedDeltaTime(Scene::kMinFixedDeltaTime);  // the bounds themselves are fine
    scene.SetTimeScale(0.0f);
    EXPECT_EQ(StepsIn(0.5f), 0) << "a time scale of 0 pauses";
}

TEST_F(TimeStepTest, OneFrameRunsABoundedNumberOfStepsWhateverTheValues) {
    struct Case {
        const char* name;
        float timeScale;
        float step;
        float frame;
        int steps;  // in that frame
    };
    const int thirdOfASecond = static_cast<int>(Scene::kMaxFrameSeconds / 0.02);  // 16
    const Case cases[] = {
        {"a stalled frame", 1.0f, 0.02f, 5.0f, thirdOfASecond},
        {"a huge time scale", 1e12f, 0.02f, kFrame, thirdOfASecond},
        {"the largest time scale", std::numeric_limits<float>::max(), 0.02f, kFrame,
         thirdOfASecond},
        {"the smallest step, stalled", 1.0f, Scene::kMinFixedDeltaTime, 5.0f,
         Scene::kMaxStepsPerFrame},
        {"the smallest step, huge time scale", 1e12f, Scene::kMinFixedDeltaTime, kFrame,
         Scene::kMaxStepsPerFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.SetFixedDeltaTime(c.step);
        scene.SetTimeScale(c.timeScale);
        const double before = scene.time().time;
        EXPECT_EQ(StepsIn(c.frame), c.steps);
        EXPECT_LE(scene.time().time - before, Scene::kMaxFrameSeconds + 1e-6);
        EXPECT_LE(scene.time().deltaTime, Scene::kMaxFrameSeconds + 1e-6);

        // No backlog is carried into the next frames: an ordinary frame is ordinary again.
        scene.SetTimeScale(1.0f);
        scene.SetFixedDeltaTime(0.02f);
        StepsIn(0.02f);
        EXPECT_EQ(StepsIn(0.02f), 1);
    }
}

TEST_F(TimeStepTest, ABrokenFrameTimeCountsAsNoTimeAndLeavesTheClockSound) {
    for (const float frame : {kNaN, kInf, -kInf, -1.0f}) {
        SCOPED_TRACE(frame);
        const double before = scene.time().time;
        EXPECT_EQ(StepsIn(frame), 0);
        EXPECT_EQ(scene.time().deltaTime, 0.0f);
        EXPECT_EQ(scene.time().time, before);
        StepsIn(0.01f);
        EXPECT_EQ(StepsIn(0.01f), 1) << "physics still steps";
        EXPECT_TRUE(std::isfinite(scene.time().time));
    }
}

// A replay's clock: what a frame reads of real time is its number, however long the frame took
// or was said to take, and no time passes within it however often it is read.
TEST(FrameClockTest, EachFrameReadsItsNumberInRealTimeWhateverItsLength) {
    Scene scene(std::make_shared<FrameClock>(0.25));
    EXPECT_EQ(scene.time().realtime, 0.0);
    int frame = 0;
    for (const float seconds : {0.0f, 0.5f, 1e-4f, kNaN, 1.0f / 60.0f, 3.0f}) {
        SCOPED_TRACE(seconds);
        scene.Tick(seconds);
        ++frame;
        EXPECT_EQ(scene.time().realtime, 0.25 * frame);
        for (int i = 0; i < 1000; ++i) scene.RealtimeNow();
        EXPECT_EQ(scene.RealtimeNow(), 0.25 * frame);
    }
    for (const double bad : {0.0, -0.25, static_cast<double>(kNaN), static_cast<double>(kInf)})
        EXPECT_THROW(FrameClock{bad}, std::invalid_argument) << bad;
}

struct ClockSwapper : Component {
    bool refused = false;
    void Update() override {
        try {
            scene().SetClock(std::make_shared<FrameClock>(1.0));
        } catch (const std::logic_error&) {
            refused = true;
        }
    }
};

TEST_F(TimeStepTest, AClockSwappedBetweenFramesIsReadFromThenOnButNotInsideAFrame) {
    StepFrames(3);
    EXPECT_THROW(scene.SetClock(nullptr), std::invalid_argument);
    scene.SetClock(std::make_shared<FrameClock>(0.5));
    EXPECT_EQ(scene.time().realtime, 1.5) << "the swap itself reads the new clock at frame 3";
    clock->Advance(100.0);  // the old clock is read no more
    StepFrames(1);
    EXPECT_EQ(scene.time().realtime, 2.0);

    ClockSwapper& swapper = scene.CreateObject("swapper").AddComponent<ClockSwapper>();
    StepFrames(1);
    EXPECT_TRUE(swapper.refused);
    EXPECT_EQ(scene.time().realtime, 2.5) << "the refused swap left the clock in place";
}

}  // namespace
}  // namespace engine
