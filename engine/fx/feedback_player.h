#pragma once
// A configured sequence of effects played together, each after its own delay: switch an object
// on or off, play a sound, play or stop a particle effect, punch an object's scale, shake its
// position, shake the camera, vibrate the device (silent on desktop). The game calls Play on a
// hit, a purchase, a finished job; the sequence is scene data.
//
// Effects that span time (punch and shakes) move their target away from the pose it had when
// the effect began and put it back exactly there when they end or the player is stopped. The
// camera shake adds and removes its offset each frame instead, so a camera that something else
// moves keeps its own motion; on a follow camera it is laid on top of the follow (AddShake), so
// the follow's easing and view direction do not change. Main thread only.

#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/ref.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/sound_codec.h"
#include "engine/reflect/json_codec.h"
#include "engine/reflect/type_of.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {

enum class FeedbackKind {
    SetActive = 0,      ///< target.SetActive(active)
    Sound = 1,          ///< plays sound at volume
    PlayParticles = 2,  ///< particles.Play()
    StopParticles = 3,  ///< particles.Stop()
    ScalePunch = 4,     ///< target's scale grows by amount (times its own) and springs back
    PositionShake = 5,  ///< target's local position shakes by up to amount, dying away
    CameraShake = 6,    ///< the target (or the main camera) shakes by up to amount
    Vibration = 7,      ///< the device buzzes; nothing on desktop
};
constexpr EnumEntry<FeedbackKind> kFeedbackKindEntries[] = {
    {"SetActive", FeedbackKind::SetActive},         {"Sound", FeedbackKind::Sound},
    {"PlayParticles", FeedbackKind::PlayParticles}, {"StopParticles", FeedbackKind::StopParticles},
    {"ScalePunch", FeedbackKind::ScalePunch},       {"PositionShake", FeedbackKind::PositionShake},
    {"CameraShake", FeedbackKind::CameraShake},     {"Vibration", FeedbackKind::Vibration}};
constexpr std::span<const EnumEntry<FeedbackKind>> EnumEntries(FeedbackKind) {
    return kFeedbackKindEntries;
}

/// One effect of a feedback, as scene data writes it; only the fields its kind uses matter.
struct FeedbackEffect {
    FeedbackKind kind = FeedbackKind::SetActive;
    /// Seconds after Play that the effect begins.
    float delay = 0.0f;
    /// Seconds a punch or shake lasts.
    float duration = 0.3f;
    Ref<GameObject> target;
    bool active = true;
    std::shared_ptr<Sound> sound;
    float volume = 1.0f;
    Ref<ParticleSystem> particles;
    /// Punch: added scale as a share of the start scale per axis; shake: largest offset.
    glm::vec3 amount{0.2f, 0.2f, 0.2f};
    /// Shake oscillations per second.
    float frequency = 25.0f;

    static void Reflect(auto& r) {
        r.Field("kind", &FeedbackEffect::kind);
        r.Field("delay", &FeedbackEffect::delay);
        r.Field("duration", &FeedbackEffect::duration);
        r.Field("target", &FeedbackEffect::target);
        r.Field("active", &FeedbackEffect::active);
        r.Field("sound", &FeedbackEffect::sound);
        r.Field("volume", &FeedbackEffect::volume);
        r.Field("particles", &FeedbackEffect::particles);
        r.Field("amount", &FeedbackEffect::amount);
        r.Field("frequency", &FeedbackEffect::frequency);
    }
    /// Template copies remap the references inside the tree.
    void VisitRefs(const RefVisitor& visit) {
        visit(target);
        visit(particles);
    }
};

class FeedbackPlayer : public Component {
public:
    std::vector<FeedbackEffect> effects;

    /// Starts the sequence from its beginning (a running one is stopped first, its poses put
    /// back). Effects with no delay take effect at once.
    void Play();
    /// Ends the sequence: effects not begun are dropped, punches and shakes put their target
    /// back where it was.
    void Stop();
    bool IsPlaying() const { return playing_; }
    /// Times Play was called, for dumps and tests.
    int timesPlayed() const { return timesPlayed_; }
    /// Effects begun in the current (or last) play, in the order they began.
    int effectsBegun() const { return begun_; }

    /// Moves the sequence on by `dt` seconds (Update calls it with the frame's time).
    void Advance(float dt);

    void Update() override;
    void OnDisable() override;

    static void Reflect(auto& r) {
        r.Field("effects", &FeedbackPlayer::effects);
        r.Property("isPlaying", &FeedbackPlayer::IsPlaying);
        r.Property("timesPlayed", &FeedbackPlayer::timesPlayed);
        r.Method("Play", &FeedbackPlayer::Play);
        r.Method("Stop", &FeedbackPlayer::Stop);
        r.Method("IsPlaying", &FeedbackPlayer::IsPlaying);
    }

private:
    enum class Phase { Waiting, Running, Done };
    // A begun effect keeps its own copy: a script may shorten or replace the list while it
    // runs, and its end must still put back what it moved.
    struct Running {
        Phase phase = Phase::Waiting;
        FeedbackEffect effect;    // as it was when it began
        Ref<GameObject> moved;    // what a punch or shake moves
        glm::vec3 rest{0.0f};     // its scale or local position when the effect began
        glm::vec3 applied{0.0f};  // camera shake: the offset added last frame
        bool onFollow = false;    // camera shake: laid on the target's follow camera
    };

    void Begin(std::size_t index);
    void Apply(std::size_t index, float t);
    void Finish(std::size_t index);

    std::vector<Running> running_;
    float elapsed_ = 0.0f;
    bool playing_ = false;
    int timesPlayed_ = 0;
    int begun_ = 0;
};

/// Plays `feedback` when the scene set one: most feedback fields are optional.
inline void PlayIfSet(const Ref<FeedbackPlayer>& feedback) {
    if (FeedbackPlayer* player = feedback.get()) player->Play();
}

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::FeedbackPlayer);
