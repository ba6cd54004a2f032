#include "engine/fx/feedback_player.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/follow_camera.h"
#include "engine/fx/audio_device.h"
#include "engine/render/camera.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// Kinds listed here stay Running after Begin and need Apply and Finish; a new kind that moves its
// target over time must be added here and in those two switches.
bool Spans(FeedbackKind kind) {
    return kind == FeedbackKind::ScalePunch || kind == FeedbackKind::PositionShake ||
           kind == FeedbackKind::CameraShake;
}

// Negative, infinite or NaN delays count as 0, so such an effect begins at once instead of holding
// the sequence open.
float Delay(const FeedbackEffect& e) {
    return std::isfinite(e.delay) ? std::max(e.delay, 0.0f) : 0.0f;
}
float Length(const FeedbackEffect& e) {
    return std::isfinite(e.duration) ? std::max(e.duration, 0.0f) : 0.0f;
}

// A shake that dies away linearly: three sines out of step, so it does not trace a line.
glm::vec3 ShakeOffset(const FeedbackEffect& e, float t) {
    const float d = Length(e);
    // Fades in proportion to the time left: 0.1 s into a 0.4 s shake, the offset is scaled by
    // 0.75. A zero length gives 0 and avoids the division.
    const float fade = d > 0.0f ? 1.0f - std::clamp(t / d, 0.0f, 1.0f) : 0.0f;
    const float w = kTwoPi * (std::isfinite(e.frequency) ? e.frequency : 0.0f) * t;
    return e.amount * fade *
           glm::vec3(std::sin(w), std::sin(w * 1.31f + 1.7f), std::sin(w * 0.77f + 3.1f));
}

// Up and back down over the duration, with one overshoot past rest.
float PunchShape(const FeedbackEffect& e, float t) {
    const float d = Length(e);
    if (!(d > 0.0f)) return 0.0f;
    const float u = std::clamp(t / d, 0.0f, 1.0f);
    // The sine covers three quarters of a turn: at u = 1/3 it peaks, giving 0.67, at 2/3 it
    // crosses rest, at 5/6 it dips to about -0.12, and the fade brings it to 0 at the end.
    return std::sin(u * kTwoPi * 0.75f) * (1.0f - u);
}

}  // namespace

void FeedbackPlayer::Play() {
    // Must come before the records are replaced: they hold the rest poses, and a restart would
    // otherwise take a half-punched scale as the new rest.
    if (playing_) Stop();
    running_.assign(effects.size(), Running{});
    elapsed_ = 0.0f;
    begun_ = 0;
    playing_ = true;
    ++timesPlayed_;
    Advance(0.0f);
}

void FeedbackPlayer::Stop() {
    for (std::size_t i = 0; i < running_.size(); ++i)
        if (running_[i].phase == Phase::Running) Finish(i);
    // Also covers effects still waiting, which have nothing to put back.
    for (Running& r : running_) r.phase = Phase::Done;
    playing_ = false;
}

void FeedbackPlayer::OnDisable() { Stop(); }

void FeedbackPlayer::Update() { Advance(time().deltaTime); }

void FeedbackPlayer::Advance(float dt) {
    if (!playing_) return;
    if (dt > 0.0f && std::isfinite(dt)) elapsed_ += dt;
    // The list may have been edited while playing: effects added after Play wait for the next,
    // effects gone before they began are dropped, begun ones run on from their own copy. An
    // effect's call may play or stop us again, so nothing is held across Begin.
    bool left = false;
    for (std::size_t i = 0; i < running_.size() && playing_; ++i) {
        if (running_[i].phase == Phase::Waiting) {
            if (i >= effects.size())
                running_[i].phase = Phase::Done;
            else if (elapsed_ >= Delay(effects[i]))
                Begin(i);
        }
        if (i >= running_.size()) break;
        Running& r = running_[i];
        if (r.phase == Phase::Running) {
            const float t = elapsed_ - Delay(r.effect);
            if (t >= Length(r.effect))
                Finish(i);
            else
                Apply(i, t);
        }
        left = left || r.phase != Phase::Done;
    }
    // An effect's call (SetActive on our own object, say) may have stopped us already.
    if (playing_ && !left) playing_ = false;
}

