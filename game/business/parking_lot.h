#pragma once
// A parking lot in the yard. Locked at first, put up for sale by the garage manager, and bought
// by the worker standing in its trigger volume while the purse pays one money unit per physics
// step into the remaining price (pausing, progress kept, while the purse is empty or the worker
// is outside). A bought lot holds one car deal at a time, copied from a random template; when
// the deal ends it counts down durationTimer seconds ("{0}s" rounded up, and a fill from 1 to
// 0) to the next car. The first car of a lot just bought comes when the worker walks out.
//
// Main thread only: its start, physics steps, trigger events and the calls of the manager and
// of its deals.

#include <vector>

#include "engine/core/ref.h"
#include "engine/fx/feedback_player.h"
#include "engine/reflect/type_of.h"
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

    /// Shows the locked display instead of the purchase display; changes no flag.
    void Lock();
    /// Puts the lot up for sale: the purchase display instead of the locked one.
    void Unlock();
    /// Owns the lot: hides the whole sign and counts one more lot with the manager.
    void Purchase();
    /// Marks the lot occupied and places a copy of a random template in it as a child (with
    /// no templates, or a chosen one that is gone, the lot stays occupied and empty).
    void EnterNewCar();
    /// Frees the lot and starts the countdown to the next car now.
    void OnDealEnd();

    bool IsLocked() const { return isLocked; }
    void SetIsLocked(bool locked) { isLocked = locked; }
    float MoneyMultiple() const { return multipleMoney; }
    int RemainingPrice() const { return remainingPrice; }
    bool IsCurrentlyBeingPurchased() const { return isCurrentlyBeingPurchased; }
    bool IsPurchased() const { return isPurchased; }
    /// Seconds left on the countdown as last computed.
    float RemainingTime() const { return remainingTime; }

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<ParkingLot>& r);

private:
    void UpdateUI();
    void UpdateTimerUI();
    /// The worker's own object, by identity: a collider on one of its children does not count.
    bool IsMainCharacter(const engine::GameObject& object) const;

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

ENGINE_EXTERN_TYPE(garage::ParkingLot);
