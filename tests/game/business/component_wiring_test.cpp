// Every call and read that crosses from one of the game's components to another, as scene
// files and delayed calls name them: each class is registered, each operation takes the
// number of arguments its callers pass, and each read is visible.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/reflect/type_registry.h"
#include "game/game_types.h"

namespace garage {
namespace {

// One row of the table: a class, an operation and its argument count. The strings are looked up in
// the type registry at run time, so the compiler does not notice when a method is renamed and the
// table, a scene file or a delayed call still uses the old name. The test below does.
struct Operation {
    const char* type;
    // Unique only together with the type: OnDealFinished exists on GarageManager, where it takes
    // the deal, and on CarDeal, where it takes nothing.
    const char* name;
    // Counts the arguments a caller passes, without the object itself. SwitchControlTo has 3, the
    // character, the spawn point and whether to hide the current one; SetFixStatus has 2, the
    // treatment and its status.
    std::size_t arity;
};

// Callee operations, operations the scene binds, and the targets of delayed calls by name.
constexpr Operation kOperations[] = {
    {"GarageManager", "TryGetMoney", 1},
    {"GarageManager", "OnParkingPurchase", 0},
    {"GarageManager", "OnDealFinished", 1},
    {"GarageManager", "SwitchControlTo", 3},
    {"GarageManager", "SetUpgradeButton", 1},
    {"GarageManager", "ShowGarageIndication", 0},
    {"GarageManager", "SetFixPanel", 1},
    {"GarageManager", "SetFixStatus", 2},
    {"GarageManager", "UpgradeCurrentGarage", 0},
    {"GarageManager", "RecieveMoney", 0},
    {"ParkingLot", "EnterNewCar", 0},
    {"ParkingLot", "Unlock", 0},
    {"ParkingLot", "OnDealEnd", 0},
    {"CarDeal", "SetParkingLot", 1},
    {"CarDeal", "ApproveCarDeal", 0},
    {"CarDeal", "DeclineDeal", 0},
    {"CarDeal", "OnDealFinished", 0},
    {"CarDeal", "Delete", 0},
    {"CarOwner", "Init", 1},
    {"CarOwner", "OnDealApprove", 0},
    {"CarOwner", "OnInteractionWithPlayerStart", 0},
    {"CarOwner", "OnCarReturned", 0},
    {"CarOwner", "OnInteractionWithPlayerEnd", 0},
    {"WaitingCar", "InitTreatments", 0},
    {"WaitingCar", "OnCarApproved", 0},
    {"WaitingCar", "OnCarFinished", 0},
    {"WaitingCar", "OnCarReturned", 0},
    {"WaitingCar", "ShowWheelTargets", 2},
    {"WaitingCar", "HideAllWheelTargets", 1},
    {"WaitingCar", "CarPlacedInGarage", 0},
    {"WheelTarget", "ShowPlayerTarget", 0},
    {"WheelTarget", "HidePlayerTarget", 0},
    {"WheelTarget", "ShowAITarget", 0},
    {"WheelTarget", "HideAITarget", 0},
    {"WheelTarget", "PlaceWheel", 0},
    {"JobRequestPanel", "ShowPanel", 1},
    {"JobRequestPanel", "HidePanel", 0},
    {"JobRequestPanel", "AcceptJob", 0},
    {"JobRequestPanel", "DeclineJob", 0},
    {"GarageRoom", "EnterNewCar", 3},
    {"GarageRoom", "Upgrade", 0},
    {"GarageRoom", "ShowStageIndication", 0},
    {"GarageRoom", "FinishCurrentFix", 0},
    {"GarageRoom", "AddWheelToCar", 2},
    {"GarageRoom", "AddCharacterPartToCar", 0},
    {"GarageRoom", "OnGrabbedHammer", 0},
    {"GarageRoom", "OnSelectPaintColor", 0},
    {"GarageRoom", "RepairCarDeform", 0},
    {"GarageRoom", "OnCharacterEnterRoom", 0},
    {"GarageRoom", "OnCharacterExitRoom", 0},
    {"GarageRoom", "OnUpgradeTriggerEnter", 0},
    {"GarageRoom", "OnUpgradeTriggerExit", 0},
    {"GarageRoom", "OnPlayerEnterPaintCollider", 0},
    {"GarageRoom", "OnPlayerExitPaintCollider", 0},
    {"GarageRoom", "FinishPaintCar", 0},
    {"GarageRoom", "EnterCarForExit", 0},
    {"GarageCharacter", "OnCarApproved", 0},
    {"GarageCharacter", "OnEnterGarage", 0},
    {"GarageCharacter", "OnEnterCar", 0},
    {"GarageCharacter", "OnExitCar", 0},
    {"GarageCharacter", "StartFix", 1},
    {"GarageCharacter", "PauseFix", 1},
    {"GarageCharacter", "ReleasePart", 0},
    {"GarageCharacter", "ClearState", 0},
    {"GarageCharacter", "PickUpHammer", 0},
    {"GarageCharacter", "GrabPart", 1},
    {"ChoicePanel", "ShowColorChoice", 1},
    {"ChoicePanel", "ShowPartsChoice", 3},
    {"ChoicePanel", "HidePanel", 0},
    {"ChoicePanel", "OnChoiceClick", 1},
    {"SprayPaintColors", "SetPaintColor", 1},
    {"SprayPaintColors", "StartPaint", 0},
    {"SprayPaintColors", "EndPaint", 0},
    {"PaintPump", "SetEnabled", 1},
    {"CarInfo", "DisableWheels", 0},
    {"MeshDeformPoints", "Init", 0},
    {"MeshDeformPoints", "ShowTargets", 0},
    {"MeshDeformPoints", "DeformMesh", 3},
    {"MeshDeformPoints", "ReturnAllToOriginal", 0},
    {"DeformPoint", "AddDeform", 0},
    {"DeformPoint", "ReturnToOriginal", 0},
    {"DeformPoint", "SetTarget", 1},
    {"MeshDeformer", "AddDeformPoint", 3},
    {"MeshDeformer", "ReturnChunksToOriginal", 1},
    {"PointTowards", "SetTarget", 1},
    {"PointTowards", "Enable", 0},
    {"PointTowards", "Disable", 0},
    {"PointTowards", "Show", 0},
    {"PointTowards", "Hide", 0},
    {"PointTowards", "ResetTarget", 0},
    {"InteractablePoint", "OnCollisionWithMainCharacter", 0},
    {"InteractablePoint", "OnCollisionWithAICharacter", 0},
    {"AdvancedButton", "OnPointerDown", 0},
    {"AdvancedButton", "OnPointerExit", 0},
    {"UpgradesManager", "UpgradePlayerWeapon", 0},
    {"StateListener", "InvokeRequestedMethodsOnState", 0},
    {"StateListener", "InvokeRequestedMethodsNotOnState", 0},
    {"UIFixStatus", "SetStatus", 1},
};

// One row of the second table. It has no arity because only visibility by name is checked; neither
// the value nor its type is looked at.
struct Read {
    const char* type;
    // May name a stored member or a value computed by a method. CarTreatments and IsApproved are
    // methods in C++, yet they are looked up among the fields like Price. ledgerSum, ledgerCount
    // and ledger are the names under which the manager's ledger appears in a scene dump.
    const char* name;
};

// Fields and reads that other classes (and dumps) see.
constexpr Read kReads[] = {
    {"GarageManager", "mainCharacter"},
    {"GarageManager", "mainGarage"},
    {"GarageManager", "CurrentFocusedGarage"},
    {"GarageManager", "ChoicePanel"},
    {"GarageManager", "JobRequestPanel"},
    {"GarageManager", "garages"},
    {"GarageManager", "parkingLots"},
    {"GarageManager", "statusWheels"},
    {"GarageManager", "statusPaint"},
    {"GarageManager", "statusRepair"},
    {"GarageManager", "ledgerSum"},
    {"GarageManager", "ledgerCount"},
    {"GarageManager", "ledger"},
    {"ParkingLot", "MoneyMultiple"},
    {"CarDeal", "Price"},
    {"CarDeal", "CarOwner"},
    {"CarDeal", "Car"},
    {"CarDeal", "ParkingLot"},
    {"CarDeal", "pointGarage"},
    {"CarOwner", "CarDeal"},
    {"WaitingCar", "CarDeal"},
    {"WaitingCar", "carInfo"},
    {"WaitingCar", "carInf"},
    {"WaitingCar", "MeshDeformer"},
    {"WaitingCar", "wheelTargets"},
    {"WaitingCar", "CarTreatments"},
    {"WaitingCar", "IsApproved"},
    {"WaitingCar", "ModelsDoneCars"},
    {"WaitingCar", "animator"},
    {"JobRequestPanel", "CarDeal"},
    {"GarageRoom", "Level"},
    {"GarageRoom", "CurrentFix"},
    {"GarageRoom", "NumOfWheels"},
    {"GarageRoom", "CarStage"},
    {"GarageRoom", "parentCar"},
    {"GarageRoom", "garageAICharacter"},
    {"GarageCharacter", "IsHoldingWheel"},
    {"GarageCharacter", "IsHoldingHammer"},
    {"GarageCharacter", "IsHoldingPart"},
    {"GarageCharacter", "GrabbedPartInfo"},
    {"GarageCharacter", "sprayPaintColors"},
    {"GarageCharacter", "OnWashStart"},
    {"GarageCharacter", "OnPaintStart"},
    {"GarageCharacter", "OnGrabWheelStart"},
    {"SprayPaintColors", "SelectedColor"},
    {"CarInfo", "MeshDeformer"},
    {"MeshDeformPoints", "deformer"},
    {"MeshDeformPoints", "deformPoints"},
    {"MeshDeformPoints", "NumOfPoints"},
    {"DeformPoint", "meshDeformer"},
};

// Needs no scene and no objects, since the questions are answered by the registry alone. A failure
// here therefore points at registration and not at the behaviour of a component.
class ComponentWiringTest : public ::testing::Test {
protected:
    // Runs before both tests, so within one process the registration is called more than once and
    // has to bear that. The registry itself is a single shared instance that outlives the fixture.
    void SetUp() override { RegisterGameTypes(); }
    // Yields null for a class that was never registered, which the tests turn into a message with
    // its name.
    static const engine::TypeInfo* Type(const char* name) {
        return engine::TypeRegistry::Instance().Find(name);
    }
};

// Checks three things in turn: the class exists, it has the operation, and the operation takes the
// listed number of arguments. When an operation gains or loses a parameter, its row has to change
// along with the callers that go by name.
TEST_F(ComponentWiringTest, EveryOperationIsRegisteredWithItsArguments) {
    for (const Operation& op : kOperations) {
        const engine::TypeInfo* type = Type(op.type);
        // An ASSERT, because the pointer is used on the next line; the first unregistered class
        // ends the test, and later rows are then not checked.
        ASSERT_NE(type, nullptr) << op.type << " is not registered";
        const engine::MethodInfo* method = type->FindMethod(op.name);
        ASSERT_NE(method, nullptr) << op.type << "." << op.name;
        // An EXPECT, so that one run lists all the wrong counts it reaches and not just the first.
        EXPECT_EQ(method->arity, op.arity) << op.type << "." << op.name;
    }
}

// The same walk for values read across classes or shown in dumps. A member that is public in C++
// still fails here if it was not registered, because scene files and dumps only know the
// registered names.
TEST_F(ComponentWiringTest, EveryCrossingReadIsVisible) {
    for (const Read& read : kReads) {
        const engine::TypeInfo* type = Type(read.type);
        ASSERT_NE(type, nullptr) << read.type << " is not registered";
        // Only presence is tested, so a missing name does not stop the loop and a single run
        // reports the rest as well.
        EXPECT_TRUE(type->FindField(read.name)) << read.type << "." << read.name;
    }
}

}  // namespace
}  // namespace garage
