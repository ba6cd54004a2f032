/*
 * Lists the dent's fields, properties and methods under text names for the type system, keeping
 * its getters apart from the members that are registered directly.
 */
#include "game/deform/deform_point.h"

#include "game/deform/mesh_deform_points.h"

namespace garage {

// The names are separate text, so renaming a member does not rename its entry.
void DeformPoint::Reflect(engine::TypeBuilder<DeformPoint>& r) {
    r.Field("sliderFix", &DeformPoint::sliderFix);
    r.Field("speedSlider", &DeformPoint::speedSlider);
    r.Field("target", &DeformPoint::target);
    r.Field("durationToFix", &DeformPoint::durationToFix);
    r.Field("meshDeformer", &DeformPoint::meshDeformer);
    r.Field("deformIntensityX", &DeformPoint::deformIntensityX);
    r.Field("toReturnOrig", &DeformPoint::toReturnOrig);
    r.Field("deformOrigIntensityX", &DeformPoint::deformOrigIntensityX);
    r.Field("feedbackOnFixResume", &DeformPoint::feedbackOnFixResume);
    r.Field("feedbackOnFixPause", &DeformPoint::feedbackOnFixPause);
    r.Field("feedbackOnFixEnd", &DeformPoint::feedbackOnFixEnd);
    r.Property("IsDeformActive", &DeformPoint::IsDeformActive);
    r.Property("IsFixing", &DeformPoint::IsFixing);
    // Private members, reachable here because Reflect belongs to the class. They are registered as
    // fields, while isDeformActive and isFixing are shown through their getters.
    r.Field("sliderTarget", &DeformPoint::sliderTarget);
    r.Field("lastCheck", &DeformPoint::lastCheck);
    // Fixed at construction: shown, never set from data.
    r.Property("updateTime", &DeformPoint::UpdateTime);
    r.Method("AddDeform", &DeformPoint::AddDeform);
    r.Method("ReturnToOriginal", &DeformPoint::ReturnToOriginal);
    r.Method("SetTarget", &DeformPoint::SetTarget);
}

}  // namespace garage
