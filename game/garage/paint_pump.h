#pragma once
// Lays the paint on a car body: while switched on, it has the decal painter paint one hit per
// physics step at the nozzle. Its behaviour comes with spray painting; until then it paints
// nothing.

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace garage {

class PaintPump : public engine::Component {
public:
    /// Switches painting on or off. Scenes know it as "SetEnabled"; its own name keeps it apart
    /// from Component::SetEnabled, which switches the component itself.
    void SetPumpEnabled(bool enabled) { (void)enabled; }

    static void Reflect(auto& r) {
        r.Field("MyDecal", &PaintPump::MyDecal);
        r.Field("pointPaint", &PaintPump::pointPaint);
        r.Field("toPreview", &PaintPump::toPreview);
        r.Field("priority", &PaintPump::priority);
        r.Field("pressure", &PaintPump::pressure);
        r.Field("seed", &PaintPump::seed);
        r.Field("isEnabled", &PaintPump::isEnabled);
        r.Method("SetEnabled", &PaintPump::SetPumpEnabled);
    }

private:
    /// The decal painter that paints the body; the engine has no class of its own for one yet.
    engine::Ref<engine::Component> MyDecal;
    engine::Ref<engine::GameObject> pointPaint;  ///< the nozzle: where and how each hit lands
    bool toPreview = true;
    int priority = 0;
    float pressure = 1.0f;
    int seed = 0;
    bool isEnabled = false;
};

}  // namespace garage
