// Feedback players as a scene runs them: effects begin after their own delays and in list order,
// punches and shakes return their target exactly to where it was (at their end, or when stopped
// half-way), and Play on a running feedback starts it over from rest.
#include "engine/fx/feedback_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fx/particle_system.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

class FeedbackPlayerTest : public testing::SceneFixture {
protected:
    FeedbackPlayerTest() {
        box = &scene.CreateObject("Box");
        box->transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
        // The rest values differ from the defaults and between axes, so a target put back to a
        // default pose would be noticed.
        box->transform().SetLocalScale({1.0f, 2.0f, 0.5f});
        flag = &scene.CreateObject("Flag");
        sparks = &scene.CreateObject("Sparks").AddComponent<ParticleSystem>();
        // All 5 particles come at time 0, so the count tells whether the effect has begun.
        sparks->bursts = {{0.0f, 5}};
        player = &scene.CreateObject("Feedback").AddComponent<FeedbackPlayer>();
    }
    FeedbackEffect Effect(FeedbackKind kind, float delay, float duration = 0.3f) {
        FeedbackEffect e;
        e.kind = kind;
        e.delay = delay;
        e.duration = duration;
        e.target = box;
        e.particles = sparks;
        e.amount = {0.3f, 0.3f, 0.3f};
        return e;
    }

    GameObject* box = nullptr;
    GameObject* flag = nullptr;
    ParticleSystem* sparks = nullptr;
    FeedbackPlayer* player = nullptr;
};

TEST_F(FeedbackPlayerTest, EffectsBeginAfterTheirDelaysInListOrder) {
    FeedbackEffect hide = Effect(FeedbackKind::SetActive, 0.0f);
    hide.target = flag;
    hide.active = false;
    FeedbackEffect show = hide;
    show.delay = 0.5f;
    show.active = true;
    player->effects = {hide, Effect(FeedbackKind::PlayParticles, 0.25f), show};

    player->Play();  // no delay: at once
    EXPECT_FALSE(flag->activeSelf());
    EXPECT_EQ(sparks->particleCount(), 0);
    EXPECT_EQ(player->effectsBegun(), 1);
    // Frames are a sixtieth of a second: 14 end before the 0.25 delay and 16 after it.
    StepFrames(14);  // 0.233 s
    EXPECT_EQ(sparks->particleCount(), 0);
    StepFrames(2);  // 0.267 s
    EXPECT_EQ(sparks->particleCount(), 5);
    EXPECT_FALSE(flag->activeSelf());
    EXPECT_TRUE(player->IsPlaying());
    StepFrames(15);  // 0.517 s
    EXPECT_TRUE(flag->activeSelf());
    EXPECT_EQ(player->effectsBegun(), 3);
    // show began at about 0.5 with a duration of 0.3, so it would still be running here if its
    // duration counted; a switch is over once made.
    EXPECT_FALSE(player->IsPlaying());

    // Two effects due in the same frame act in list order: the later one wins.
    FeedbackEffect on = hide;
    on.active = true;
    player->effects = {hide, on};
    player->Play();
    EXPECT_TRUE(flag->activeSelf());
}

TEST_F(FeedbackPlayerTest, PunchesAndShakesComeBackExactlyToRest) {
    const glm::vec3 restPosition = box->transform().localPosition();
    const glm::vec3 restScale = box->transform().localScale();
    for (FeedbackKind kind : {FeedbackKind::ScalePunch, FeedbackKind::PositionShake}) {
        for (bool stopHalfway : {false, true}) {
            SCOPED_TRACE(std::to_string(int(kind)) + (stopHalfway ? " stopped" : " to the end"));
            player->effects = {Effect(kind, 0.1f, 0.4f)};
            player->Play();
            // The effect runs from 0.1 to 0.5. This is 0.15 into it, and the 30 further frames of
            // the full run lead to 0.75, past its end.
            StepFrames(15);  // 0.25 s: in the middle of it
            const bool moved = box->transform().localPosition() != restPosition ||
                               box->transform().localScale() != restScale;
            EXPECT_TRUE(moved);
            if (stopHalfway)
                player->Stop();
            else
                StepFrames(30);
            EXPECT_FALSE(player->IsPlaying());
            // Compared exactly because one box serves all four passes: an error left by adding and
            // taking away offsets would be carried into the next.
            EXPECT_EQ(box->transform().localPosition(), restPosition);
            EXPECT_EQ(box->transform().localScale(), restScale);
        }
    }
}

TEST_F(FeedbackPlayerTest, PlayAgainMidwayStartsOverFromRest) {
    const glm::vec3 restScale = box->transform().localScale();
    player->effects = {Effect(FeedbackKind::ScalePunch, 0.0f, 0.5f)};
    player->Play();
    StepFrames(10);
    // If this Play took the scale in mid-punch for the rest scale, the box would stay misshapen.
    // The 40 frames after it outlast the 0.5 second punch.
    player->Play();  // a second hit before the first punch ended
    StepFrames(40);
    EXPECT_EQ(box->transform().localScale(), restScale);
    EXPECT_EQ(player->timesPlayed(), 2);
}

TEST_F(FeedbackPlayerTest, CameraShakeKeepsAMovingCamerasOwnMotion) {
    Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();
    Transform& eye = camera.transform();
    FeedbackEffect shake = Effect(FeedbackKind::CameraShake, 0.0f, 0.3f);
    shake.target = nullptr;  // the main camera
    player->effects = {shake};
    player->Play();
    // The shake ends after about 18 of the 30 frames, so the camera's motion is tested both during
    // and after it.
    for (int i = 0; i < 30; ++i) {
        eye.SetLocalPosition(eye.localPosition() + glm::vec3(0.1f, 0.0f, 0.0f));  // a follower
        StepFrames(1);
    }
    EXPECT_FALSE(player->IsPlaying());
    // 30 moves of 0.1 make 3. Going back to the place saved at the start would lose that motion,
    // and an offset still in the position when the follower reads it would be kept.
    EXPECT_NEAR(eye.localPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(eye.localPosition().y, 0.0f, 1e-5f);
    EXPECT_NEAR(eye.localPosition().z, 0.0f, 1e-5f);
}

TEST_F(FeedbackPlayerTest, ATargetDestroyedMidwayEndsItsEffectQuietly) {
    player->effects = {Effect(FeedbackKind::PositionShake, 0.0f, 0.5f),
                       Effect(FeedbackKind::StopParticles, 0.2f),
                       Effect(FeedbackKind::Vibration, 0.1f)};
    // Looping emission does not end by itself, so the stop checked at the end comes from the
    // StopParticles effect, due at 0.2, after the box is gone.
    sparks->looping = true;
    sparks->rateOverTime = 10.0f;
    sparks->Play();
    player->Play();
    StepFrames(3);
    // This is 0.05 into the 0.5 second shake. The fixture's box pointer must not be used from here
    // on.
    scene.Destroy(box);
    StepFrames(30);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(sparks->isEmitting());
}

TEST_F(FeedbackPlayerTest, DisablingThePlayerStopsItAndPutsTargetsBack) {
    const glm::vec3 rest = box->transform().localPosition();
    player->effects = {Effect(FeedbackKind::PositionShake, 0.0f, 1.0f)};
    player->Play();
    StepFrames(5);
    player->SetEnabled(false);
    // No frame is stepped after disabling, so the stop and the return must happen within
    // SetEnabled.
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(box->transform().localPosition(), rest);
}

}  // namespace
}  // namespace engine
