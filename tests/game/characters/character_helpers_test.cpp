// The tap-or-hold button, the health bar and the weapon upgrades, in a small scene stepped with
// a fixed clock: taps against holds, a bar that moves only on hits and outlives nothing, and
// upgrades refused inside the cool-down or without the points.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/character/character_handle_weapon.h"
#include "engine/character/game_points.h"
#include "engine/character/health.h"
#include "engine/character/melee_weapon.h"
#include "engine/character/points_display.h"
#include "engine/character/projectile_weapon.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_slider.h"
#include "game/characters/advanced_button.h"
#include "game/characters/health_bar_binder.h"
#include "game/characters/upgrades_manager.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/values.h"

namespace garage {
namespace {

using engine::testing::kStep;

// Drives the scene in whole physics steps, so test times follow the game clock and not the wall
// clock. The button, health bar and upgrade fixtures derive from it and add their own objects. Run
// adds half a step before the cast because a float quotient can land just under a whole number:
// with a 0.02 s step, 0.3 s could come out as 14.999 and lose its fifteenth frame.
class CharacterHelpersTest : public engine::testing::SceneFixture {
protected:
    /// Frames of one physics step each, so the game clock reads `seconds` later.
    void Run(float seconds) { StepFrames(static_cast<int>(seconds / kStep + 0.5f), kStep); }
};

// ---- Tap or hold ----

struct PressCase {
    float held;  ///< seconds between press and release
    // How often each event must fire over one press and release. The cases expect either a lone
    // tap or one start paired with one release.
    int taps, holdStarts, holdReleases;
};

class AdvancedButtonTest : public CharacterHelpersTest,
                           public ::testing::WithParamInterface<PressCase> {};

TEST_P(AdvancedButtonTest, AShortPressTapsAndALongOneHoldsOnceWhilePressed) {
    const PressCase& c = GetParam();
    AdvancedButton& button = scene.CreateObject("Button").AddComponent<AdvancedButton>();
    std::vector<std::string> log;
    button.OnTap.AddListener([&] { log.push_back("tap"); });
    // A start reported while the button no longer counts as pressed logs a different string, so
    // the comparison at the end fails on it.
    button.OnHoldStart.AddListener(
        [&] { log.push_back(button.IsPressing() ? "hold start" : "hold start released"); });
    button.OnHoldRelease.AddListener([&] { log.push_back("hold release"); });
    // Moves the clock off its start. If the button timed from there and not from the press, a 0.1
    // s press would read as 0.6 s and turn into a hold.
    Run(0.5f);

    button.OnPointerDown();
    Run(c.held);
    // Leaving the button is what ends a press here; there is no separate pointer-up call.
    button.OnPointerExit();
    EXPECT_FALSE(button.IsPressing());
    std::vector<std::string> expected;
    for (int i = 0; i < c.holdStarts; ++i) expected.push_back("hold start");
    for (int i = 0; i < c.holdReleases; ++i) expected.push_back("hold release");
    for (int i = 0; i < c.taps; ++i) expected.push_back("tap");
    // Compares order as well as counts, so a release logged before its start fails too.
    EXPECT_EQ(log, expected);
}

INSTANTIATE_TEST_SUITE_P(Presses, AdvancedButtonTest,
                         ::testing::Values(PressCase{0.1f, 1, 0, 0}, PressCase{0.3f, 0, 1, 1},
                                           PressCase{2.0f, 0, 1, 1}, PressCase{0.2f, 0, 1, 1}));

TEST_F(CharacterHelpersTest, AReleaseWithoutAPressRepeatsTheLastPress) {
    AdvancedButton& button = scene.CreateObject("Button").AddComponent<AdvancedButton>();
    int taps = 0, releases = 0;
    button.OnTap.AddListener([&] { ++taps; });
    button.OnHoldRelease.AddListener([&] { ++releases; });
    button.OnPointerExit();  // before any press: the hold state it starts in
    EXPECT_EQ(releases, 1);
    button.OnPointerDown();
    Run(0.04f);
    button.OnPointerExit();
    // No press came in between, so the button still holds the outcome of the 0.04 s press and taps
    // a second time.
    button.OnPointerExit();
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(releases, 1);
}

// ---- Health bar ----

class HealthBarTest : public CharacterHelpersTest {
protected:
    void SetUp() override {
        engine::GameObject& character = scene.CreateObject("Character");
        health = &character.AddComponent<engine::Health>();
        slider = &scene.CreateObject("Bar").AddComponent<engine::UiSlider>();
        binder = &character.AddComponent<HealthBarBinder>();
        engine::Ref<engine::UiSlider> bar = slider;
        // Sets the slider through the reflected field, by name. The lookup result is used
        // unchecked, so renaming the field crashes this SetUp.
        binder->type().FindField("sliderHealthBar")->set(*binder, engine::ToValue(bar));
        // Both values go in before the first frame, in which the binder copies 80 and 60 to the
        // bar.
        health->maximumHealth = 80;
        health->currentHealth = 60;
        Run(kStep);
    }

