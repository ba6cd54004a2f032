#pragma once
// The worker's spray can: the chosen paint colour and the spray effect of each colour. The
// choice panel sets the colour; the scene binds StartPaint and EndPaint to the worker's events.
// Only red, yellow and blue have an effect. Main thread only.

#include "engine/core/ref.h"
#include "engine/fx/particle_system.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"
#include "game/data/paint_color.h"

namespace garage {

class SprayPaintColors : public engine::Component {
public:
    /// Kept until another is set, also from car to car.
    void SetPaintColor(PaintColor color) { selectedColor = color; }
    /// Plays the effect of SelectedColor (none for None, Black, Green); an effect already
    /// playing for another colour keeps playing.
    void StartPaint();
    /// Stops all three effects, whatever the colour.
    void EndPaint();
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

ENGINE_EXTERN_TYPE(garage::SprayPaintColors);
