#pragma once
// A coloured object of a car model by colour name. No game code reads it yet.

#include "engine/core/ref.h"
#include "engine/scene/game_object.h"
#include "game/data/paint_color.h"

namespace garage {

struct PartColor {
    ColorType Color = ColorType::Base;
    engine::Ref<engine::GameObject> ColoredObject;

    void VisitRefs(const engine::RefVisitor& visit) { visit(ColoredObject); }

    static void Reflect(auto& r) {
        r.Field("Color", &PartColor::Color);
        r.Field("ColoredObject", &PartColor::ColoredObject);
    }
};

}  // namespace garage
