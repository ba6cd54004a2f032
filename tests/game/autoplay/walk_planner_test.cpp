#include "game/autoplay/walk_planner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

namespace garage {
namespace {

constexpr float kClearance = 0.5f;

float Length(glm::vec2 from, const std::vector<glm::vec2>& route) {
    float total = 0.0f;
    for (const glm::vec2& p : route) {
        total += glm::length(p - from);
        from = p;
    }
    return total;
}

// Every leg of the route keeps clear of the obstacles, except where an end lies inside one.
void ExpectClearRoute(const WalkPlanner& planner, glm::vec2 from, glm::vec2 to,
                      const std::vector<glm::vec2>& route, bool goalInside = false) {
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(route.back(), to);
    glm::vec2 at = from;
    for (std::size_t i = 0; i < route.size(); ++i) {
        const bool last = i + 1 == route.size();
        if (!(last && goalInside)) {
            EXPECT_TRUE(planner.Clear(at, route[i])) << "leg " << i;
        }
        at = route[i];
    }
}

TEST(WalkPlanner, WalksStraightWhenNothingIsInTheWay) {
    WalkPlanner planner(kClearance);
    planner.Add({{0.0f, 5.0f}, {1.0f, 1.0f}});
    const auto route = planner.Route({-3.0f, 0.0f}, {3.0f, 0.0f});
    ASSERT_EQ(route.size(), 1u);
    EXPECT_EQ(route[0], glm::vec2(3.0f, 0.0f));
}

TEST(WalkPlanner, GoesRoundWhatStandsBetween) {
    struct Case {
        const char* what;
        GroundBox box;
        glm::vec2 from, to;
    };
    const float s = std::sqrt(0.5f);
    const Case cases[] = {
        {"a car across the way", {{0.0f, 0.0f}, {0.95f, 2.2f}, {1.0f, 0.0f}}, {-4, 0}, {4, 0}},
        {"a car along the way", {{0.0f, 0.0f}, {0.95f, 2.2f}, {1.0f, 0.0f}}, {0, -5}, {0, 5}},
        {"a car turned 45 degrees", {{0.0f, 0.0f}, {0.95f, 2.2f}, {s, s}}, {-4, 1}, {4, -1}},
        {"a long wall", {{0.0f, 0.0f}, {7.0f, 0.15f}, {1.0f, 0.0f}}, {1, -2}, {-1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WalkPlanner planner(kClearance);
        planner.Add(c.box);
        ASSERT_FALSE(planner.Clear(c.from, c.to));
        const auto route = planner.Route(c.from, c.to);
        EXPECT_GE(route.size(), 2u);
        ExpectClearRoute(planner, c.from, c.to, route);
        // Round it, not a tour of the yard.
        EXPECT_LT(Length(c.from, route), 2.5f * glm::length(c.to - c.from) + 8.0f);
    }
}

TEST(WalkPlanner, ThroughTheGapBetweenTwoCarsAndUpToOnesSide) {
    WalkPlanner planner(kClearance);
    // Two parked cars 3.2 m apart: a 1.4 m gap, walkable with 0.5 m kept each side.
    planner.Add({{-1.6f, 0.0f}, {0.9f, 2.1f}});
    planner.Add({{1.6f, 0.0f}, {0.9f, 2.1f}});
    const glm::vec2 from{0.0f, -4.0f}, to{0.0f, 4.0f};
    const auto through = planner.Route(from, to);
    ExpectClearRoute(planner, from, to, through);
    EXPECT_NEAR(Length(from, through), 8.0f, 0.01f) << "straight through the gap";

    // A wheel slot beside the car: inside its grown box, reached by the last leg.
    const glm::vec2 slot{-1.6f + 1.2f, 1.3f};
    const auto toSlot = planner.Route({-5.0f, 4.0f}, slot);
    ExpectClearRoute(planner, {-5.0f, 4.0f}, slot, toSlot, /*goalInside=*/true);
}

TEST(WalkPlanner, AWalkerPressedAgainstAWallGoesRoundItNotThroughIt) {
    WalkPlanner planner(kClearance);
    const GroundBox wall{{-4.4f, 7.15f}, {2.6f, 0.15f}};  // a garage front beside its door
    planner.Add(wall);
    const glm::vec2 from{-5.3f, 6.65f};  // inside the wall's margin, outside the building
    const glm::vec2 to{-5.6f, 8.1f};     // a pick-up just inside
    const auto route = planner.Route(from, to);
    ASSERT_GE(route.size(), 2u);
    glm::vec2 at = from;
    for (const glm::vec2& p : route) {
        EXPECT_FALSE(SegmentCrosses(wall, at, p)) << p.x << ", " << p.y;
        at = p;
    }
    EXPECT_EQ(route.back(), to);

    // From inside the building to the middle of a lot for sale (an obstacle it means to stand
    // in): out through the door, not through the wall.
    planner.Add({{4.8f, 0.3f}, {1.5f, 2.8f}});
    planner.Add({{4.4f, 7.15f}, {2.6f, 0.15f}});
    const glm::vec2 inside{4.34f, 7.65f}, lot{4.8f, 0.3f};
    const auto out = planner.Route(inside, lot);
    ASSERT_GE(out.size(), 2u);
    at = inside;
    for (const glm::vec2& p : out) {
        EXPECT_FALSE(SegmentCrosses(planner.boxes()[2], at, p)) << p.x << ", " << p.y;
        at = p;
    }
}

TEST(WalkPlanner, HostileBoxesAreLeftOutAndNoWayFallsBackToTheGoal) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    WalkPlanner planner(kClearance);
    planner.Add({{nan, 0.0f}, {1.0f, 1.0f}});
    planner.Add({{0.0f, 0.0f}, {0.0f, 1.0f}});
    planner.Add({{0.0f, 0.0f}, {-1.0f, 1.0f}});
    planner.Add({{0.0f, 0.0f}, {inf, 1.0f}});
    planner.Add({{0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}});
    EXPECT_TRUE(planner.boxes().empty());

    // Walled in on every side: no route, so the walker just heads for the goal.
    for (const GroundBox& wall : {GroundBox{{0, 3}, {4, 0.2f}}, GroundBox{{0, -3}, {4, 0.2f}},
                                  GroundBox{{3, 0}, {0.2f, 4}}, GroundBox{{-3, 0}, {0.2f, 4}}})
        planner.Add(wall);
    const auto route = planner.Route({0.0f, 0.0f}, {10.0f, 0.0f});
    ASSERT_EQ(route.size(), 1u);
    EXPECT_EQ(route[0], glm::vec2(10.0f, 0.0f));
}

}  // namespace
}  // namespace garage