void FeedbackPlayer::Begin(std::size_t index) {
    // A copy: the calls below may reach scripts or players that edit the list or play us.
    const FeedbackEffect e = effects[index];
    ++begun_;
    running_[index].phase = Spans(e.kind) ? Phase::Running : Phase::Done;
    switch (e.kind) {
        case FeedbackKind::SetActive:
            engine::SetActive(e.target, e.active);
            break;
        case FeedbackKind::Sound:
            if (e.sound) audio::Play(*e.sound, e.volume);
            break;
        case FeedbackKind::PlayParticles:
            if (ParticleSystem* p = e.particles.get()) p->Play();
            break;
        case FeedbackKind::StopParticles:
            if (ParticleSystem* p = e.particles.get()) p->Stop();
            break;
        case FeedbackKind::Vibration:
            break;  // no rumble on desktop
        case FeedbackKind::ScalePunch:
        case FeedbackKind::PositionShake:
        case FeedbackKind::CameraShake: {
            Running& r = running_[index];
            GameObject* target = e.target.get();
            if (!target && e.kind == FeedbackKind::CameraShake)
                if (Camera* main = Camera::FindMain(scene())) target = &main->gameObject();
            if (!target) {
                r.phase = Phase::Done;
                break;
            }
            r.effect = e;
            r.moved = target;
            r.rest = e.kind == FeedbackKind::ScalePunch ? target->transform().localScale()
                                                        : target->transform().localPosition();
            r.applied = glm::vec3(0.0f);
            r.onFollow = e.kind == FeedbackKind::CameraShake &&
                         target->GetComponent<FollowCamera>() != nullptr;
            break;
        }
    }
}

void FeedbackPlayer::Apply(std::size_t index, float t) {
    Running& r = running_[index];
    const FeedbackEffect& e = r.effect;
    GameObject* target = r.moved.get();
    if (!target) {
        r.phase = Phase::Done;
        return;
    }
    Transform& tr = target->transform();
    switch (e.kind) {
        case FeedbackKind::ScalePunch:
            tr.SetLocalScale(r.rest * (glm::vec3(1.0f) + e.amount * PunchShape(e, t)));
            break;
        case FeedbackKind::PositionShake:
            tr.SetLocalPosition(r.rest + ShakeOffset(e, t));
            break;
        case FeedbackKind::CameraShake: {
            const glm::vec3 offset = ShakeOffset(e, t);
            // A follow camera lays the shake on its own place, so its easing does not chase it.
            if (r.onFollow) {
                if (FollowCamera* follow = target->GetComponent<FollowCamera>())
                    follow->AddShake(offset - r.applied);
            } else {
                tr.SetLocalPosition(tr.localPosition() - r.applied + offset);
            }
            r.applied = offset;
            break;
        }
        default:
            break;
    }
}

void FeedbackPlayer::Finish(std::size_t index) {
    Running& r = running_[index];
    const FeedbackEffect& e = r.effect;
    r.phase = Phase::Done;
    GameObject* target = r.moved.get();
    if (!target) return;
    Transform& tr = target->transform();
    switch (e.kind) {
        case FeedbackKind::ScalePunch:
            tr.SetLocalScale(r.rest);
            break;
        case FeedbackKind::PositionShake:
            tr.SetLocalPosition(r.rest);
            break;
        case FeedbackKind::CameraShake:
            if (r.onFollow) {
                if (FollowCamera* follow = target->GetComponent<FollowCamera>())
                    follow->AddShake(-r.applied);
            } else {
                tr.SetLocalPosition(tr.localPosition() - r.applied);
            }
            r.applied = glm::vec3(0.0f);
            break;
        default:
            break;
    }
}

}  // namespace engine
