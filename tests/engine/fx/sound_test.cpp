// Sounds: a scene naming a missing or broken WAV does not load and says which file; with no
// audio device a sound asked for is silence and one line on stderr, not an error; with the
// dummy device it plays.
#include "engine/fx/sound.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/asset_library.h"
#include "engine/core/load_error.h"
#include "engine/fx/audio_device.h"
#include "engine/fx/feedback_player.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_loader.h"
#include "tests/support/data_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A mono 16-bit WAV of `samples` silent samples at 22050 Hz.
std::string Wav(std::uint32_t samples) {
    // The header built here is 44 bytes, and a test further down patches it by offset: format
    // chunk size at 16, format tag at 20, channels at 22, rate at 24, block alignment at 32, the
    // "data" tag at 36, its size at 40, samples from 44.
    std::string out;
    // WAV numbers are little-endian; shifting writes the low byte first whatever the byte order of
    // the machine.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](std::uint16_t v) {
        out += char(v & 0xff);
        out += char(v >> 8);
    };
    out += "RIFF";
    // The size counts what follows this field: 36 more header bytes and two per sample, so 918 for
    // 441 samples.
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    // Bytes per second: 22050 frames of 2 bytes.
    u32(44100);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    out.append(samples * 2, '\0');
    return out;
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The result is dropped. The call is made so that the type is known before a scene file
        // names it as a string.
        TypeOf<FeedbackPlayer>();
        fs::create_directories(root / "assets/sounds");
        fs::create_directories(root / "scenes");
        // 441 samples at 22050 Hz are 0.02 s of sound and 882 bytes of data, the figures the
        // broken-body messages are checked against.
        Write("assets/sounds/ok.wav", Wav(441));
        Write("assets/sounds/text.wav", "this is not a sound");
    }
    // The device is shared by the whole process. Closing it after each test lets the next one open
    // it with the driver it chooses.
    void TearDown() override { audio::Close(); }
    void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(root / path, std::ios::binary) << bytes;
    }
    // Writes the same scene file anew at each call and returns its path relative to the root. The
    // sound's name goes into the JSON unescaped, so it must hold no quotes or backslashes.
    std::string SceneNaming(const std::string& sound) {
        const std::string path = "scenes/s.json";
        Write(path, R"({"objects": [{"name": "F", "components": {"FeedbackPlayer": {"effects": [
            {"kind": "Sound", "sound": ")" +
                        sound + R"("}]}}}]})");
        return path;
    }

    // Must stay declared before root, which is initialised from it.
    testing::DataFolder folder{"sound"};
    fs::path root = folder.root();
};

