#pragma once
// A trigger volume that starts the interaction of any car owner whose collider enters it. Its
// behaviour comes with the deals.

#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "game/business/car_owner.h"

namespace garage {

class CarOwnerDetector : public engine::Component {
public:
    static void Reflect(auto& r) { r.Field("carOwn", &CarOwnerDetector::carOwn); }

private:
    engine::Ref<CarOwner> carOwn;  ///< the owner on the last collider that entered, or none
};

}  // namespace garage
