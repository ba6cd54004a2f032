/*
 * Reads the nozzle's pose afresh at each physics step and hands it, with the pump's settings, to
 * the painter.
 */
#include "game/garage/paint_pump.h"

#include "engine/scene/transform.h"

namespace garage {

void PaintPump::FixedUpdate() {
    if (!isEnabled) return;
    engine::DecalPainter* painter = MyDecal.get();
    engine::GameObject* nozzle = pointPaint.get();
    // A step that stops here leaves hits unchanged.
    if (!painter || !nozzle) return;
    const engine::Transform& at = nozzle->transform();
    painter->HandleHit(toPreview, priority, pressure, seed, at.position(), at.rotation());
    ++hits;
}

}  // namespace garage
