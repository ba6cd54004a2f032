// Feedback players as a scene runs them: effects begin after their own delays and in list order,
// punches and shakes return their target exactly to where it was (at their end, or when stopped
// half-way), and Play on a running feedback starts it over from rest.
#include "engine/fx/feedback_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/play_script.h"
#include "engine/camera/follow_camera.h"
#include "engine/fx/particle_system.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

// The box rests at an off-origin position with a different scale on each axis, so a player that
// put back a default pose instead of the remembered one would fail the exact comparisons below.
class FeedbackPlayerTest : public testing::SceneFixture {
protected:
    FeedbackPlayerTest() {
        box = &scene.CreateObject("Box");
        box->transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
        box->transform().SetLocalScale({1.0f, 2.0f, 0.5f});
        flag = &scene.CreateObject("Flag");
        sparks = &scene.CreateObject("Sparks").AddComponent<ParticleSystem>();
        // One burst of five at time zero makes the moment of playing visible: the count jumps from
        // 0 to 5 when the effect begins.
        sparks->bursts = {{0.0f, 5}};
        player = &scene.CreateObject("Feedback").AddComponent<FeedbackPlayer>();
    }
    // Fills in both the box and the sparks whatever the kind, so a test can ask for any kind and
    // override only what matters to it. The 0.3 s default duration is also set on kinds that act
    // in an instant.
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

    // The scene owns what these point at. A test that destroys the box must not read it through
    // this pointer afterwards.
    GameObject* box = nullptr;
    GameObject* flag = nullptr;
    ParticleSystem* sparks = nullptr;
    FeedbackPlayer* player = nullptr;
};

TEST_F(FeedbackPlayerTest, EffectsBeginAfterTheirDelaysInListOrder) {
    FeedbackEffect hide = Effect(FeedbackKind::SetActive, 0.0f);
    hide.target = flag;
    hide.active = false;
    // The copy keeps the kind and the flag as target, so the two effects differ only in delay and
    // in the state they set.
    FeedbackEffect show = hide;
    show.delay = 0.5f;
    show.active = true;
    player->effects = {hide, Effect(FeedbackKind::PlayParticles, 0.25f), show};

    player->Play();  // no delay: at once
    EXPECT_FALSE(flag->activeSelf());
    EXPECT_EQ(sparks->particleCount(), 0);
    // The undelayed effect has begun inside Play itself, before any frame was stepped; the other
    // two are still waiting.
    EXPECT_EQ(player->effectsBegun(), 1);
    StepFrames(14);  // 0.233 s
    EXPECT_EQ(sparks->particleCount(), 0);
    StepFrames(2);  // 0.267 s
    EXPECT_EQ(sparks->particleCount(), 5);
    EXPECT_FALSE(flag->activeSelf());
    EXPECT_TRUE(player->IsPlaying());
    StepFrames(15);  // 0.517 s
    EXPECT_TRUE(flag->activeSelf());
    EXPECT_EQ(player->effectsBegun(), 3);
    // The last effect began at 0.5 s and carries a duration of 0.3 s, yet the player is done at
    // 0.517 s: an instant kind does not keep it playing for its duration.
    EXPECT_FALSE(player->IsPlaying());

    // Two effects due in the same frame act in list order: the later one wins.
    FeedbackEffect on = hide;
    // In the opposite order the flag would end up hidden, so this one check is enough to tell the
    // order.
    on.active = true;
    player->effects = {hide, on};
    player->Play();
    EXPECT_TRUE(flag->activeSelf());
}

// Rest is compared with exact equality on purpose. Adding an offset and subtracting it again can
// round to a neighbouring float, and over many hits such errors would let the target drift.
TEST_F(FeedbackPlayerTest, PunchesAndShakesComeBackExactlyToRest) {
    const glm::vec3 restPosition = box->transform().localPosition();
    const glm::vec3 restScale = box->transform().localScale();
    for (FeedbackKind kind : {FeedbackKind::ScalePunch, FeedbackKind::PositionShake}) {
        for (bool stopHalfway : {false, true}) {
            SCOPED_TRACE(std::to_string(int(kind)) + (stopHalfway ? " stopped" : " to the end"));
            // The effect runs from 0.1 s to 0.5 s. Fifteen frames reach 0.25 s, well inside it,
            // and thirty more reach 0.75 s, well past its end.
            player->effects = {Effect(kind, 0.1f, 0.4f)};
            player->Play();
            StepFrames(15);  // 0.25 s: in the middle of it
            // A punch changes the scale and a shake the position, so either difference counts and
            // one check serves both kinds.
            const bool moved = box->transform().localPosition() != restPosition ||
                               box->transform().localScale() != restScale;
            EXPECT_TRUE(moved);
            if (stopHalfway)
                player->Stop();
            else
                StepFrames(30);
            // No frame is stepped after Stop, so in that round the target must already be back
            // when the call returns.
            EXPECT_FALSE(player->IsPlaying());
            EXPECT_EQ(box->transform().localPosition(), restPosition);
            EXPECT_EQ(box->transform().localScale(), restScale);
        }
    }
}

