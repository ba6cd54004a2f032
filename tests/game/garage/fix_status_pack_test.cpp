// The fix-status rows a car needs are packed top down onto the rows' places, whatever the
// previous car left, and a row's own children move with it while theirs stay put.

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_label.h"
#include "game/game_types.h"
#include "game/garage/fix_status_panel.h"

namespace garage {
namespace {

struct PackRow {
    UIFixStatus* row;
    engine::UiLabel* title;
    engine::UiLabel* look;
};

PackRow MakeRow(engine::Scene& scene, float y) {
    engine::GameObject& o = scene.CreateObject("Row");
    UIFixStatus& row = o.AddComponent<UIFixStatus>();
    auto& title = scene.CreateObject("Title", &o).AddComponent<engine::UiLabel>();
    title.offset = {24.0f, y};
    engine::GameObject& next = scene.CreateObject("Next", &o);
    auto& look = next.AddComponent<engine::UiLabel>();
    look.offset = {198.0f, y};
    // A hint hung under a look keeps its own place.
    scene.CreateObject("Hint", &next).AddComponent<engine::UiLabel>().offset = {0.0f, 160.0f};
    row.parentNext = &next;
    return {&row, &title, &look};
}

TEST(FixStatusPack, ShownRowsTakeThePlacesTopDown) {
    RegisterGameTypes();
    engine::Scene scene;
    const PackRow repair = MakeRow(scene, 0.0f), paint = MakeRow(scene, 52.0f),
                  wheels = MakeRow(scene, 104.0f), spoiler = MakeRow(scene, -52.0f);
    const FixStatusPanel::Rows rows{repair.row, paint.row, wheels.row, spoiler.row};
    FixStatusPanel panel;

    struct Case {
        const char* car;
        std::vector<bool> needs;     // repair, paint, wheels, spoiler
        std::vector<float> heights;  // of each row needed, in that order
    } const cases[] = {
        {"a coupe without repair", {false, true, true, true}, {-52.0f, 0.0f, 52.0f}},
        {"a sedan with every job", {true, true, true, false}, {-52.0f, 0.0f, 52.0f}},
        {"a coupe with every job", {true, true, true, true}, {-52.0f, 0.0f, 52.0f, 104.0f}},
        {"paint alone", {false, true, false, false}, {-52.0f}},
    };
    const PackRow* order[] = {&repair, &paint, &wheels, &spoiler};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.car);
        for (int i = 0; i < 4; ++i)
            order[i]->row->SetStatus(c.needs[i] ? FixStatus::Next : FixStatus::Disabled);
        panel.Pack(rows);
        std::size_t next = 0;
        for (int i = 0; i < 4; ++i) {
            if (!c.needs[i]) continue;
            ASSERT_LT(next, c.heights.size());
            EXPECT_FLOAT_EQ(order[i]->title->offset.y, c.heights[next]) << i;
            EXPECT_FLOAT_EQ(order[i]->look->offset.y, c.heights[next]) << i;
            ++next;
        }
        EXPECT_EQ(next, c.heights.size());
    }
    for (const PackRow* r : order) {
        const engine::Transform* look = &r->look->transform();
        EXPECT_FLOAT_EQ(
            look->children().front()->gameObject().GetComponent<engine::UiLabel>()->offset.y,
            160.0f);
    }
}

}  // namespace
}  // namespace garage