    engine::Health* health = nullptr;
    engine::UiSlider* slider = nullptr;
    HealthBarBinder* binder = nullptr;
};

TEST_F(HealthBarTest, TheBarMovesOnlyOnHitsAndReadsTheMaximumOnce) {
    EXPECT_EQ(slider->maxValue, 80.0f);
    EXPECT_EQ(slider->value, 60.0f);
    health->Damage(25, nullptr);
    EXPECT_EQ(slider->value, 35.0f);
    // Healing and a new maximum without a hit: the bar keeps what the last hit showed.
    health->currentHealth = 70;
    health->maximumHealth = 200;
    Run(0.1f);
    EXPECT_EQ(slider->value, 35.0f);
    EXPECT_EQ(slider->maxValue, 80.0f);
    // Health was raised to 70 unseen, so this hit leaves 60 and the bar jumps up from 35 although
    // damage was dealt.
    health->Damage(10, nullptr);
    EXPECT_EQ(slider->value, 60.0f);
    EXPECT_EQ(slider->maxValue, 80.0f);
}

TEST_F(HealthBarTest, AHealthThatOutlivesItsBinderNeverCallsIntoIt) {
    scene.Destroy(binder);
    // Destroy only queues the binder; the flush removes it now, so the hit below finds it gone.
    scene.FlushDestroyed();
    health->Damage(25, nullptr);  // a freed binder still listening would be a use after free
    EXPECT_EQ(slider->value, 60.0f);
}

// ---- Upgrades ----

class UpgradesTest : public CharacterHelpersTest {
protected:
    void SetUp() override {
        points = &scene.CreateObject("Points").AddComponent<engine::GamePoints>();
        engine::GameObject& label = scene.CreateObject("Points Label");
        text = &label.AddComponent<engine::UiLabel>();
        label.AddComponent<engine::PointsDisplay>();
        player = &scene.CreateObject("Player");
        hands = &player->AddComponent<engine::CharacterHandleWeapon>();
        sword = &Weapon<engine::MeleeWeapon>("Sword");
        hands->currentWeapon = sword;
        upgrades = &scene.CreateObject("Upgrades").AddComponent<UpgradesManager>();
        upgrades->PlayerCharacter = player;
    }
    // Hangs the weapon under the player. The damage of 10 is the base the expected values count
    // from, and if constexpr drops that line for other weapon types, which then need no such
    // field.
    template <class W>
    W& Weapon(const char* name) {
        W& w = scene.CreateObject(name, player).AddComponent<W>();
        if constexpr (std::is_same_v<W, engine::MeleeWeapon>) w.damageCaused = 10;
        return w;
    }
    /// Runs the clock to `at` seconds and asks for an upgrade.
    void UpgradeAt(float at) {
        // Runs only the time still missing: from 1.5 s, a request at 2.0 s steps 0.5 s. Request
        // times must therefore ascend.
        Run(at - static_cast<float>(scene.time().time));
        upgrades->UpgradePlayerWeapon();
    }

