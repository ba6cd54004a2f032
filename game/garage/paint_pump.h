#pragma once
// Lays the paint on a car body: while switched on, it has its decal painter paint one hit per
// physics step at the nozzle's world position and rotation, so the paint follows the nozzle and
// the rate follows the physics rate. The colour is the painter's own: the scene gives each
// spray colour its own pump and painter. Main thread only.

#include "engine/core/ref.h"
#include "engine/paint/decal_painter.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace garage {

class PaintPump : public engine::Component {
public:
    /// Switches painting on or off. Scenes know it as "SetEnabled"; its own name keeps it apart
    /// from Component::SetEnabled, which switches the component itself.
    void SetPumpEnabled(bool enabled) { isEnabled = enabled; }
    bool IsPumpEnabled() const { return isEnabled; }
    /// Hits asked of the painter since the component was made, landed or not (for dumps).
    int Hits() const { return hits; }

    /// One hit while switched on; none without a painter or a nozzle.
    void FixedUpdate() override;

    static void Reflect(auto& r) {
        r.Field("MyDecal", &PaintPump::MyDecal).Required();
        r.Field("pointPaint", &PaintPump::pointPaint).Required();
        r.Field("toPreview", &PaintPump::toPreview);
        r.Field("priority", &PaintPump::priority);
        r.Field("pressure", &PaintPump::pressure);
        r.Field("seed", &PaintPump::seed);
        r.Field("isEnabled", &PaintPump::isEnabled).ReadOnly();
        r.Property("hits", &PaintPump::Hits);
        r.Method("SetEnabled", &PaintPump::SetPumpEnabled);
    }

private:
    engine::Ref<engine::DecalPainter> MyDecal;
    engine::Ref<engine::GameObject> pointPaint;  ///< the nozzle: where and how each hit lands
    /// Passed on as the painter's preview flag: true only measures, so a scene that paints sets
    /// it false.
    bool toPreview = true;
    int priority = 0;
    float pressure = 1.0f;
    int seed = 0;
    bool isEnabled = false;
    int hits = 0;
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::PaintPump);
