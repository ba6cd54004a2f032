// Weapons in a small physics scene: a melee swing hits each Health in its area once per use and
// never its holder, a shot flies, damages what it hits and is gone, the use waits its delay,
// and hostile timings and damage neither hang nor hurt. The stock shooting action fires once
// per entry into its state.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/character/ai_action_shoot.h"
#include "engine/character/character_handle_weapon.h"
#include "engine/character/health.h"
#include "engine/character/melee_weapon.h"
#include "engine/character/projectile.h"
#include "engine/character/projectile_weapon.h"
#include "tests/engine/physics/physics_fixture.h"
#include "tests/support/values.h"

namespace engine::testing {
namespace {

class WeaponTest : public PhysicsTest {
protected:
    /// A character at the origin facing -z, with a box body, a Health and the ability.
    GameObject& Hero(const glm::vec3& size = glm::vec3(0.8f, 1.8f, 0.8f)) {
        GameObject& o = Box("Hero", {0.0f, 0.9f, 0.0f}, size);
        o.AddComponent<Rigidbody>().isKinematic = true;
        o.AddComponent<Health>();
        hands = &o.AddComponent<CharacterHandleWeapon>();
        return o;
    }
    /// A Health with a box collider at `position`.
    Health& Dummy(const char* name, const glm::vec3& position) {
        GameObject& o = Box(name, position, glm::vec3(0.6f));
        return o.AddComponent<Health>();
    }
    MeleeWeapon& Sword(GameObject& hero) {
        MeleeWeapon& w = scene.CreateObject("Sword", &hero).AddComponent<MeleeWeapon>();
        w.OnUse.AddListener([this] { ++uses; });
        hands->currentWeapon = &w;
        return w;
    }
    void Steps(int count) { StepFrames(count, kStep); }

