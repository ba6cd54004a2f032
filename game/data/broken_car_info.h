#pragma once
// A data asset describing one broken car model ({"asset": "BrokenCarInfo", ...} under
// assets/data/). A bay copies CarTemplate (whose root carries a CarInfo) when a car arrives
// without a model of its own; the other fields are for the designer's bookkeeping: the waiting
// car rolls its own treatments and the deal sets the price.

#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/game_object.h"
#include "game/data/upgrades.h"

namespace garage {

struct BrokenCarInfo {
    engine::Ref<engine::GameObject> CarTemplate;
    std::vector<Upgrades> CarTreatments;
    int BasePrice = 0;
    engine::Ref<engine::GameObject> FinishedTemplate;

    static void Reflect(auto& r) {
        r.Field("CarTemplate", &BrokenCarInfo::CarTemplate);
        r.Field("CarTreatments", &BrokenCarInfo::CarTreatments);
        r.Field("BasePrice", &BrokenCarInfo::BasePrice);
        r.Field("FinishedTemplate", &BrokenCarInfo::FinishedTemplate);
    }
};

}  // namespace garage
