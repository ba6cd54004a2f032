#pragma once
// A small scene driven by hand: a manual real-time clock, frames of a chosen length, and
// physics steps on their own. Tests build their objects in the body and step it.

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "engine/core/clock.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_dump.h"

namespace engine::testing {

class SceneFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    /// Runs `count` frames of `seconds` each (physics steps fall due as time adds up). The
    /// real-time clock advances with the frames.
    void StepFrames(int count, float seconds = kFrame) {
        for (int i = 0; i < count; ++i) {
            clock->Advance(seconds);
            scene.Tick(seconds);
        }
    }

    /// Runs `count` physics steps without a frame between them.
    void StepPhysics(int count = 1) {
        for (int i = 0; i < count; ++i) scene.StepPhysics();
    }

    /// The object at `path` ("Parent/Child"); a missing one fails the test.
    GameObject& Object(std::string_view path) {
        GameObject* found = FindObjectByPath(scene, path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Scene scene{clock};
};

}  // namespace engine::testing
