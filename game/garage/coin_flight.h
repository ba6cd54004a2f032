#pragma once
// Coins that fly on screen at each payout: from over `from` (the worker, who stands by the
// owner when a car is paid) to the money label, `to`, one after another. The coins are
// world-space elements kept at the start point, moved by their screen offset, so they stay on
// screen however the camera turns; each hides once it lands. It hears of a payout from the
// manager's ledger. Presentation only. Main thread only.

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_element.h"
#include "game/garage/garage_manager.h"

namespace garage {

class CoinFlight : public engine::Component {
public:
    engine::Ref<GarageManager> manager;
    engine::Ref<engine::GameObject> from;
    engine::Ref<engine::UiElement> to;
    std::vector<engine::Ref<engine::UiElement>> coins;  ///< world space, on inactive objects
    glm::vec3 fromOffset{0.0f, 1.6f, 0.0f};
    float duration = 0.8f;  ///< seconds of each coin's flight
    float stagger = 0.07f;  ///< seconds between two coins' starts
    float arc = 90.0f;      ///< reference pixels the path bows upward

    /// Starts the flight now (also what a payout does).
    void Play();
    bool flying() const { return flying_; }

    void Update() override;

    static void Reflect(engine::TypeBuilder<CoinFlight>& r);

private:
    long long seenEntries_ = -1;  // the ledger's count at the last frame; none at first
    double startTime_ = 0.0;
    bool flying_ = false;
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::CoinFlight);
