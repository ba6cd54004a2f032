// A garage bay's level and stage marker on a small scene file: upgrades stop at level 3 and
// show the props of each level reached, also when the scene gives fewer props than levels.

#include "game/garage/garage_room.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/fx/feedback_player.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/offscreen_indicator.h"
#include "game/game_types.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Bay", "components": {"GarageRoom": {
     "parentLevelProps": ["props2", "props3"], "targetStage": "stage",
     "feedbackShowStageIndication": "showStage"}}},
  {"id": "props2", "name": "Props 2", "active": false},
  {"id": "props3", "name": "Props 3", "active": false},
  {"id": "stage", "name": "Stage", "components": {"OffscreenIndicator": {"enabled": false}}},
  {"id": "showStage", "name": "Show Stage", "components": {"FeedbackPlayer": {}}},
  {"name": "Short Bay", "components": {"GarageRoom": {"parentLevelProps": ["only"]}}},
  {"id": "only", "name": "Only Props", "active": false},
  {"name": "Bare Bay", "components": {"GarageRoom": {}}}
]})";

class GarageRoomTest : public engine::testing::SceneFixture {
protected:
    void SetUp() override {
        RegisterGameTypes();
        files.Write("scenes/bay.json", kScene);
        engine::SceneLoader(scene, root).LoadScene("scenes/bay.json");
    }

    engine::GameObject& Object(const char* path) {
        engine::GameObject* found = engine::FindObjectByPath(scene, path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    GarageRoom& Bay(const char* path) { return *Object(path).GetComponent<GarageRoom>(); }
    bool Shown(const char* path) { return Object(path).activeSelf(); }

    engine::testing::DataFolder files{"garage_room"};
    const std::filesystem::path& root = files.root();
};

TEST_F(GarageRoomTest, UpgradesStopAtLevel3AndShowEachLevelsProps) {
    struct Case {
        int upgrades;
        int level;
        bool props2;
        bool props3;
    };
    for (const Case c : {Case{0, 1, false, false}, Case{1, 2, true, false}, Case{2, 3, true, true},
                         Case{5, 3, true, true}}) {
        SCOPED_TRACE(c.upgrades);
        Object("Props 2").SetActive(false);
        Object("Props 3").SetActive(false);
        GarageRoom& bay = Bay("Bay");
        bay.SetLevel(1);
        for (int i = 0; i < c.upgrades; ++i) bay.Upgrade();
        EXPECT_EQ(bay.Level(), c.level);
        EXPECT_EQ(Shown("Props 2"), c.props2);
        EXPECT_EQ(Shown("Props 3"), c.props3);
    }
}

TEST_F(GarageRoomTest, UpgradesPastTheGivenPropsShowWhatThereIs) {
    GarageRoom& shortBay = Bay("Short Bay");
    GarageRoom& bareBay = Bay("Bare Bay");
    for (int i = 0; i < 3; ++i) {
        shortBay.Upgrade();
        bareBay.Upgrade();
    }
    EXPECT_EQ(shortBay.Level(), 3);
    EXPECT_TRUE(Shown("Only Props"));
    EXPECT_EQ(bareBay.Level(), 3);
}

TEST_F(GarageRoomTest, StageIndicationEnablesTheMarkerAndPlaysItsEffect) {
    Bay("Bay").ShowStageIndication();
    EXPECT_TRUE(Object("Stage").GetComponent<engine::OffscreenIndicator>()->enabled());
    EXPECT_EQ(Object("Show Stage").GetComponent<engine::FeedbackPlayer>()->timesPlayed(), 1);

    Bay("Bare Bay").ShowStageIndication();  // no marker, no effect: nothing to do
    EXPECT_EQ(Object("Show Stage").GetComponent<engine::FeedbackPlayer>()->timesPlayed(), 1);
}

}  // namespace
}  // namespace garage
