#pragma once
// A trigger volume that starts the interaction of any car owner whose collider enters it: the
// owner's component is looked up on the entering collider's own object, kept in carOwn (none
// for a collider without one), and asked to open the job request panel. It does not check who
// carries it. Main thread only.

#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/reflect/type_of.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "game/business/car_owner.h"

namespace garage {

class CarOwnerDetector : public engine::Component {
public:
    /// The owner found last; none once that owner's deal has deleted it.
    CarOwner* owner() const { return carOwn.get(); }

    void OnTriggerEnter(engine::Collider& other) override;

    static void Reflect(auto& r) { r.Field("carOwn", &CarOwnerDetector::carOwn).ReadOnly(); }

private:
    engine::Ref<CarOwner> carOwn;  ///< the owner on the last collider that entered, or none
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::CarOwnerDetector);
