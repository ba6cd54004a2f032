#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

// Boxes piled in one place, dynamic ones over static ones: every two that may meet overlap.
struct PileCase {
    const char* name;
    int dynamic;
    int statics;
};

class PairLimit : public PhysicsTest, public ::testing::WithParamInterface<PileCase> {};

int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Bullet keeps contact memory for every overlapping pair, so a pile would take memory by the
// square of its size. Past the limit the pile's pairs stop growing, the world says so once,
// and the steps go on with every body in a finite place.
TEST_P(PairLimit, APileKeepsNoMorePairsThanTheLimitAndTellsOnce) {
    const PileCase& c = GetParam();
    const int wanted = c.dynamic * (c.dynamic - 1) / 2 + c.dynamic * c.statics;
    std::vector<GameObject*> bodies;
    for (int i = 0; i < c.statics; ++i) Box("static", {0.0f, 0.0f, 0.0f});
    for (int i = 0; i < c.dynamic; ++i) {
        GameObject& o = Box("body", {0.0f, 0.2f, 0.0f});
        Body(o);
        bodies.push_back(&o);
    }
    ::testing::internal::CaptureStderr();
    const bool over = wanted > PhysicsWorld::kMaxOverlappingPairs;
    for (int step = 0; step < 6; ++step) {
        StepPhysics();
        EXPECT_LE(world().overlappingPairs(), PhysicsWorld::kMaxOverlappingPairs);
    }
    const std::string told = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(Occurrences(told, "pairs of colliders overlap at once"), over ? 1 : 0) << told;
    for (GameObject* o : bodies) {
        const glm::vec3 p = o->transform().position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
}

INSTANTIATE_TEST_SUITE_P(Piles, PairLimit,
                         ::testing::Values(PileCase{"under_the_limit", 150, 0},
                                           PileCase{"bodies_on_bodies", 200, 0},
                                           PileCase{"bodies_on_statics", 60, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::testing
