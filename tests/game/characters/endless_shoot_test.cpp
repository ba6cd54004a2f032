// The endless shooting action, driven tick by tick as its brain would (one action tick per
// 0.02 s physics step): the pace of projectile and melee cycles, nothing at entry, re-entry
// starting afresh, and a weapon of neither kind firing nothing.

#include <gtest/gtest.h>

#include <vector>

#include "engine/character/character_handle_weapon.h"
#include "engine/character/melee_weapon.h"
#include "engine/character/projectile_weapon.h"
#include "engine/scene/game_object.h"
#include "game/characters/ai_action_endless_shoot_3d.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/values.h"

namespace garage {
namespace {

using engine::testing::kStep;

/// A weapon of neither kind the action knows.
class Wand : public engine::Weapon {
protected:
    bool Use() override { return true; }
};

class EndlessShootTest : public engine::testing::SceneFixture {
protected:
    void SetUp() override {
        engine::GameObject& character = scene.CreateObject("Character");
        hands = &character.AddComponent<engine::CharacterHandleWeapon>();
        action = &scene.CreateObject("Brain", &character).AddComponent<AIActionEndlessShoot3D>();
        StepFrames(5, kStep);  // the state is entered well after the clock's start
    }
    template <class W>
    W& Arm() {
        W& weapon = hands->gameObject().AddComponent<W>();
        weapon.OnUse.AddListener([this] { ++uses; });
        hands->currentWeapon = &weapon;
        return weapon;
    }
    engine::ProjectileWeapon& Gun(float delay) {
        auto& gun = Arm<engine::ProjectileWeapon>();
        gun.delayBeforeUse = delay;
        gun.projectile = &scene.CreateTemplate("Bullet");
        return gun;
    }
    engine::MeleeWeapon& Sword(float delay, float active) {
        auto& sword = Arm<engine::MeleeWeapon>();
        sword.delayBeforeUse = delay;
        sword.activeDuration = active;
        return sword;
    }
    /// Action ticks 1..count, each one step after the last; the ticks at which a shot started.
    std::vector<int> Ticks(int count) {
        std::vector<int> fired;
        for (int tick = 1; tick <= count; ++tick) {
            StepFrames(1, kStep);
            const int before = action->shotCount();
            action->PerformAction();
            if (action->shotCount() != before) fired.push_back(tick);
        }
        return fired;
    }
    bool Shooting() const {
        return action->type().FindField("isShooting")->get(*action) == engine::Value(true);
    }

    engine::CharacterHandleWeapon* hands = nullptr;
    AIActionEndlessShoot3D* action = nullptr;
    int uses = 0;
};

struct PaceCase {
    const char* name;
    bool melee;
    float delay, active;
    std::vector<int> fired;  ///< ticks of 12 at which a shot starts
};

class EndlessShootPaceTest : public EndlessShootTest,
                             public ::testing::WithParamInterface<PaceCase> {};

TEST_P(EndlessShootPaceTest, FiresAtTheFirstTickEachTimingHasPassed) {
    const PaceCase& c = GetParam();
    if (c.melee)
        Sword(c.delay, c.active);
    else
        Gun(c.delay);
    action->OnEnterState();
    EXPECT_EQ(action->shotCount(), 0);  // entering never fires
    EXPECT_EQ(Ticks(12), c.fired);
    // Every start reached the weapon: once the last delay is over it has been used as often.
    StepFrames(20, kStep);
    EXPECT_EQ(uses, static_cast<int>(c.fired.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndlessShootPaceTest,
    ::testing::Values(
        PaceCase{"ProjectileNoDelayEveryTick",
                 false,
                 0.0f,
                 0.0f,
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        PaceCase{"ProjectileOneDelayApart", false, 0.1f, 0.0f, {5, 10}},
        PaceCase{"ProjectileRoundedUpToTicks", false, 0.05f, 0.0f, {3, 6, 9, 12}},
        // Waits 2 ticks, fires, is active 3 ticks (the tick that ends it fires nothing).
        PaceCase{"MeleeWaitThenActive", true, 0.04f, 0.06f, {2, 7, 12}},
        PaceCase{"MeleeNoTimings", true, 0.0f, 0.0f, {1, 3, 5, 7, 9, 11}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndlessShootTest, MeleeFiresNothingWhileActive) {
    Sword(0.04f, 0.1f);
    action->OnEnterState();
    EXPECT_EQ(Ticks(2), std::vector<int>{2});
    EXPECT_TRUE(Shooting());
    EXPECT_EQ(Ticks(4), std::vector<int>{});
    EXPECT_TRUE(Shooting());
    EXPECT_EQ(Ticks(1), std::vector<int>{});  // the active duration ends here, firing nothing
    EXPECT_FALSE(Shooting());
}

TEST_F(EndlessShootTest, ReEnteringRestartsTheTimingWhateverThePhase) {
    Sword(0.04f, 0.1f);
    action->OnEnterState();
    Ticks(3);  // fired at tick 2, active now
    action->OnExitState();
    action->OnEnterState();
    EXPECT_FALSE(Shooting());
    EXPECT_EQ(action->shotCount(), 0);
    EXPECT_EQ(Ticks(3), std::vector<int>{2});

    // The same for a gun half-way through its delay.
    Gun(0.1f);
    action->OnExitState();
    action->OnEnterState();
    Ticks(3);
    action->OnExitState();
    action->OnEnterState();
    EXPECT_EQ(Ticks(5), std::vector<int>{5});
}

TEST_F(EndlessShootTest, AWeaponOfNeitherKindOrNoneFiresNothing) {
    Arm<Wand>();
    action->OnEnterState();
    EXPECT_EQ(Ticks(10), std::vector<int>{});
    hands->ChangeWeapon(nullptr);
    action->OnEnterState();
    EXPECT_EQ(Ticks(10), std::vector<int>{});
    EXPECT_EQ(uses, 0);
    // A gun given mid-state is seen only at the next entry.
    Gun(0.0f);
    EXPECT_EQ(Ticks(3), std::vector<int>{});
    action->OnEnterState();
    EXPECT_EQ(Ticks(2), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace garage