// Ten frames in, 0.167 s into a 0.5 s punch, the box is away from its rest scale. If the second
// Play took that scale as the one to return to, the box would stay deformed for good.
TEST_F(FeedbackPlayerTest, PlayAgainMidwayStartsOverFromRest) {
    const glm::vec3 restScale = box->transform().localScale();
    player->effects = {Effect(FeedbackKind::ScalePunch, 0.0f, 0.5f)};
    player->Play();
    StepFrames(10);
    player->Play();  // a second hit before the first punch ended
    // Forty frames are 0.667 s, longer than the whole second punch.
    StepFrames(40);
    EXPECT_EQ(box->transform().localScale(), restScale);
    EXPECT_EQ(player->timesPlayed(), 2);
}

// The camera is moved relative to where it stands each frame, while the shake is on it. Putting
// back the position found at Play would undo that motion, and leaving an offset in would carry it
// into the next step.
TEST_F(FeedbackPlayerTest, CameraShakeKeepsAMovingCamerasOwnMotion) {
    Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();
    Transform& eye = camera.transform();
    FeedbackEffect shake = Effect(FeedbackKind::CameraShake, 0.0f, 0.3f);
    shake.target = nullptr;  // the main camera
    player->effects = {shake};
    player->Play();
    // Thirty frames are 0.5 s, so the shake ends at 0.3 s and the camera goes on moving without it
    // for the rest.
    for (int i = 0; i < 30; ++i) {
        eye.SetLocalPosition(eye.localPosition() + glm::vec3(0.1f, 0.0f, 0.0f));  // a follower
        StepFrames(1);
    }
    EXPECT_FALSE(player->IsPlaying());
    // Thirty steps of 0.1 give 3.0. The tolerance covers the rounding of the repeated sum; y and z
    // were never moved, so anything there would be left over from the shake.
    EXPECT_NEAR(eye.localPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(eye.localPosition().y, 0.0f, 1e-5f);
    EXPECT_NEAR(eye.localPosition().z, 0.0f, 1e-5f);
}

// Gameplay steers by the follow camera's direction: a shake on it must leave that direction and
// the easing path exactly as an unshaken twin's, however the shake ends.
TEST_F(FeedbackPlayerTest, CameraShakeOnAFollowCameraLeavesItsPathAndViewAsWithout) {
    // The shake lasts 0.3 s, about 18 of the 40 frames. It runs out by itself, loses its player at
    // frame 5, or is restarted twice a frame through frame 9 and then runs out.
    enum class End { RunsOut, PlayerDestroyed, PlayedTwicePerFrame };
    for (End end : {End::RunsOut, End::PlayerDestroyed, End::PlayedTwicePerFrame}) {
        SCOPED_TRACE(static_cast<int>(end));
        GameObject& walker = scene.CreateObject("Walker");
        // Both cameras are built alike and follow the same walker, so the twin shows where the
        // shaken one would be without a shake.
        auto follower = [&](const char* name) -> FollowCamera& {
            FollowCamera& follow = scene.CreateObject(name).AddComponent<FollowCamera>();
            follow.target = &walker;
            return follow;
        };
        FollowCamera& shaken = follower("Shaken");
        FollowCamera& twin = follower("Twin");
        auto* shaker = &scene.CreateObject("Shaker").AddComponent<FeedbackPlayer>();
        FeedbackEffect shake = Effect(FeedbackKind::CameraShake, 0.0f, 0.3f);
        shake.target = &shaken.gameObject();
        shaker->effects = {shake};
        StepFrames(1);
        shaker->Play();
        bool moved = false;
        for (int i = 0; i < 40; ++i) {
            // The walker keeps moving so that the cameras have something to ease towards; with a
            // still target, a shake leaking into the easing could go unnoticed.
            walker.transform().SetLocalPosition({0.07f * float(i), 0.0f, 0.03f * float(i)});
            if (end == End::PlayerDestroyed && i == 5) scene.Destroy(&shaker->gameObject());
            if (end == End::PlayedTwicePerFrame && i < 10) {
                shaker->Play();
                shaker->Play();
            }
            StepFrames(1);
            const Transform& a = shaken.transform();
            const Transform& b = twin.transform();
            // The rotation must match on each frame, during the shake too, while the position is
            // free to differ until the shake is over.
            ASSERT_EQ(a.rotation(), b.rotation()) << "frame " << i;
            // Remembers whether the positions ever parted. Without it the test would also pass if
            // no shake took place.
            moved = moved || a.position() != b.position();
        }
        EXPECT_TRUE(moved) << "the shake never showed";
        EXPECT_EQ(shaken.transform().position(), twin.transform().position());
        EXPECT_EQ(shaken.shake(), glm::vec3(0.0f));
        scene.Destroy(&walker);
        scene.Destroy(&shaken.gameObject());
        scene.Destroy(&twin.gameObject());
        // In the PlayerDestroyed round the shaker went at frame 5, so its pointer must not be used
        // again here.
        if (end != End::PlayerDestroyed) scene.Destroy(&shaker->gameObject());
        StepFrames(1);
    }
}

// The box goes after 3 frames, 0.05 s, before the effects at 0.1 s and 0.2 s are due. They must
// still begin, and the orphaned shake must not keep the player playing.
TEST_F(FeedbackPlayerTest, ATargetDestroyedMidwayEndsItsEffectQuietly) {
    player->effects = {Effect(FeedbackKind::PositionShake, 0.0f, 0.5f),
                       Effect(FeedbackKind::StopParticles, 0.2f),
                       Effect(FeedbackKind::Vibration, 0.1f)};
    // Looping with a steady rate, the sparks would emit on and on, so their silence at the end
    // shows that the delayed StopParticles really ran.
    sparks->looping = true;
    sparks->rateOverTime = 10.0f;
    sparks->Play();
    player->Play();
    StepFrames(3);
    scene.Destroy(box);
    StepFrames(30);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(sparks->isEmitting());
}

// Five frames are 0.083 s of a one-second shake, so it cannot have ended by itself. No frame
// follows the disabling: the box must be back as soon as the call returns.
TEST_F(FeedbackPlayerTest, DisablingThePlayerStopsItAndPutsTargetsBack) {
    const glm::vec3 rest = box->transform().localPosition();
    player->effects = {Effect(FeedbackKind::PositionShake, 0.0f, 1.0f)};
    player->Play();
    StepFrames(5);
    player->SetEnabled(false);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(box->transform().localPosition(), rest);
}

// The list is public and can change while its effects run. What is under way must therefore keep
// what it needs to finish and restore its target, rather than look itself up in the list again.
TEST_F(FeedbackPlayerTest, RunningEffectsSurviveTheirListBeingShortenedOrReplaced) {
    enum class End { Stop, RunOut, Disable, PlayAgain };
    struct Case {
        const char* name;
        const char* effects;  // the list a play script sets half-way
        End end;
    };
    // The empty list leaves nothing at the old positions, the shortened one drops the second, and
    // the lists of other kinds put something unrelated where the shake and the punch were.
    const Case cases[] = {
        {"emptied, then stopped", "[]", End::Stop},
        {"emptied, then run out", "[]", End::RunOut},
        {"shortened, then disabled", R"([{"kind": "PositionShake", "duration": 5}])", End::Disable},
        {"replaced by other kinds, then stopped", R"([{"kind": "SetActive"}, {"kind": "Sound"}])",
         End::Stop},
        {"replaced, then played again", R"([{"kind": "Vibration"}])", End::PlayAgain},
    };
    const glm::vec3 restPosition = box->transform().localPosition();
    const glm::vec3 restScale = box->transform().localScale();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case that disables the player leaves it so for the case after it.
        player->SetEnabled(true);
        player->effects = {Effect(FeedbackKind::PositionShake, 0.0f, 0.5f),
                           Effect(FeedbackKind::ScalePunch, 0.0f, 0.5f)};
        player->Play();
        StepFrames(10);
        ASSERT_NE(box->transform().localPosition(), restPosition);
        // The list is replaced through a play script's step, by field name and from JSON, as a
        // scripted run would do it, not by assigning it in C++.
        Json step = {{"frame", 0u},
                     {"set", "Feedback"},
                     {"component", "FeedbackPlayer"},
                     {"field", "effects"},
                     {"value", Json::parse(c.effects)}};
        PlayScript script = PlayScript::FromJson(Json{{"steps", Json::array({step})}}, "play.json");
        ASSERT_TRUE(script.Apply(scene, 0)) << script.error();
        // Three frames run with the new list in place. That makes 13 frames, 0.217 s of 0.5 s, so
        // the old effects are still under way when the case ends them.
        StepFrames(3);
        switch (c.end) {
            case End::Stop:
                player->Stop();
                break;
            case End::RunOut:
                StepFrames(40);
                break;
            case End::Disable:
                player->SetEnabled(false);
                break;
            case End::PlayAgain:
                // The new list holds only a vibration, so it is the restart itself that must put
                // the box back from the old shake and punch.
                player->Play();
                break;
        }
        EXPECT_EQ(box->transform().localPosition(), restPosition);
        EXPECT_EQ(box->transform().localScale(), restScale);
        // Forty more frames give a forgotten effect the chance to move the box again.
        StepFrames(40);
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_EQ(box->transform().localPosition(), restPosition) << "and stays there";
    }
}

