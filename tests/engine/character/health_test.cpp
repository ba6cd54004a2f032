// Health against what a designer or a weapon may throw at it (no damage, huge damage, bars set
// out of range, no maximum at all), deaths that count once and come back with Revive, and the
// point total with its display.

#include "engine/character/health.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/character/game_points.h"
#include "engine/character/points_display.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_label.h"
#include "tests/support/scene_fixture.h"

namespace engine::testing {
namespace {

class HealthTest : public SceneFixture {
protected:
    // Both numbers are written before Start has run, so a test must step a frame before it hits.
    // The hit listener reads currentHealth while OnHit is being raised, which shows whether the
    // damage was already off by then.
    Health& Target(int maximum, int current) {
        GameObject& o = scene.CreateObject("Target");
        Health& h = o.AddComponent<Health>();
        h.maximumHealth = maximum;
        h.currentHealth = current;
        h.OnHit.AddListener([this, &h] { seenInHit.push_back(h.currentHealth); });
        h.OnDeath.AddListener([this] { ++deaths; });
        return h;
    }

    // One entry per OnHit raised, shared like deaths by all the targets a test makes.
    std::vector<int> seenInHit;
    int deaths = 0;
};

struct DamageCase {
    const char* name;
    int maximum, current, amount;
    int after;  ///< currentHealth after the hit
    bool hit;   ///< OnHit raised
};

class HealthDamageTest : public HealthTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(HealthDamageTest, TakesTheDamageOffBeforeTheHitIsRaised) {
    const DamageCase& c = GetParam();
    Health& h = Target(c.maximum, c.current);
    StepFrames(1);  // Start settles the bar
    h.Damage(c.amount, nullptr);
    EXPECT_EQ(h.currentHealth, c.after);
    // Comparing the whole list checks both how often OnHit was raised and what the health was at
    // that moment.
    EXPECT_EQ(seenInHit, c.hit ? std::vector<int>{c.after} : std::vector<int>{});
    EXPECT_EQ(h.dead(), c.after == 0);
    EXPECT_EQ(deaths, c.after == 0 ? 1 : 0);
}

// The frame before the hit settles bars set out of range: 80 of 50 becomes 50 and 10 damage leaves
// 40, while 0 or -5 of 100 becomes 100 and leaves 90. A hit of -40 must not heal to 140, and
// INT_MAX damage must end at 0, not below.
INSTANTIATE_TEST_SUITE_P(
    Cases, HealthDamageTest,
    ::testing::Values(DamageCase{"Plain", 100, 100, 30, 70, true},
                      DamageCase{"Zero", 100, 100, 0, 100, false},
                      DamageCase{"Negative", 100, 100, -40, 100, false},
                      DamageCase{"Huge", 100, 100, INT_MAX, 0, true},
                      DamageCase{"Exact", 100, 40, 40, 0, true},
                      DamageCase{"HugeBar", INT_MAX, INT_MAX, INT_MAX, 0, true},
                      DamageCase{"StartsAtZeroSoStartsFull", 100, 0, 10, 90, true},
                      DamageCase{"StartsNegativeSoStartsFull", 100, -5, 10, 90, true},
                      DamageCase{"StartsAboveTheMaximum", 50, 80, 10, 40, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HealthTest, DeathAwardsPointsOnceSwitchesTheObjectOffAndReviveBringsItBack) {
    // The target is never handed this total, so the award has to reach it without being told where
    // it is.
    GamePoints& points = scene.CreateObject("Points").AddComponent<GamePoints>();
    Health& h = Target(50, 50);
    h.pointsWhenDestroyed = 25;
    GameObject& killer = scene.CreateObject("Killer");
    StepFrames(1);
    h.Damage(60, &killer);
    h.Damage(60, &killer);  // already dead: nothing
    EXPECT_EQ(points.points(), 25);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(seenInHit.size(), 1u);
    EXPECT_EQ(h.lastInstigator(), &killer);
    EXPECT_FALSE(h.gameObject().activeSelf());

    h.Revive();
    EXPECT_TRUE(h.gameObject().activeSelf());
    EXPECT_FALSE(h.dead());
    // Revive refills the bar to maximumHealth, so the next hit of 50 is again exactly deadly and
    // the award grows from 25 to 50.
    EXPECT_EQ(h.currentHealth, 50);
    h.Damage(50, nullptr);  // a second death counts again
    EXPECT_EQ(points.points(), 50);
    EXPECT_EQ(deaths, 2);
}

TEST_F(HealthTest, DeathDestroysTheObjectWhenAsked) {
    Health& h = Target(10, 10);
    h.destroyOnDeath = true;
    // The Ref turns null once the object is gone, so it can still be asked then. h refers into the
    // destroyed object and must not be used after the second step.
    const Ref<GameObject> object = &h.gameObject();
    StepFrames(1);
    h.Damage(10, nullptr);
    StepFrames(1);
    EXPECT_EQ(object.get(), nullptr);
}

TEST_F(HealthTest, ResetHealthRevivesWithoutSwitchingTheObjectOn) {
    Health& h = Target(10, 10);
    StepFrames(1);
    h.Damage(10, nullptr);
    h.ResetHealth();
    EXPECT_FALSE(h.dead());
    EXPECT_EQ(h.currentHealth, 10);
    // Unlike Revive, ResetHealth leaves the object off. The hit below still counts, 10 less 3
    // being 7, so damage does not depend on the object being active.
    EXPECT_FALSE(h.gameObject().activeSelf());
    h.Damage(3, nullptr);
    EXPECT_EQ(h.currentHealth, 7);
}

TEST_F(HealthTest, NoMaximumIsRefusedNotADeath) {
    GamePoints& points = scene.CreateObject("Points").AddComponent<GamePoints>();
    // Both passes share points and deaths, so the zeros checked after the loop cover both maxima.
    for (const int maximum : {0, -10}) {
        Health& h = Target(maximum, 5);
        h.pointsWhenDestroyed = 100;
        ::testing::internal::CaptureStderr();
        // Only this frame is captured, so the message must come before any damage or Revive.
        StepFrames(1);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("maximumHealth"),
                  std::string::npos);
        h.Damage(10, nullptr);
        h.Revive();
        EXPECT_FALSE(h.dead());
        EXPECT_TRUE(h.gameObject().activeSelf());
        EXPECT_NE(h.error(), "");
        // Mended, it works again.
        h.maximumHealth = 20;
        h.ResetHealth();
        h.Damage(5, nullptr);
        EXPECT_EQ(h.currentHealth, 15);
    }
    EXPECT_EQ(points.points(), 0);
    EXPECT_EQ(deaths, 0);
}

struct PointsCase {
    int start, add, total;
};

TEST_F(HealthTest, PointTotalSaturatesInsteadOfWrapping) {
    GamePoints& points = scene.CreateObject("Points").AddComponent<GamePoints>();
    // Sums are held between 0 and INT_MAX: INT_MAX - 1 plus 10 gives INT_MAX, and 5 less 10 gives
    // 0.
    for (const PointsCase& c :
         {PointsCase{10, 5, 15}, PointsCase{INT_MAX - 1, 10, INT_MAX}, PointsCase{5, -10, 0},
          PointsCase{0, INT_MIN, 0}, PointsCase{INT_MAX, INT_MAX, INT_MAX}}) {
        points.SetPoints(c.start);
        points.AddPoints(c.add);
        EXPECT_EQ(points.points(), c.total) << c.start << " + " << c.add;
    }
}

TEST_F(HealthTest, PointsDisplayShowsTheTotalAsItChangesAndWhenAsked) {
    GamePoints& points = scene.CreateObject("Points").AddComponent<GamePoints>();
    GameObject& o = scene.CreateObject("Label");
    UiLabel& label = o.AddComponent<UiLabel>();
    // The display is not given a label; it writes to the one on its own object.
    PointsDisplay& display = o.AddComponent<PointsDisplay>();
    display.format = "Points: {} ({})";
    points.SetPoints(7);
    StepFrames(1);
    EXPECT_EQ(label.text, "Points: 7 (7)");
    points.AddPoints(5);
    display.RefreshPoints();  // at once, before the frame ends
    EXPECT_EQ(label.text, "Points: 12 (12)");
    points.SetPoints(3);
    StepFrames(1);
    EXPECT_EQ(label.text, "Points: 3 (3)");
    // Without a {} in the format, the number goes at the end.
    EXPECT_EQ(PointsDisplay::Format("Score ", 4), "Score 4");
}

}  // namespace
}  // namespace engine::testing
