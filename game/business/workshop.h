#pragma once
// What the yard's business asks of the garage that runs it: the purse, the count of finished
// deals and bought lots, the job panel, who the main worker is, its approval of a car, the main
// bay's stage for a deal's arrow, control handed between the worker and a car, and a bay taking
// a car in. The garage installs its implementation when the game's types are registered;
// business code reaches it only through Current(). What needs the garage's manager does
// nothing while there is none, as a call on a missing manager always did. Bays are passed as
// plain components: business does not know their class. Main thread only.

#include <string_view>

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/business/ledger.h"

namespace engine {
class Character;
}  // namespace engine

namespace garage {

class CarDeal;
class JobRequestPanel;
class PointTowards;
class WaitingCar;

class Workshop {
public:
    /// The installed workshop; none before the game's types are registered.
    static Workshop* Current() { return current_; }
    static void Install(Workshop& workshop) { current_ = &workshop; }

    /// Takes min(money, purse) out of the purse, booked as `kind` for `source`.
    virtual int TryGetMoneyFor(int money, LedgerKind kind, std::string_view source) = 0;
    /// One more lot owned.
    virtual void OnParkingPurchase() = 0;
    /// Counts the finished deal and schedules its payout.
    virtual void OnDealFinished(engine::Ref<CarDeal> carDeal) = 0;
    virtual garage::JobRequestPanel* JobRequestPanel() const = 0;
    /// Whether `object` is the main worker's own object (not one of its children).
    virtual bool IsMainWorker(const engine::GameObject& object) const = 0;
    /// The main worker, if any, approves the car of a deal just accepted.
    virtual void WorkerApprovesCar() = 0;
    /// Aims `arrow` at the main bay's car stage; no main bay leaves it as it is.
    virtual void PointAtMainBay(PointTowards& arrow) = 0;
    /// Passes player control to `character`, as the manager's SwitchControlTo does.
    virtual void SwitchControlTo(engine::Ref<engine::Character> character,
                                 engine::Ref<engine::GameObject> spawnPoint,
                                 bool toHideCurrent) = 0;
    /// Passes control back to the main worker, if any, stepping out at `spawnPoint`.
    virtual void ReturnControlToWorker(engine::Ref<engine::GameObject> spawnPoint) = 0;
    /// The bay on `object`, or none.
    virtual engine::Component* BayOn(const engine::GameObject& object) const = 0;
    /// `bay` (from BayOn) takes `car` in, and the car moves under the bay's holder.
    virtual void TakeInCar(engine::Component& bay, WaitingCar& car) = 0;

protected:
    ~Workshop() = default;

private:
    static inline Workshop* current_ = nullptr;
};

}  // namespace garage
