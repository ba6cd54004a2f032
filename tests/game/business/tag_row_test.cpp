// A row of treatment tags: only the asked-for ones show, packed in list order and centred on the
// span the data gave the row, narrowed when more show than fit at their own width, upright too.

#include "game/business/tag_row.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/scene.h"
#include "engine/ui/ui_label.h"
#include "game/game_types.h"

namespace garage {
namespace {

struct TagRowCase {
    const char* name;
    std::vector<Upgrades> asked;
    std::vector<bool> shown;     // Repair, Paint, Wheels, Spoiler
    std::vector<float> centres;  // x of each shown tag, in order
    float width;                 // of each shown tag
};

class TagRowTest : public ::testing::TestWithParam<TagRowCase> {};

TEST_P(TagRowTest, ShowsTheAskedTagsPackedWithoutGaps) {
    const TagRowCase& c = GetParam();
    RegisterGameTypes();
    engine::Scene scene;
    // Three slots of 100 at -110, 0 and 110 span -160..160; the fourth tag's own place
    // (overlapping Paint's) does not widen the row.
    const float xs[] = {-110.0f, 0.0f, 110.0f, 0.0f};
    const Upgrades kinds[] = {Upgrades::Repair, Upgrades::Paint, Upgrades::Wheels,
                              Upgrades::Spoiler};
    std::vector<TagRow::Tag> tags;
    std::vector<engine::UiLabel*> labels;
    for (int i = 0; i < 4; ++i) {
        engine::GameObject& o = scene.CreateObject("Tag");
        auto& label = o.AddComponent<engine::UiLabel>();
        label.offset = {xs[i], 30.0f};
        label.size = {100.0f, 40.0f};
        labels.push_back(&label);
        tags.push_back({&o, kinds[i]});
    }
    TagRow row(10.0f);
    // Shown twice, as a panel is for one deal and then another: the row stays the data's.
    row.Show(tags, std::vector<Upgrades>{Upgrades::Repair});
    row.Show(tags, c.asked);

    std::size_t next = 0;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tags[i].object->activeSelf(), c.shown[i]);
        if (!c.shown[i]) continue;
        ASSERT_LT(next, c.centres.size());
        EXPECT_FLOAT_EQ(labels[i]->offset.x, c.centres[next++]);
        EXPECT_FLOAT_EQ(labels[i]->offset.y, 30.0f);
        EXPECT_FLOAT_EQ(labels[i]->size.x, c.width);
        EXPECT_FLOAT_EQ(labels[i]->size.y, 40.0f);
    }
    EXPECT_EQ(next, c.centres.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TagRowTest,
    ::testing::Values(
        TagRowCase{"AllThreeKeepTheirPlaces",
                   {Upgrades::Repair, Upgrades::Paint, Upgrades::Wheels},
                   {true, true, true, false},
                   {-110.0f, 0.0f, 110.0f},
                   100.0f},
        TagRowCase{"NoRepairLeavesNoGap",
                   {Upgrades::Paint, Upgrades::Wheels},
                   {false, true, true, false},
                   {-55.0f, 55.0f},
                   100.0f},
        TagRowCase{"OneTagSitsInTheMiddle",
                   {Upgrades::Paint},
                   {false, true, false, false},
                   {0.0f},
                   100.0f},
        TagRowCase{"SpoilerJoinsTheRowInListOrder",
                   {Upgrades::Spoiler, Upgrades::Paint},
                   {false, true, false, true},
                   {-55.0f, 55.0f},
                   100.0f},
        // 4 x 100 + 3 x 10 is wider than 320: each narrows to (320 - 30) / 4.
        TagRowCase{"FourNarrowToFitTheSpan",
                   {Upgrades::Repair, Upgrades::Paint, Upgrades::Wheels, Upgrades::Spoiler},
                   {true, true, true, true},
                   {-123.75f, -41.25f, 41.25f, 123.75f},
                   72.5f},
        TagRowCase{"NothingAskedHidesEveryTag", {}, {false, false, false, false}, {}, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Upright, the portrait places are packed as the landscape ones are: a tag without a portrait
// place gets one in the upright row, and the landscape row stays packed from its own places.
TEST(TagRowPortraitTest, TheUprightRowIsPackedFromThePortraitPlaces) {
    RegisterGameTypes();
    engine::Scene scene;
    std::vector<TagRow::Tag> tags;
    std::vector<engine::UiLabel*> labels;
    const Upgrades kinds[] = {Upgrades::Repair, Upgrades::Paint, Upgrades::Spoiler};
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& o = scene.CreateObject("Tag");
        auto& label = o.AddComponent<engine::UiLabel>();
        label.anchor = engine::UiAnchor::Center;
        label.offset = {i == 2 ? 0.0f : -60.0f + 120.0f * i, 30.0f};  // -110..110
        label.size = {100.0f, 40.0f};
        // Upright the two slots are wider apart (-175..175); the spoiler has none of its own.
        if (i < 2)
            label.portrait = engine::UiPortraitPlacement{
                engine::UiAnchor::Top, {-120.0f + 240.0f * i, 50.0f}, {110.0f, 44.0f}};
        labels.push_back(&label);
        tags.push_back({&o, kinds[i]});
    }
    TagRow row(10.0f);
    row.Show(tags, std::vector<Upgrades>{Upgrades::Repair, Upgrades::Paint, Upgrades::Spoiler});

    // Landscape: 3 x 100 + 2 x 10 in 220 narrows each to (220 - 20) / 3.
    const float w = 200.0f / 3.0f;
    const float landscape[] = {-110.0f + w * 0.5f, 0.0f, 110.0f - w * 0.5f};
    // Upright: 110 + 110 + 100 + 2 x 10 = 340 fits in 350, centred from -170.
    const float upright[] = {-115.0f, 5.0f, 120.0f};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(labels[i]->offset.x, landscape[i], 1e-3f);
        EXPECT_FLOAT_EQ(labels[i]->size.x, w);
        ASSERT_TRUE(labels[i]->portrait.has_value());
        EXPECT_FLOAT_EQ(labels[i]->portrait->offset.x, upright[i]);
        EXPECT_FLOAT_EQ(labels[i]->portrait->offset.y, i < 2 ? 50.0f : 30.0f);
        EXPECT_FLOAT_EQ(labels[i]->portrait->size.x, i < 2 ? 110.0f : 100.0f);
        EXPECT_EQ(labels[i]->portrait->anchor,
                  i < 2 ? engine::UiAnchor::Top : engine::UiAnchor::Center);
    }
}

}  // namespace
}  // namespace garage
