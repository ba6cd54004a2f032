#include "game/autoplay/autoplay_bot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_library.h"
#include "engine/input/input.h"
#include "engine/input/move_input.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_screen.h"
#include "game/game_types.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

// A scene without a garage manager (a test level, or the manager destroyed mid-run): the bot
// lets go of every input it may hold and waits, frame after frame.
TEST(AutoplayBot, WithoutAGarageItLetsGoAndWaits) {
    engine::Scene scene;
    scene.CreateObject("Floor");
    engine::MoveInput::Of(scene).SetAxis({0.5f, 0.5f});
    engine::Input::Of(scene).Press(engine::Key::LeftShift);
    AutoplayBot bot(scene);
    for (std::uint64_t frame = 0; frame < 3; ++frame) {
        bot.Step(frame);
        scene.Tick(1.0f / 60.0f);
    }
    EXPECT_EQ(bot.Doing(), "nothing to play");
    EXPECT_EQ(bot.DealsDone(), 0);
    EXPECT_TRUE(bot.AllPaid());
    EXPECT_EQ(engine::MoveInput::Of(scene).axis(), glm::vec2(0.0f));
    EXPECT_FALSE(engine::Input::Of(scene).GetKey(engine::Key::LeftShift));
}

class AutoplayYardTest : public engine::testing::SceneFixture {
protected:
    // Every object, the deals' cars and owners as they come too, loses its name: the bot must
    // find what it needs by the part it plays.
    void RenameEverything() {
        std::vector<engine::Transform*> stack;
        for (engine::GameObject* root : scene.roots()) stack.push_back(&root->transform());
        while (!stack.empty()) {
            engine::Transform* t = stack.back();
            stack.pop_back();
            t->gameObject().SetName("thing");
            for (engine::Transform* child : t->children()) stack.push_back(child);
        }
    }

    engine::AssetLibrary assets{GARAGE_SOURCE_DIR};
    engine::SceneLoader loader{scene, GARAGE_SOURCE_DIR, &assets};
};

TEST_F(AutoplayYardTest, PlaysAFirstDealInAYardWhoseObjectsHaveNoNames) {
    RegisterGameTypes();
    loader.LoadScene("scenes/yard.json");
    engine::UiScreen::Of(scene).size = {640.0f, 360.0f};  // taps need the buttons laid out
    AutoplayBot bot(scene);
    // The game's own bot run is paid for its first deal by frame 1700.
    for (std::uint64_t frame = 0; frame < 2400 && !(bot.DealsDone() >= 1 && bot.AllPaid());
         ++frame) {
        RenameEverything();
        bot.Step(frame);
        StepFrames(1);
    }
    EXPECT_EQ(bot.DealsDone(), 1) << "the bot was last " << bot.Doing();
    EXPECT_TRUE(bot.AllPaid());
}

}  // namespace
}  // namespace garage
