#pragma once
// One dent on a car body: pushed in when the car's deal starts, hammered out in the garage bay
// while its repair slider fills. Its behaviour comes with the dent points.

#include "engine/core/ref.h"
#include "engine/fx/feedback_player.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "engine/ui/offscreen_indicator.h"
#include "engine/ui/ui_slider.h"

namespace garage {

class MeshDeformPoints;

class DeformPoint : public engine::Component {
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

    void AddDeform() {}
    void ReturnToOriginal() {}
    void SetTarget(bool enabled) { (void)enabled; }

    bool IsDeformActive() const { return isDeformActive; }
    bool IsFixing() const { return isFixing; }
    float UpdateTime() const { return updateTime; }

    static void Reflect(engine::TypeBuilder<DeformPoint>& r);

private:
    bool isDeformActive = false;  ///< the dent is on the body
    bool isFixing = false;        ///< a character is hammering on it
    int sliderTarget = 0;         ///< repair steps done, where the slider heads
    float lastCheck = 0;          ///< game clock at the last step or when hammering began
    float updateTime = 1;         ///< seconds per repair step; not a scene value
};

}  // namespace garage
