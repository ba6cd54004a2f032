#pragma once
// The worker's spray can: the chosen paint colour and the spray effect of each colour. Its
// behaviour comes with spray painting; until then StartPaint and EndPaint do nothing.

#include "engine/core/ref.h"
#include "engine/fx/particle_system.h"
#include "engine/scene/component.h"
#include "game/data/paint_color.h"

namespace garage {

class SprayPaintColors : public engine::Component {
public:
    void SetPaintColor(PaintColor color) { (void)color; }
    void StartPaint() {}
    void EndPaint() {}
    PaintColor SelectedColor() const { return selectedColor; }

    static void Reflect(auto& r) {
        r.Field("paintRed", &SprayPaintColors::paintRed);
        r.Field("paintYellow", &SprayPaintColors::paintYellow);
        r.Field("paintBlue", &SprayPaintColors::paintBlue);
        r.Property("SelectedColor", &SprayPaintColors::SelectedColor);
        r.Method("SetPaintColor", &SprayPaintColors::SetPaintColor);
        r.Method("StartPaint", &SprayPaintColors::StartPaint);
        r.Method("EndPaint", &SprayPaintColors::EndPaint);
    }

private:
    engine::Ref<engine::ParticleSystem> paintRed;
    engine::Ref<engine::ParticleSystem> paintYellow;
    engine::Ref<engine::ParticleSystem> paintBlue;
    PaintColor selectedColor = PaintColor::None;
};

}  // namespace garage
