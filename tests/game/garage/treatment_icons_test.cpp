// The yard's icons as its data wires them: every tag and fix-status row of a treatment shows
// that treatment's icon beside its word, on the job panel, over each deal's owner and on the
// bay's status panel, and the money and lots carry theirs.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/asset_library.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_label.h"
#include "game/business/car_owner.h"
#include "game/business/job_request_panel.h"
#include "game/game_types.h"
#include "game/garage/ui_fix_status.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

using Wired = std::vector<std::pair<Upgrades, const engine::GameObject*>>;

// Checks the shipped yard data rather than a scene built for the test, so editing that data can
// make these tests fail without a code change.
class TreatmentIconsTest : public engine::testing::SceneFixture {
protected:
    void SetUp() override {
        RegisterGameTypes();
        loader.LoadScene("scenes/yard.json");
    }

    // Icons are compared by pointer, not by pixels. That works because the loader is given this
    // same library, so a path asked for here must yield the texture the scene's labels already
    // hold.
    std::shared_ptr<engine::Texture> Icon(const std::string& name) {
        return assets.TextureAsset("assets/textures/" + name + ".png");
    }

    std::shared_ptr<engine::Texture> TreatmentIcon(Upgrades treatment) {
        switch (treatment) {
            case Upgrades::Repair:
                return Icon("icon_repair");
            case Upgrades::Paint:
                return Icon("icon_paint");
            case Upgrades::Wheels:
                return Icon("icon_wheels");
            case Upgrades::Spoiler:
                return Icon("icon_spoiler");
            // Front and back bumpers share one picture, so a mix-up between those two tags would
            // not show in the icon check.
            case Upgrades::BumperFront:
            case Upgrades::BumperBack:
                return Icon("icon_bumper");
            // Null would equal the icon of a label that has none, so a treatment added to the
            // tests needs its own case above.
            default:
                return nullptr;
        }
    }

    // Each tag given shows its treatment's icon and still its word; at least `expected` are set.
    void ExpectTreatmentIcons(const Wired& tags, std::size_t expected, const std::string& where) {
        // Counts the tags actually present. Without it, a list of nothing but nulls would pass
        // with no check made.
        std::size_t set = 0;
        for (const auto& [treatment, object] : tags) {
            // An unwired tag is allowed and merely not counted; whether too many are absent is
            // decided by the total at the end.
            if (!object) continue;
            ++set;
            const auto* label = object->GetComponent<engine::UiLabel>();
            // A fatal failure leaves only this helper: the remaining tags of the group and its
            // total go unchecked, while the calling test carries on with the next group.
            ASSERT_NE(label, nullptr) << where << ": " << object->name();
            EXPECT_EQ(label->icon, TreatmentIcon(treatment)) << where << ": " << object->name();
            EXPECT_FALSE(label->text.empty()) << where << ": " << object->name();
        }
        EXPECT_GE(set, expected) << where;
    }

    // Declared before the loader, which is constructed with its address.
    engine::AssetLibrary assets{GARAGE_SOURCE_DIR};
    engine::SceneLoader loader{scene, GARAGE_SOURCE_DIR, &assets};
};

// A fix-status row's word: its first child, the title.
const engine::GameObject* RowTitle(const UIFixStatus* row) {
    // A missing row becomes null, which ExpectTreatmentIcons skips, so it shows up as a total that
    // is too low.
    if (!row || row->transform().children().empty()) return nullptr;
    return &row->transform().children().front()->gameObject();
}

TEST_F(TreatmentIconsTest, EachTreatmentsTagAndRowShowsItsIcon) {
    const auto* panel =
        FindObjectByPath(scene, "Interface/Job Panel")->GetComponent<JobRequestPanel>();
    ASSERT_NE(panel, nullptr);
    // Six tags are offered but four suffice, so the panel may leave two unwired, whichever they
    // are.
    ExpectTreatmentIcons({{Upgrades::Repair, panel->imgRepair.get()},
                          {Upgrades::Paint, panel->imgPaint.get()},
                          {Upgrades::Wheels, panel->imgWheels.get()},
                          {Upgrades::Spoiler, panel->imgSpoiler.get()},
                          {Upgrades::BumperFront, panel->imgBumperFront.get()},
                          {Upgrades::BumperBack, panel->imgBumperBack.get()}},
                         4, "job panel");

    // Goes from the row's name to its title object. A missing object or component gives null
    // instead of stopping the test.
    const auto row = [&](const char* name) {
        const engine::GameObject* found =
            FindObjectByPath(scene, std::string("Interface/Fix Status Panel/") + name);
        return RowTitle(found ? found->GetComponent<UIFixStatus>() : nullptr);
    };
    // Four rows and a minimum of four, so here each one has to exist.
    ExpectTreatmentIcons({{Upgrades::Repair, row("Repair Status")},
                          {Upgrades::Paint, row("Paint Status")},
                          {Upgrades::Wheels, row("Wheels Status")},
                          {Upgrades::Spoiler, row("Spoiler Status")}},
                         4, "fix-status panel");

    // The tags value is the least number of wired tags, as each deal asks for its own set of
    // treatments.
    struct Deal {
        const char* path;
        std::size_t tags;
    };
    for (const Deal& deal : {Deal{"scenes/templates/deal_sedan.json", 3},
                             Deal{"scenes/templates/deal_coupe.json", 4}}) {
        // The owner is read from the loaded template itself, without placing a deal in the scene,
        // and is searched for below the template's root as well.
        const auto* owner = loader.LoadTemplate(deal.path).GetComponentInChildren<CarOwner>();
        ASSERT_NE(owner, nullptr) << deal.path;
        ExpectTreatmentIcons({{Upgrades::Repair, owner->imgRepair.get()},
                              {Upgrades::Paint, owner->imgPaint.get()},
                              {Upgrades::Wheels, owner->imgWheels.get()},
                              {Upgrades::Spoiler, owner->imgSpoiler.get()},
                              {Upgrades::BumperFront, owner->imgBumperFront.get()},
                              {Upgrades::BumperBack, owner->imgBumperBack.get()}},
                             deal.tags, deal.path);
    }

    struct Counter {
        const char* path;
        const char* icon;
    };
    // These labels stand for no treatment, so each is paired with its icon by name; two of them
    // share the coin.
    for (const Counter& counter : {Counter{"Interface/Money Label", "icon_coin"},
                                   Counter{"Interface/Lots Caption", "icon_lot"},
                                   Counter{"Interface/Job Panel/Panel View/Price", "icon_coin"}}) {
        const auto* label = FindObjectByPath(scene, counter.path)->GetComponent<engine::UiLabel>();
        ASSERT_NE(label, nullptr) << counter.path;
        EXPECT_EQ(label->icon, Icon(counter.icon)) << counter.path;
    }
}

}  // namespace
}  // namespace garage
