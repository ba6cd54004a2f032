#include "game/autoplay/autoplay_bot.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/move_input.h"
#include "engine/scene/scene.h"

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

}  // namespace
}  // namespace garage
