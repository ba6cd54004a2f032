// Lines published for the developer overlay: one per key, replaced in place, in the order the
// keys first appeared.

#include "engine/app/overlay_lines.h"

#include <gtest/gtest.h>

#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

using OverlayLinesTest = testing::SceneFixture;

TEST_F(OverlayLinesTest, EachKeyKeepsOneLineInItsPlace) {
    OverlayLines& lines = OverlayLines::Of(scene);
    EXPECT_EQ(&OverlayLines::Of(scene), &lines) << "one per scene";
    lines.Set("purse", "purse 0");
    lines.Set("cars", "cars 1");
    lines.Set("purse", "purse 300");  // a new value stays where the line was
    lines.Remove("unknown");
    using Lines = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(lines.lines(), (Lines{{"purse", "purse 300"}, {"cars", "cars 1"}}));
    lines.Remove("purse");
    lines.Set("purse", "purse 5");
    EXPECT_EQ(lines.lines(), (Lines{{"cars", "cars 1"}, {"purse", "purse 5"}}));
}

}  // namespace
}  // namespace engine
