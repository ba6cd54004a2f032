#pragma once
// A parking lot in the yard: bought with money once unlocked, it holds one car deal at a time
// and counts down to the next car. Its behaviour comes with the parking lots.

#include <vector>

#include "engine/core/ref.h"
#include "engine/fx/feedback_player.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_label.h"

namespace garage {

class CarDeal;

class ParkingLot : public engine::Component {
public:
    engine::Ref<engine::GameObject> canvas;  ///< the whole sign
    engine::Ref<engine::GameObject> canvasLock;
    engine::Ref<engine::GameObject> canvasPurchase;
    engine::Ref<engine::UiLabel> txtRemainingPrice;
    int price = 0;
    engine::Ref<engine::UiLabel> txtRemainingTime;
    engine::Ref<engine::UiImage> imgFillTimer;
    float durationTimer = 0;  ///< seconds from a deal's end to the next car
    engine::Ref<engine::FeedbackPlayer> feedbackOnUnlock;    ///< optional
    engine::Ref<engine::FeedbackPlayer> feedbackOnPurchase;  ///< optional
    engine::Ref<engine::FeedbackPlayer> feedbackShowTimer;
    engine::Ref<engine::FeedbackPlayer> feedbackHideTimer;
    bool CanBePurchased = false;
    /// The deal placed last; kept when it ends, none once it has been deleted.
    engine::Ref<garage::CarDeal> CurrentDeal;
    bool IsOccupied = false;
    std::vector<engine::Ref<engine::GameObject>> CarDeals;  ///< deal templates

    void Lock() {}
    /// Puts the lot up for sale: the purchase display instead of the locked one.
    void Unlock();
    void Purchase() {}
    void EnterNewCar() {}
    void OnDealEnd() {}

    bool IsLocked() const { return isLocked; }
    void SetIsLocked(bool locked) { isLocked = locked; }
    float MoneyMultiple() const { return multipleMoney; }
    int RemainingPrice() const { return remainingPrice; }
    bool IsCurrentlyBeingPurchased() const { return isCurrentlyBeingPurchased; }
    bool IsPurchased() const { return isPurchased; }

    static void Reflect(engine::TypeBuilder<ParkingLot>& r);

private:
    bool isLocked = true;
    float multipleMoney = 1;
    // Written by the lot alone; others read them through the getters above.
    int remainingPrice = 0;
    bool isCurrentlyBeingPurchased = false;
    bool isPurchased = false;
    float timerStart = 0;  ///< game clock at the countdown's last start
    float remainingTime = 0;
};

}  // namespace garage
