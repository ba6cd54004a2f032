// Every feedback the yard and its deal cars carry (the payout, a dent's hits and pop, a finished
// car's fanfare and sparkle, a lot's confetti, ...) plays to its end on a machine with no audio
// device: its sounds are silent, every other effect still begins and ends.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/asset_library.h"
#include "engine/fx/audio_device.h"
#include "engine/fx/feedback_player.h"
#include "engine/fx/sound.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/transform.h"
#include "game/game_types.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

void CollectFeedback(engine::GameObject& object, std::vector<engine::FeedbackPlayer*>& out) {
    if (auto* player = object.GetComponent<engine::FeedbackPlayer>()) out.push_back(player);
    for (engine::Transform* child : object.transform().children())
        CollectFeedback(child->gameObject(), out);
}

class SilentFeedbackTest : public engine::testing::SceneFixture {
protected:
    void SetUp() override {
        if (const char* driver = std::getenv("SDL_AUDIODRIVER")) driver_ = driver;
        setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
        engine::audio::Close();
        RegisterGameTypes();
        loader.LoadScene("scenes/yard.json");
        for (const char* deal :
             {"scenes/templates/deal_sedan.json", "scenes/templates/deal_coupe.json"})
            scene.Instantiate(loader.LoadTemplate(deal));
    }
    void TearDown() override {
        engine::audio::Close();
        if (driver_)
            setenv("SDL_AUDIODRIVER", driver_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

    std::optional<std::string> driver_;
    engine::AssetLibrary assets{GARAGE_SOURCE_DIR};
    engine::SceneLoader loader{scene, GARAGE_SOURCE_DIR, &assets};
};

TEST_F(SilentFeedbackTest, EveryFeedbackRunsToItsEndWithoutAnAudioDevice) {
    std::vector<engine::FeedbackPlayer*> players;
    for (engine::GameObject* root : scene.roots())
        if (root->activeInHierarchy()) CollectFeedback(*root, players);
    ASSERT_FALSE(players.empty());

    std::set<std::string> sounds;
    for (engine::FeedbackPlayer* player : players) {
        for (const engine::FeedbackEffect& effect : player->effects)
            if (effect.kind == engine::FeedbackKind::Sound && effect.sound)
                sounds.insert(effect.sound->path());
        player->Play();
        player->Play();  // twice in one frame starts it over, once
    }
    for (int frame = 0; frame < 600; ++frame)  // 10 s: past the longest delay and shake
        for (engine::FeedbackPlayer* player : players) player->Advance(kFrame);

    for (engine::FeedbackPlayer* player : players) {
        SCOPED_TRACE(player->gameObject().name());
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_EQ(player->effectsBegun(), static_cast<int>(player->effects.size()));
        EXPECT_EQ(player->timesPlayed(), 2);
    }
    EXPECT_FALSE(engine::audio::IsOpen());
    for (const char* wanted : {"assets/sounds/pop.wav", "assets/sounds/fanfare.wav",
                               "assets/sounds/chime.wav", "assets/sounds/hit.wav"})
        EXPECT_TRUE(sounds.contains(wanted)) << wanted;
}

}  // namespace
}  // namespace garage