TEST_F(SoundTest, AMissingOrBrokenFileIsALoadErrorNamingIt) {
    struct Case {
        const char* sound;
        const char* file;
        const char* words;
    };
    // One file that is absent, one that is there but is no WAV, and one path that climbs out of
    // the asset root.
    const Case cases[] = {
        {"assets/sounds/missing.wav", "assets/sounds/missing.wav", ""},
        {"assets/sounds/text.wav", "assets/sounds/text.wav", "not a WAV file"},
        {"../outside.wav", "../outside.wav", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        Scene scene;
        AssetLibrary assets(root);
        SceneLoader loader(scene, root, &assets);
        try {
            loader.LoadScene(SceneNaming(c.sound));
            // Reached only if the load did not throw; without it, a load that wrongly succeeded
            // would pass unnoticed.
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
        }
        // Carries out pending destruction first, so the check sees only what the failed load would
        // really leave behind.
        scene.FlushDestroyed();
        EXPECT_TRUE(scene.roots().empty());  // nothing half-loaded
    }
}

TEST_F(SoundTest, ASceneNamingAGoodFileLoadsAndPlaysItOnTheDummyDevice) {
    // SDL reads this variable when its audio starts, so it must be set before the first sound is
    // played.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Scene scene;
    AssetLibrary assets(root);
    SceneLoader loader(scene, root, &assets);
    loader.LoadScene(SceneNaming("assets/sounds/ok.wav"));
    scene.FlushDestroyed();
    auto* player = scene.roots().at(0)->GetComponent<FeedbackPlayer>();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->effects.at(0).sound);
    EXPECT_EQ(player->effects[0].sound->path(), "assets/sounds/ok.wav");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(audio::Play(*player->effects[0].sound));
    EXPECT_TRUE(audio::IsOpen());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// SDL knows no driver by this name, so opening the device fails. Both requests return false, yet
// both are counted.
TEST_F(SoundTest, NoDeviceIsSilenceSaidOnce) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    AssetLibrary assets(root);
    auto sound = Sound::Load(assets, "assets/sounds/ok.wav");
    ::testing::internal::CaptureStderr();
    // The counter may already hold plays from earlier tests in this process, so only the
    // difference is checked.
    const int before = audio::playsRequested();
    EXPECT_FALSE(audio::Play(*sound));
    EXPECT_FALSE(audio::Play(*sound));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(audio::playsRequested(), before + 2);
    EXPECT_FALSE(audio::IsOpen());
    EXPECT_FALSE(audio::error().empty());
    EXPECT_NE(said.find("runs silent"), std::string::npos) << said;
    // The first and the last occurrence are at the same place, so there is exactly one.
    EXPECT_EQ(said.find("runs silent"), said.rfind("runs silent")) << said;  // once
    // The environment outlives the test, so a driver that works is put back for those that follow.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The second path spells the same file differently, so the library must recognise the file and not
// just the text. The first sound is still held when the second is asked for.
TEST_F(SoundTest, OneFileIsLoadedOnceWhileInUse) {
    AssetLibrary assets(root);
    auto a = Sound::Load(assets, "assets/sounds/ok.wav");
    auto b = Sound::Load(assets, "assets/sounds/./ok.wav");
    EXPECT_EQ(a, b);
}

// A WAV whose header is fine but whose body the mixer would refuse when it first plays is a load
// error naming the file, as a broken sound is: --check and the load find it, not the player.
TEST_F(SoundTest, ABrokenBodyBehindAGoodHeaderIsALoadErrorNamingIt) {
    // Overwrites bytes in place, so the file keeps its length and the later offsets stay valid.
    auto u32 = [](std::string& s, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s[at + i] = char((v >> (8 * i)) & 0xff);
    };
    auto u16 = [](std::string& s, std::size_t at, std::uint16_t v) {
        s[at] = char(v & 0xff);
        s[at + 1] = char(v >> 8);
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    std::vector<Case> cases;
    {
        std::string b = Wav(441);
        u32(b, 40, 1u << 30);  // the data chunk claims a gigabyte
        cases.push_back({"long_data", b, "the \"data\" chunk says 1073741824 bytes"});
    }
    {
        std::string b = Wav(441);
        // The header still promises 882 bytes, while 782 are left.
        b.resize(b.size() - 100);  // cut short
        cases.push_back({"cut", b, "the \"data\" chunk says 882 bytes, the file holds 782"});
    }
    {
        std::string b = Wav(441);
        u16(b, 32, 3);  // three bytes a frame of mono 16-bit samples
        cases.push_back(
            {"align", b, "block alignment (3 bytes) does not fit 1 channels of 16 bits"});
    }
    {
        std::string b = Wav(441);
        u16(b, 22, 0);
        cases.push_back({"no_channels", b, "it has 0 channels"});
    }
    {
        std::string b = Wav(441);
        u32(b, 24, 0);
        cases.push_back({"no_rate", b, "its sample rate is 0 Hz"});
    }
    {
        std::string b = Wav(441);
        // The claimed size and the file are both made one byte shorter, so they agree with each
        // other. What remains wrong is that 881 bytes are 440 frames and one byte over.
        u32(b, 40, 881);
        b.resize(b.size() - 1);
        cases.push_back({"half_frame", b, "not a whole number of 2-byte frames"});
    }
    {
        std::string b = Wav(441);
        u32(b, 16, 8);  // a format chunk too short to say the format
        cases.push_back({"short_fmt", b, "the format chunk is too short"});
    }
    {
        // The first 36 bytes end just before the "data" tag, so the format chunk is whole and
        // nothing follows it.
        std::string b = Wav(441).substr(0, 36);
        cases.push_back({"no_data", b, "no data chunk"});
    }
    {
        std::string b = Wav(441);
        // The renamed chunk keeps its size of 16, so a reader that steps over unknown chunks
        // arrives at the data without having seen a format.
        b.replace(12, 4, "junk");  // the format chunk is gone: the samples come first
        b.replace(36, 4, "data");
        cases.push_back({"no_fmt", b, "the data chunk comes before the format chunk"});
    }
    {
        std::string b = Wav(441);
        // Sizes and alignment still fit together, so the refusal has to come from trying to decode
        // it.
        u16(b, 20, 0x55);  // MP3 in a WAV: no decoder for it
        cases.push_back({"mp3", b, "it cannot be decoded"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("assets/sounds/") + c.name + ".wav";
        Write(path, c.bytes);
        Scene scene;
        AssetLibrary assets(root);
        SceneLoader loader(scene, root, &assets);
        try {
            loader.LoadScene(SceneNaming(path));
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            const std::string said = e.what();
            // Each case must fail with the file's path and this same wording ahead of its own
            // reason.
            EXPECT_NE(said.find(path + ": broken WAV file: "), std::string::npos) << said;
            EXPECT_NE(said.find(c.why), std::string::npos) << said;
        }
        scene.FlushDestroyed();
        EXPECT_TRUE(scene.roots().empty());
    }
}

// The game's own sounds pass the whole check.
TEST_F(SoundTest, TheGamesSoundsLoad) {
    // Reads from the source tree, not from the temporary folder of the other tests, so a damaged
    // sound among these five fails here. Loading alone is tried; nothing is played.
    AssetLibrary assets(GARAGE_SOURCE_DIR);
    for (const char* name : {"chime", "hit", "throw", "pop", "fanfare"}) {
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(Sound::Load(assets, std::string("assets/sounds/") + name + ".wav"));
    }
}

}  // namespace
}  // namespace engine
