#pragma once
// One dent on a car body: pushed in when the car's deal starts, hammered out in the garage bay
// while its repair slider fills. Hammering counts only on the car in the manager's focused bay
// while that bay is working on its Repair stage, and only by the main worker (any of its
// colliders, on its object or below): the floor, the car's own colliders or the co-worker in
// the volume start and pause nothing. The repair is one step per updateTime of game clock,
// timed from when hammering began; the slider eases toward the steps done and the dent ends
// once the slider is within 1 of its maximum. Main thread only.

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/ref.h"
#include "engine/fx/feedback_player.h"
#include "engine/physics/collider.h"
#include "engine/reflect/type_of.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "engine/ui/offscreen_indicator.h"
#include "engine/ui/ui_slider.h"
#include "game/data/dent_point.h"

namespace garage {

class GarageCharacter;
class GarageRoom;
class MeshDeformPoints;

class DeformPoint : public DentPoint {
public:
    engine::Ref<engine::UiSlider> sliderFix;  ///< its maximum is durationToFix
    /// Share of the gap to sliderTarget the slider closes each frame; above 1 acts as 1.
    float speedSlider = 0;
    engine::Ref<engine::OffscreenIndicator> target;
    float durationToFix = 0;  ///< in repair steps of updateTime seconds
    /// Its object's position is the centre a dent is pushed toward.
    engine::Ref<MeshDeformPoints> meshDeformer;
    float deformIntensityX = 0;
    /// A request: the next physics step pushes the dent back out and clears it.
    bool toReturnOrig = false;
    float deformOrigIntensityX = 0;
    engine::Ref<engine::FeedbackPlayer> feedbackOnFixResume;  ///< optional
    engine::Ref<engine::FeedbackPlayer> feedbackOnFixPause;   ///< optional
    engine::Ref<engine::FeedbackPlayer> feedbackOnFixEnd;     ///< optional
    /// Played at each repair step while hammering: one hammer blow. Optional.
    engine::Ref<engine::FeedbackPlayer> feedbackOnFixStep;

    /// Pushes the body in at this point, toward meshDeformer's object; once until pushed out.
    void AddDeform() override;
    /// Pushes the dent back out, away from meshDeformer's object; only an active dent.
    void ReturnToOriginal() override;
    /// Switches the indicator target on or off.
    void SetTarget(bool enabled) override;

    bool IsDeformActive() const { return isDeformActive; }
    bool IsFixing() const { return isFixing; }
    float UpdateTime() const { return updateTime; }

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<DeformPoint>& r);

private:
    /// The focused bay when it is working on the Repair stage of the car this dent is on.
    GarageRoom* RepairingBay() const;
    /// The main worker, when `collider` is on its object or below it.
    GarageCharacter* WorkerOf(const engine::Collider& collider) const;
    void EndFix();
    /// Pushes along `velocity` at this point through meshDeformer.
    void Push(const glm::vec3& velocity);

    bool isDeformActive = false;  ///< the dent is on the body
    bool isFixing = false;        ///< a character is hammering on it
    int sliderTarget = 0;         ///< repair steps done, where the slider heads
    float lastCheck = 0;          ///< game clock at the last step or when hammering began
    float updateTime = 1;         ///< seconds per repair step; not a scene value
    // The worker's colliders now in the volume: a worker has several (its body, a swung
    // hammer's hit box, its detector), and one of them leaving must not pause the repair while
    // another is still in.
    std::vector<engine::Ref<engine::Collider>> workerInside;
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::DeformPoint);