    CharacterHandleWeapon* hands = nullptr;
    int uses = 0;
};

TEST_F(WeaponTest, MeleeHitsEachHealthInItsAreaOncePerUseAndNeverItsHolder) {
    // The holder's own box reaches into the area: it must be spared all the same.
    GameObject& hero = Hero({0.8f, 1.8f, 2.0f});
    MeleeWeapon& sword = Sword(hero);
    sword.activeDuration = 0.2f;
    Health& front = Dummy("Front", {0.0f, 0.9f, -1.0f});
    Health& late = Dummy("Late", {4.0f, 0.9f, -1.0f});
    Health& behind = Dummy("Behind", {0.0f, 0.9f, 3.0f});
    Steps(1);

    hands->ShootStart();  // no delay: the area is live at once
    EXPECT_EQ(front.currentHealth, 90);
    late.transform().SetPosition({0.2f, 0.9f, -1.2f});  // walks in while the area is live
    Steps(5);
    EXPECT_EQ(front.currentHealth, 90);
    EXPECT_EQ(late.currentHealth, 90);
    EXPECT_EQ(behind.currentHealth, 100);
    EXPECT_EQ(hero.GetComponent<Health>()->currentHealth, 100);
    EXPECT_EQ(front.lastInstigator(), &hero);

    Steps(10);  // the swing is over: a new one hits again
    EXPECT_TRUE(sword.idle());
    hands->ShootStart();
    EXPECT_EQ(front.currentHealth, 80);
    EXPECT_EQ(uses, 2);
}

TEST_F(WeaponTest, UseComesOneDelayAfterTheStartAndAStopBeforeThenDropsIt) {
    GameObject& hero = Hero();
    MeleeWeapon& sword = Sword(hero);
    sword.delayBeforeUse = 0.1f;
    sword.activeDuration = 0.0f;
    Health& front = Dummy("Front", {0.0f, 0.9f, -1.0f});
    Steps(1);

    hands->ShootStart();
    hands->ShootStart();  // held: still one use
    Steps(4);
    EXPECT_EQ(front.currentHealth, 100);
    Steps(1);
    EXPECT_EQ(front.currentHealth, 90);
    EXPECT_EQ(uses, 1);

    hands->ShootStart();
    Steps(2);
    hands->ShootStop();
    Steps(10);
    EXPECT_EQ(front.currentHealth, 90);
    EXPECT_TRUE(sword.idle());

    // A forbidden ability or a weapon switched off starts nothing; a changed weapon drops the
    // old one's pending shot.
    hands->Forbid();
    hands->ShootStart();
    EXPECT_TRUE(sword.idle());
    hands->Permit();
    sword.SetEnabled(false);
    hands->ShootStart();
    EXPECT_TRUE(sword.idle());
    sword.SetEnabled(true);
    hands->Permit();
    hands->ShootStart();
    hands->ChangeWeapon(nullptr);
    Steps(10);
    EXPECT_EQ(uses, 1);
}

struct HostileCase {
    const char* name;
    float delay, active;
    int damage;
    int health;      ///< the target's health right after the start
    bool idleAfter;  ///< the use is already over
};

class WeaponHostileTest : public WeaponTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(WeaponHostileTest, OddTimingsAndDamageNeitherHangNorHurt) {
    const HostileCase& c = GetParam();
    GameObject& hero = Hero();
    MeleeWeapon& sword = Sword(hero);
    sword.delayBeforeUse = c.delay;
    sword.activeDuration = c.active;
    sword.SetDamage(c.damage);
    Health& front = Dummy("Front", {0.0f, 0.9f, -1.0f});
    Steps(1);
    hands->ShootStart();
    EXPECT_EQ(front.currentHealth, c.health);
    EXPECT_EQ(sword.idle(), c.idleAfter);
    EXPECT_EQ(uses, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WeaponHostileTest,
    ::testing::Values(HostileCase{"NaNDelayUsesAtOnce", kNaN, 0.5f, 10, 90, false},
                      HostileCase{"NegativeDelayUsesAtOnce", -3.0f, 0.5f, 10, 90, false},
                      HostileCase{"NaNActiveEndsAtOnce", 0.0f, kNaN, 10, 90, true},
                      HostileCase{"NegativeActiveEndsAtOnce", 0.0f, -1.0f, 10, 90, true},
                      HostileCase{"ZeroDamageHurtsNot", 0.0f, 0.0f, 0, 100, true},
                      HostileCase{"NegativeDamageHealsNot", 0.0f, 0.0f, -50, 100, true}),
    [](const auto& info) { return std::string(info.param.name); });

class ProjectileTest : public WeaponTest {
protected:
    ProjectileWeapon& Gun(GameObject& hero, float lifetime = 3.0f) {
        GameObject& muzzle = scene.CreateObject("Muzzle", &hero);
        muzzle.transform().SetLocalPosition({0.0f, 0.0f, -0.8f});
        ProjectileWeapon& gun = muzzle.AddComponent<ProjectileWeapon>();
        gun.OnUse.AddListener([this] { ++uses; });
        GameObject& bullet = scene.CreateTemplate("Bullet");
        bullet.AddComponent<SphereCollider>().radius = 0.1f;
        bullet.AddComponent<Rigidbody>().useGravity = false;
        Projectile& p = bullet.AddComponent<Projectile>();
        p.damage = 15;
        p.lifetime = lifetime;
        gun.projectile = &bullet;
        gun.speed = 20.0f;
        hands->currentWeapon = &gun;
        return gun;
    }
};

TEST_F(ProjectileTest, AShotDamagesTheHealthItHitsAndIsGone) {
    GameObject& hero = Hero();
    ProjectileWeapon& gun = Gun(hero);
    Health& target = Dummy("Target", {0.0f, 0.9f, -6.0f});
    Steps(1);
    hands->ShootStart();
    const Ref<GameObject> shot = gun.lastProjectile();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->GetComponent<Projectile>()->owner.get(), &hero);
    Steps(30);  // 5 m at 20 m/s is a quarter of a second
    EXPECT_EQ(target.currentHealth, 85);
    EXPECT_EQ(target.lastInstigator(), &hero);
    EXPECT_FALSE(shot);
    EXPECT_EQ(uses, 1);
}

TEST_F(ProjectileTest, ShotsCloseBehindEachOtherDoNotPutEachOtherOut) {
    GameObject& hero = Hero();
    ProjectileWeapon& gun = Gun(hero);
    gun.speed = 4.0f;  // 8 cm apart: the spheres of 10 cm overlap
    Health& target = Dummy("Target", {0.0f, 0.9f, -3.0f});
    Steps(1);
    hands->ShootStart();
    Steps(1);
    hands->ShootStart();
    Steps(60);
    EXPECT_EQ(target.currentHealth, 70);
}

TEST_F(ProjectileTest, AShotNeverHitsItsOwnerAndGoesAfterItsLifetime) {
    GameObject& hero = Hero();
    ProjectileWeapon& gun = Gun(hero, 0.3f);
    // The muzzle behind the shooter, facing forward: the shot flies into the shooter's body.
    gun.transform().SetLocalPosition({0.0f, 0.0f, 1.5f});
    Steps(1);
    hands->ShootStart();
    const Ref<GameObject> shot = gun.lastProjectile();
    ASSERT_TRUE(shot);
    Steps(10);
    EXPECT_TRUE(shot);
    EXPECT_EQ(hero.GetComponent<Health>()->currentHealth, 100);
    Steps(6);
    EXPECT_FALSE(shot);
}

TEST_F(ProjectileTest, ANaNLifetimeEndsTheShotAtOnceAndNothingToCopyUsesNothing) {
    GameObject& hero = Hero();
    ProjectileWeapon& gun = Gun(hero, kNaN);
    Steps(1);
    hands->ShootStart();
    const Ref<GameObject> shot = gun.lastProjectile();
    Steps(2);
    EXPECT_FALSE(shot);

    gun.projectile = nullptr;
    hands->ShootStart();
    EXPECT_EQ(uses, 1);
    EXPECT_TRUE(gun.idle());
}

TEST_F(WeaponTest, StockShootingActionFiresOncePerEntryAndStopsOnExit) {
    GameObject& hero = Hero();
    MeleeWeapon& sword = Sword(hero);
    sword.delayBeforeUse = 0.1f;
    sword.activeDuration = 0.0f;
    AIActionShoot& shoot = scene.CreateObject("Brain", &hero).AddComponent<AIActionShoot>();
    Steps(1);
    shoot.Initialization();
    EXPECT_EQ(shoot.handleWeapon.get(), hands);  // found on the character above it

    shoot.OnEnterState();
    for (int i = 0; i < 10; ++i) {
        shoot.PerformAction();
        Steps(1);
    }
    EXPECT_EQ(uses, 1);
    EXPECT_EQ(shoot.shotCount(), 1);

    shoot.OnExitState();
    shoot.OnEnterState();  // again: one more start, dropped by the exit before its delay
    EXPECT_EQ(shoot.shotCount(), 0);
    shoot.PerformAction();
    Steps(2);
    shoot.OnExitState();
    Steps(10);
    EXPECT_EQ(uses, 1);
    EXPECT_TRUE(sword.idle());
}

}  // namespace
}  // namespace engine::testing