    engine::GamePoints* points = nullptr;
    engine::UiLabel* text = nullptr;
    engine::GameObject* player = nullptr;
    engine::CharacterHandleWeapon* hands = nullptr;
    engine::MeleeWeapon* sword = nullptr;
    UpgradesManager* upgrades = nullptr;
};

struct UpgradeCase {
    const char* name;
    int points;
    std::vector<float> requests;  ///< game clock of each request
    // Sword damage, counted from 10, and points after the last request. Each accepted upgrade adds
    // 1 damage and costs 10 points.
    int damage, left;
};

class UpgradeCaseTest : public UpgradesTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(UpgradeCaseTest, PaysForEachUpgradeOutsideTheCoolDown) {
    const UpgradeCase& c = GetParam();
    points->SetPoints(c.points);
    for (const float at : c.requests) UpgradeAt(at);
    EXPECT_EQ(sword->damageCaused, c.damage);
    EXPECT_EQ(points->points(), c.left);
    EXPECT_EQ(text->text, std::to_string(c.left));  // refreshed at once, not at the frame's end
}

// With 30 points, requests at 1.5 and 2.0 s buy one upgrade, leaving 11 damage and 20 points; at
// 1.5 and 2.5 s both pass, leaving 12 and 10. A full second apart is enough, and the first second
// of the clock counts as cool-down too.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpgradeCaseTest,
    ::testing::Values(UpgradeCase{"BeforeTheFirstDelaySinceTheStart", 30, {0.5f}, 10, 30},
                      UpgradeCase{"TooFewPoints", 9, {1.5f}, 10, 9},
                      UpgradeCase{"ExactlyTheCostLeavesNothing", 10, {1.5f}, 11, 0},
                      UpgradeCase{"TwoWithinTheDelayUpgradeOnce", 30, {1.5f, 2.0f}, 11, 20},
                      UpgradeCase{"TwoADelayApart", 30, {1.5f, 2.5f}, 12, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpgradesTest, ARefusedUpgradeDoesNotRestartTheCoolDown) {
    points->SetPoints(5);
    UpgradeAt(1.2f);  // too few points
    points->SetPoints(10);
    // Only 0.3 s after the refusal, so this passes only if a refused request leaves the timer
    // alone.
    UpgradeAt(1.5f);
    EXPECT_EQ(sword->damageCaused, 11);
}

TEST_F(UpgradesTest, TheFoundWeaponIsKeptAndLookedUpAgainOnceDestroyed) {
    points->SetPoints(100);
    UpgradeAt(1.0f);
    engine::MeleeWeapon& axe = Weapon<engine::MeleeWeapon>("Axe");
    hands->ChangeWeapon(&axe);
    // The sword found at 1.0 s is still the one upgraded, although the hands now hold the axe.
    UpgradeAt(2.0f);
    EXPECT_EQ(sword->damageCaused, 12);
    EXPECT_EQ(axe.damageCaused, 10);

    // Destroys the sword's whole object, which forces a new lookup that finds the axe. Three paid
    // upgrades then leave 100 - 30 = 70 points.
    scene.Destroy(&sword->gameObject());
    scene.FlushDestroyed();
    UpgradeAt(3.0f);
    EXPECT_EQ(axe.damageCaused, 11);
    EXPECT_EQ(points->points(), 70);
}

TEST_F(UpgradesTest, NoMeleeWeaponTakesNoPoints) {
    points->SetPoints(100);
    hands->ChangeWeapon(&Weapon<engine::ProjectileWeapon>("Gun"));
    upgrades->DamageToAddPerUpgrade = 2147483647;  // would wrap the damage if it were added
    UpgradeAt(1.5f);
    EXPECT_EQ(points->points(), 100);
    hands->ChangeWeapon(sword);
    // Only 0.1 s after the request without a melee weapon, which therefore started no cool-down
    // either.
    UpgradeAt(1.6f);
    // 10 plus the largest int stops at the largest int, and the upgrade still costs its 10 points.
    EXPECT_EQ(sword->damageCaused, 2147483647);
    EXPECT_EQ(points->points(), 90);
}

}  // namespace
}  // namespace garage
