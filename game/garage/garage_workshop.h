#pragma once
// The garage's side of the Workshop that business code calls: it forwards to the garage's
// manager (nothing, or none, while there is no manager) and finds and fills bays. Installed
// once by the game's type registration. Main thread only.

#include "game/business/workshop.h"

namespace garage {

class GarageWorkshop final : public Workshop {
public:
    /// Makes the one garage workshop the business side's Workshop::Current().
    static void Install();

    int TryGetMoneyFor(int money, LedgerKind kind, std::string_view source) override;
    void OnParkingPurchase() override;
    void OnDealFinished(engine::Ref<CarDeal> carDeal) override;
    garage::JobRequestPanel* JobRequestPanel() const override;
    bool IsMainWorker(const engine::GameObject& object) const override;
    void WorkerApprovesCar() override;
    void PointAtMainBay(PointTowards& arrow) override;
    void SwitchControlTo(engine::Ref<engine::Character> character,
                         engine::Ref<engine::GameObject> spawnPoint, bool toHideCurrent) override;
    void ReturnControlToWorker(engine::Ref<engine::GameObject> spawnPoint) override;
    engine::Component* BayOn(const engine::GameObject& object) const override;
    void TakeInCar(engine::Component& bay, WaitingCar& car) override;
};

}  // namespace garage