// The game's own events that a scene can bind to calls that raise them again.
TEST_F(FeedbackPlayerTest, PlayersAndParticlesThatPlayEachOtherPlayOnceAndSaySo) {
    struct Case {
        const char* name;
        bool sparksPlayItself;  // Sparks.OnPlay plays Sparks
        bool sparksPlayPlayer;  // Sparks.OnPlay plays Feedback, which plays Sparks
        bool otherPlaysPlayer;  // Feedback -> Other's particles -> Feedback
        int timesPlayed;        // Feedback's, after one Play from outside
        const char* warning;
    };
    // The count follows the chain until an event comes round to itself. With "a player its
    // particles play", Feedback plays (1), Sparks raise OnPlay, Feedback plays again (2), and the
    // Sparks' second OnPlay is refused inside the first. Particles that play themselves never
    // reach the player, so it stays at 1.
    const Case cases[] = {
        {"particles that play themselves", true, false, false, 1,
         "warning: scene event ParticleSystem.OnPlay on 'Sparks' raised again while it is being "
         "raised (ParticleSystem.OnPlay on 'Sparks' -> ParticleSystem.OnPlay on 'Sparks')"},
        {"a player its particles play", false, true, false, 2,
         "warning: scene event ParticleSystem.OnPlay on 'Sparks' raised again"},
        {"two players that play each other", false, false, true, 2,
         "warning: scene event ParticleSystem.OnPlay on 'Sparks' raised again while it is being "
         "raised (ParticleSystem.OnPlay on 'Sparks' -> ParticleSystem.OnPlay on 'Other Sparks' "
         "-> ParticleSystem.OnPlay on 'Sparks')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A scene for each case, so that OnPlay carries that case's bindings and no others.
        Scene local;
        ParticleSystem& own = local.CreateObject("Sparks").AddComponent<ParticleSystem>();
        FeedbackPlayer& first = local.CreateObject("Feedback").AddComponent<FeedbackPlayer>();
        ParticleSystem& otherSparks =
            local.CreateObject("Other Sparks").AddComponent<ParticleSystem>();
        FeedbackPlayer& second = local.CreateObject("Other").AddComponent<FeedbackPlayer>();
        FeedbackEffect play;
        play.kind = FeedbackKind::PlayParticles;
        play.particles = &own;
        first.effects = {play};
        if (c.sparksPlayItself) own.OnPlay.AddBoundCall(BindCall(own, "Play", {}));
        if (c.sparksPlayPlayer) own.OnPlay.AddBoundCall(BindCall(first, "Play", {}));
        if (c.otherPlaysPlayer) {
            play.particles = &otherSparks;
            second.effects = {play};
            own.OnPlay.AddBoundCall(BindCall(second, "Play", {}));
            otherSparks.OnPlay.AddBoundCall(BindCall(first, "Play", {}));
        }
        ::testing::internal::CaptureStderr();
        first.Play();
        first.Play();  // told once, not at every play
        const std::string told = ::testing::internal::GetCapturedStderr();
        // The second Play walks the whole chain again, hence twice the count, although it prints
        // nothing more.
        EXPECT_EQ(first.timesPlayed(), 2 * c.timesPlayed);
        // Found at position 0 means the output starts with the expected text, which may be only
        // the beginning of the message. The next search starts at 1 to pass over that first
        // "warning" and catch a second.
        EXPECT_EQ(told.rfind(c.warning, 0), 0u) << told;
        EXPECT_EQ(told.find("warning", 1), std::string::npos) << told;
    }
}

}  // namespace
}  // namespace engine
