#pragma once
// Legs and arms that move with the character: put it on a character's object and name its body
// (the object that bobs and leans, under the model that turns to face the way it walks) and its
// four limbs, each an object whose origin is the hip or the shoulder, so that turning it about
// its local x swings the limb forward and back.
//
// The cycle's phase advances with the distance the object actually moved over the ground (one
// full cycle, two steps, per strideLength), so the legs stand still when the character does and
// cycle faster when it runs; the swing grows with the speed up to fullSpeed. Stopping eases the
// limbs back to where they rest. The body bobs twice a cycle, leans forward with speed and
// sideways into a turn (the turn rate of the body's parent, the model).
//
// A pose laid over the walk: Hammer swings the left arm up and down (a hammer blow per
// 1/hammerRate s), Spray holds the right arm out, Carry holds both arms out in front. The walk
// keeps the legs going under every pose. heldLeft and heldRight follow their arm as if held in
// its hand, keeping where they are from it at rest; they may sit anywhere in the tree.
//
// Each limb's local rotation (and the body's local position) at the first frame it is seen is
// its rest; the pose is written over that every frame. Nothing else should write them. A limb
// left empty or destroyed is skipped; a jump of more than maxStep in one frame (a teleport) or
// a frame time that is not a positive number moves no phase. Values that are not finite count as
// 0. Main thread only.

#include <array>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <span>

#include "engine/core/ref.h"
#include "engine/reflect/json_codec.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"

namespace engine {

class GameObject;

enum class WalkPose : std::int32_t { None = 0, Hammer, Spray, Carry };
inline constexpr EnumEntry<WalkPose> kWalkPoseNames[] = {{"None", WalkPose::None},
                                                         {"Hammer", WalkPose::Hammer},
                                                         {"Spray", WalkPose::Spray},
                                                         {"Carry", WalkPose::Carry}};
constexpr std::span<const EnumEntry<WalkPose>> EnumEntries(WalkPose) { return kWalkPoseNames; }

class ProceduralWalk : public Component {
public:
    Ref<GameObject> body;
    Ref<GameObject> legLeft, legRight, armLeft, armRight;
    /// What the hands hold (a tool): follows that arm. Optional.
    Ref<GameObject> heldLeft, heldRight;
    float strideLength = 1.4f;  ///< metres per full cycle (two steps)
    float fullSpeed = 5.0f;     ///< world units/s where the swing is full
    float legSwing = 34.0f;     ///< degrees each way at fullSpeed
    float armSwing = 28.0f;     ///< degrees each way at fullSpeed
    float bobHeight = 0.06f;    ///< metres at fullSpeed
    float speedLean = 8.0f;     ///< degrees forward at fullSpeed
    float turnLean = 2.5f;      ///< degrees sideways per radian/s of turning, at fullSpeed
    float maxLean = 12.0f;      ///< degrees, sideways
    float ease = 10.0f;         ///< 1/s: how fast the swing, lean and pose follow
    float hammerRate = 2.0f;    ///< blows per second in the Hammer pose
    float maxStep = 2.0f;       ///< metres in one frame above which the move is a teleport
    WalkPose pose = WalkPose::None;

    void SetPose(WalkPose p) { pose = p; }
    /// Cycles walked so far, 0..1 (0 and 0.5: the legs pass each other).
    float phase() const { return phase_; }
    /// The swing now, 0 (at rest) .. 1 (full).
    float amplitude() const { return amplitude_; }
    /// Ground speed measured in the last frame, world units/s.
    float speed() const { return speed_; }
    /// How far each limb is turned from its rest now, degrees forward (legLeft, legRight,
    /// armLeft, armRight).
    float LimbAngle(int limb) const;

    void LateUpdate() override;

    static void Reflect(auto& r) {
        r.Field("body", &ProceduralWalk::body);
        r.Field("legLeft", &ProceduralWalk::legLeft);
        r.Field("legRight", &ProceduralWalk::legRight);
        r.Field("armLeft", &ProceduralWalk::armLeft);
        r.Field("armRight", &ProceduralWalk::armRight);
        r.Field("heldLeft", &ProceduralWalk::heldLeft);
        r.Field("heldRight", &ProceduralWalk::heldRight);
        r.Field("strideLength", &ProceduralWalk::strideLength).Range(0.05, 20.0);
        r.Field("fullSpeed", &ProceduralWalk::fullSpeed).Range(0.01, 100.0);
        r.Field("legSwing", &ProceduralWalk::legSwing).Range(0.0, 90.0);
        r.Field("armSwing", &ProceduralWalk::armSwing).Range(0.0, 180.0);
        r.Field("bobHeight", &ProceduralWalk::bobHeight).Range(0.0, 1.0);
        r.Field("speedLean", &ProceduralWalk::speedLean).Range(0.0, 45.0);
        r.Field("turnLean", &ProceduralWalk::turnLean).Range(0.0, 45.0);
        r.Field("maxLean", &ProceduralWalk::maxLean).Range(0.0, 45.0);
        r.Field("ease", &ProceduralWalk::ease).Range(0.0, 1000.0);
        r.Field("hammerRate", &ProceduralWalk::hammerRate).Range(0.0, 20.0);
        r.Field("maxStep", &ProceduralWalk::maxStep).Range(0.01, 1000.0);
        r.Field("pose", &ProceduralWalk::pose);
        r.Property("phase", &ProceduralWalk::phase);
        r.Property("amplitude", &ProceduralWalk::amplitude);
        r.Property("speed", &ProceduralWalk::speed);
        r.Method("SetPose", &ProceduralWalk::SetPose);
    }

private:
    /// A limb's (or the body's, or a held thing's) place at rest, taken from the object the
    /// first frame it is seen, and again when the field names another object.
    struct Rest {
        Ref<GameObject> of;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    /// Where a held thing sits from its arm at rest (world placement relative to the arm's).
    struct Grip {
        Ref<GameObject> of;
        Ref<GameObject> arm;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 localPosition{0.0f};  // its own local place then, written back at rest
        glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    /// The fields' objects this frame (none where empty or destroyed).
    struct Parts {
        std::array<GameObject*, 5> objects;  // body, legLeft, legRight, armLeft, armRight
        std::array<GameObject*, 2> held;     // heldLeft, heldRight
    };
    /// `follow`: the share of the way the eased values go this frame.
    void Measure(float dt, float follow, const GameObject* body);
    void TakeRests(const Parts& parts);
    void Write(const Parts& parts);

    bool started_ = false;
    glm::vec3 last_{0.0f};
    float lastHeading_ = 0.0f;
    bool headingSeen_ = false;
    float phase_ = 0.0f;
    float amplitude_ = 0.0f;
    float speed_ = 0.0f;
    float lean_ = 0.0f;                  // sideways, degrees, eased
    float hammerClock_ = 0.0f;           // 0..1 through one blow
    std::array<float, 4> poseWeight_{};  // Hammer, Spray, Carry (index pose - 1)
    std::array<float, 4> angle_{};       // limbs' forward angle now
    std::array<Rest, 5> rest_{};         // body, legLeft, legRight, armLeft, armRight
    std::array<Grip, 2> grip_{};         // heldLeft, heldRight
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::ProceduralWalk);
