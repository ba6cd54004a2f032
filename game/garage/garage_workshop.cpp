/*
 * Answers business code by looking up the garage manager afresh on each request and passing the
 * request to it, or to the worker or bay it holds. The class keeps no manager pointer, so a
 * manager that appears or goes away between calls is noticed at the next one. BayOn and TakeInCar
 * work without the manager: the first hands out a bay as a plain engine component, and the second
 * casts such a component back to a room and fills it.
 */
#include "game/garage/garage_workshop.h"

#include "engine/character/character.h"
#include "engine/scene/transform.h"
#include "game/business/point_towards.h"
#include "game/business/waiting_car.h"
#include "game/garage/garage_manager.h"

namespace garage {
namespace {

// The one place the workshop reaches the manager; none while there is no manager.
GarageManager* Manager() { return GarageManager::Instance(); }

}  // namespace

// The static is built on the first call and lives until the program ends, so the reference given
// to the base class stays valid; a repeated call passes the same object again.
void GarageWorkshop::Install() {
    static GarageWorkshop workshop;
    Workshop::Install(workshop);
}

int GarageWorkshop::TryGetMoneyFor(int money, LedgerKind kind, std::string_view source) {
    GarageManager* manager = Manager();
    return manager ? manager->TryGetMoneyFor(money, kind, source) : 0;
}

void GarageWorkshop::OnParkingPurchase() {
    if (GarageManager* manager = Manager()) manager->OnParkingPurchase();
}

void GarageWorkshop::OnDealFinished(engine::Ref<CarDeal> carDeal) {
    if (GarageManager* manager = Manager()) manager->OnDealFinished(carDeal);
}

garage::JobRequestPanel* GarageWorkshop::JobRequestPanel() const {
    const GarageManager* manager = Manager();
    return manager ? manager->JobRequestPanel() : nullptr;
}

// Compares addresses, so only the very object that carries the main worker matches; a child of it
// does not.
bool GarageWorkshop::IsMainWorker(const engine::GameObject& object) const {
    const GarageManager* manager = Manager();
    const GarageCharacter* worker = manager ? manager->mainCharacter.get() : nullptr;
    return worker && &worker->gameObject() == &object;
}

void GarageWorkshop::WorkerApprovesCar() {
    if (GarageManager* manager = Manager())
        if (GarageCharacter* worker = manager->mainCharacter.get()) worker->OnCarApproved();
}

void GarageWorkshop::PointAtMainBay(PointTowards& arrow) {
    if (GarageManager* manager = Manager())
        if (GarageRoom* bay = manager->mainGarage.get()) arrow.SetTarget(bay->CarStage);
}

void GarageWorkshop::SwitchControlTo(engine::Ref<engine::Character> character,
                                     engine::Ref<engine::GameObject> spawnPoint,
                                     bool toHideCurrent) {
    if (GarageManager* manager = Manager())
        manager->SwitchControlTo(character, spawnPoint, toHideCurrent);
}

void GarageWorkshop::ReturnControlToWorker(engine::Ref<engine::GameObject> spawnPoint) {
    if (GarageManager* manager = Manager())
        if (GarageCharacter* worker = manager->mainCharacter.get())
            manager->SwitchControlTo(worker->gameObject().GetComponent<engine::Character>(),
                                     spawnPoint, false);
}

engine::Component* GarageWorkshop::BayOn(const engine::GameObject& object) const {
    return object.GetComponent<GarageRoom>();
}

// The cast gives null for a component that is not a GarageRoom, and then neither step runs.
void GarageWorkshop::TakeInCar(engine::Component& bay, WaitingCar& car) {
    const engine::Ref<GarageRoom> room = dynamic_cast<GarageRoom*>(&bay);
    if (GarageRoom* r = room.get()) r->EnterNewCar(car.carInfo, &car, car.carObject);
    // The room is fetched from its Ref again because EnterNewCar has run in between; a room that
    // no longer resolves, or one without a holder, leaves the car under its old parent.
    if (GarageRoom* r = room.get())
        if (engine::GameObject* holder = r->parentCar.get())
            car.transform().SetParent(&holder->transform(), true);
}

}  // namespace garage
