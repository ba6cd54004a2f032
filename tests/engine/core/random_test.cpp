/*
 * Checks that random draws repeat after the same seed and keep to their ranges. Each test seeds
 * before it draws, since the free functions work on state kept between calls.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace engine {
namespace {

TEST(RandomTest, SeededSequencesRepeat) {
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 20; ++i)
            out.push_back(random::Value() + static_cast<float>(random::Range(0, 100)));
        return out;
    };
    random::Seed(42);
    const auto first = draw();
    random::Seed(42);
    EXPECT_EQ(draw(), first);
}

TEST(RandomTest, IntegerRangeIsHalfOpenAndCoversEveryValue) {
    random::Seed(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(random::Range(4, 4), 4);  // empty range
    // A maximum below the minimum counts as empty too and gives the minimum.
    EXPECT_EQ(random::Range(4, 1), 4);
}

TEST(RandomTest, FloatStaysInClosedUnitRange) {
    random::Seed(7);
    for (int i = 0; i < 10000; ++i) {
        const float v = random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

}  // namespace
}  // namespace engine
