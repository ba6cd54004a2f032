// Play scripts: steps land on their frame, through the same input and registry paths a player
// and a scene use; a bad script is refused when read, and a step that cannot be applied stops
// the run naming the step.

#include "engine/app/play_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>
#include <string>

#include "engine/core/load_error.h"
#include "engine/input/input.h"
#include "engine/input/move_input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_screen.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

// The target of the scripted steps. Scripts reach it through what Reflect registers; added and
// spaceSeen are not registered, so the tests read them directly.
class Counter : public Component {
public:
    int added = 0;
    float speed = 1.0f;
    int stage = 0;
    bool spaceSeen = false;
    void Add(int amount) { added += amount; }
    // GetKeyDown holds for a single frame, so the result is latched; the test can then look at it
    // after the run has ended.
    void Update() override { spaceSeen = spaceSeen || Input::Of(scene()).GetKeyDown(Key::Space); }
    // The strings here are the ones scripts write under "field" and "operation". ReadOnly on stage
    // is what makes a "set" step on it fail, while speed accepts one.
    static void Reflect(auto& r) {
        r.Field("speed", &Counter::speed);
        r.Field("stage", &Counter::stage).ReadOnly();
        r.Method("Add", &Counter::Add);
    }
};

class PlayScriptTest : public testing::SceneFixture {
protected:
    // Builds the object path "Yard/Lot" that the steps use.
    void SetUp() override {
        GameObject& yard = scene.CreateObject("Yard");
        counter = &scene.CreateObject("Lot", &yard).AddComponent<Counter>();
    }
    // Runs frames 0..last of `script` as the game does: the steps, then the frame.
    std::string Play(const Json& script, int frames) {
        // Returns the first error Apply reports, or an empty string when all frames were played. A
        // script refused by FromJson throws out of here instead.
        PlayScript play = PlayScript::FromJson(script, "play.json");
        for (int f = 0; f < frames; ++f) {
            // Applying before stepping lets frame f's Update see the input of frame f's steps. On
            // failure the frame itself is not run.
            if (!play.Apply(scene, static_cast<std::uint64_t>(f))) return play.error();
            StepFrames(1);
        }
        return "";
    }
    // The scene owns the component; this pointer is set in SetUp and is valid as long as the scene
    // keeps the object.
    Counter* counter = nullptr;
};

TEST_F(PlayScriptTest, StepsCallSetAndPressOnTheirFrame) {
    // The steps are listed for frames 2, 1 and 3, so the frame number decides when a step runs,
    // not its place in the list. Five frames are needed: the tap goes down in frame 3 and is let
    // go in frame 4.
    const std::string error = Play(Json::parse(R"({"steps": [
        {"frame": 2, "call": "Yard/Lot", "component": "Counter", "operation": "Add", "arguments": [5]},
        {"frame": 1, "set": "Yard/Lot", "component": "Counter", "field": "speed", "value": 3},
        {"frame": 3, "key": "Space"}]})"),
                                   5);
    EXPECT_EQ(error, "");
    EXPECT_EQ(counter->added, 5);
    EXPECT_EQ(counter->speed, 3.0f);
    EXPECT_TRUE(counter->spaceSeen);
    EXPECT_FALSE(Input::Of(scene).GetKey(Key::Space));  // a tap lets go the frame after
}

TEST_F(PlayScriptTest, AStepThatCannotBeAppliedStopsTheRunNamingIt) {
    // An expected error is built from the script's name, the step's JSON pointer and its frame,
    // followed, where one field is to blame, by a second pointer relative to the step.
    struct Case {
        const char* step;
        const char* error;
    };
    // The dump case fails because Play leaves writeDump unset, not because of the path.
    const Case cases[] = {
        {R"({"frame": 1, "call": "Yard/Nobody", "component": "Counter", "operation": "Add"})",
         "play.json: /steps/0 (frame 1): no object at \"Yard/Nobody\""},
        {R"({"frame": 1, "call": "Yard/Lot", "component": "Light", "operation": "Add"})",
         "play.json: /steps/0 (frame 1): \"Yard/Lot\" has no Light"},
        {R"({"frame": 1, "call": "Yard/Lot", "component": "Counter", "operation": "Sub"})",
         "play.json: /steps/0 (frame 1): /operation: Counter has no operation named \"Sub\""},
        {R"({"frame": 1, "call": "Yard/Lot", "component": "Counter", "operation": "Add"})",
         "play.json: /steps/0 (frame 1): /arguments: Counter.Add takes 1 argument(s), got 0"},
        {R"({"frame": 1, "call": "Yard/Lot", "component": "Counter", "operation": "Add", "arguments": ["x"]})",
         "play.json: /steps/0 (frame 1): /arguments/0: expected an integer"},
        {R"({"frame": 1, "set": "Yard/Lot", "component": "Counter", "field": "speeed", "value": 1})",
         "play.json: /steps/0 (frame 1): /field: Counter has no field named \"speeed\" that data "
         "can set"},
        {R"({"frame": 1, "set": "Yard/Lot", "component": "Counter", "field": "stage", "value": 1})",
         "play.json: /steps/0 (frame 1): /field: Counter.stage is read-only: the game sets it "
         "while playing"},
        {R"({"frame": 1, "dump": "x.json"})",
         "play.json: /steps/0 (frame 1): this run cannot write dumps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // The step is due in frame 1, so Play steps frame 0 and then returns the error from the
        // second Apply.
        EXPECT_EQ(Play(Json::parse(std::string(R"({"steps": [)") + c.step + "]}"), 3), c.error);
    }
    // The cases share one scene and one counter, so a refused step that had changed anything would
    // show up here.
    EXPECT_EQ(counter->added, 0);
    EXPECT_EQ(counter->stage, 0);
}

TEST_F(PlayScriptTest, AJoystickOrAxisIsHeldForItsFramesThenCentred) {
    PlayScript play = PlayScript::FromJson(Json::parse(R"({"steps": [
        {"frame": 1, "joystick": [0, 2], "frames": 2},
        {"frame": 2, "axis": [-0.5, 0], "frames": 3}]})"),
                                           "play.json");
    MoveInput& move = MoveInput::Of(scene);
    glm::vec2 joystick[6], axis[6];
    for (int f = 0; f < 6; ++f) {
        ASSERT_TRUE(play.Apply(scene, static_cast<std::uint64_t>(f))) << play.error();
        // Sampled after Apply and before the frame is stepped, so entry f is what frame f gets to
        // read.
        joystick[f] = move.joystick();
        axis[f] = move.axis();
        StepFrames(1);
    }
    // A start at frame 1 with 2 frames covers frames 1 and 2, and frame 3 is centred again. The
    // scripted length of 2 is cut to 1.
    const float held[6] = {0, 1, 1, 0, 0, 0};  // shortened to the unit circle
    // A start at frame 2 with 3 frames covers 2, 3 and 4. The value is already inside the unit
    // circle and stays -0.5. Both steps are active in frame 2 without disturbing each other.
    const float pushed[6] = {0, 0, -0.5f, -0.5f, -0.5f, 0};
    for (int f = 0; f < 6; ++f) {
        EXPECT_EQ(joystick[f], glm::vec2(0.0f, held[f])) << "frame " << f;
        EXPECT_EQ(axis[f], glm::vec2(pushed[f], 0.0f)) << "frame " << f;
    }
}

// A walk holds the stick toward the target in the walker's view (none here: forward is world
// -z, right is +x) until it stands within reach, and gives up when its frames run out.
TEST_F(PlayScriptTest, AWalkSteersTheStickTowardItsTargetUntilWithinReachOrOutOfFrames) {
    GameObject& walker = scene.CreateObject("Walker");
    GameObject& target = scene.CreateObject("Target");
    // Seen from the origin the ground offset is 3 to the right and 4 forward, a distance of 5,
    // which gives the stick (3/5, 4/5) = (0.6, 0.8) expected below.
    target.transform().SetPosition({3.0f, 5.0f, -4.0f});  // height does not count
    PlayScript play = PlayScript::FromJson(Json::parse(R"({"steps": [
        {"frame": 1, "walkTo": "Target", "walker": "Walker", "within": 1, "frames": 10}]})"),
                                           "play.json");
    MoveInput& move = MoveInput::Of(scene);
    // Apply is called here without stepping the scene: the steering is worked out inside Apply,
    // and the test moves the walker by hand.
    ASSERT_TRUE(play.Apply(scene, 0));
    EXPECT_EQ(move.axis(), glm::vec2(0.0f));
    ASSERT_TRUE(play.Apply(scene, 1)) << play.error();
    EXPECT_NEAR(move.axis().x, 0.6f, 1e-5f);
    EXPECT_NEAR(move.axis().y, 0.8f, 1e-5f);
    // The ground offset is now 0.5 on both axes, about 0.71 in all and under the reach of 1. If
    // the height of 5 counted, the walk would still be going on.
    walker.transform().SetPosition({2.5f, 0.0f, -3.5f});  // within a metre: the walk is done
    ASSERT_TRUE(play.Apply(scene, 2));
    EXPECT_EQ(move.axis(), glm::vec2(0.0f));

    // One that never gets there lets go of the stick when its frames are up.
    walker.transform().SetPosition({0.0f, 0.0f, 0.0f});
    // The walker stays at the origin, so the two frames, 0 and 1, run out before it arrives. This
    // step also leaves out "within", which is optional.
    PlayScript stuck = PlayScript::FromJson(Json::parse(R"({"steps": [
        {"frame": 0, "walkTo": "Target", "walker": "Walker", "frames": 2}]})"),
                                            "play.json");
    for (std::uint64_t f = 0; f < 2; ++f) {
        ASSERT_TRUE(stuck.Apply(scene, f));
        // The stick is pushed fully whatever the distance, so its length is 1; the bound leaves
        // room for rounding.
        EXPECT_GT(glm::length(move.axis()), 0.99f) << "frame " << f;
    }
    ASSERT_TRUE(stuck.Apply(scene, 2));
    EXPECT_EQ(move.axis(), glm::vec2(0.0f));

    // A walker that is gone stops the run naming the step.
    PlayScript lost = PlayScript::FromJson(Json::parse(R"({"steps": [
        {"frame": 0, "walkTo": "Target", "walker": "Nobody", "frames": 2}]})"),
                                           "play.json");
    EXPECT_FALSE(lost.Apply(scene, 0));
    EXPECT_NE(lost.error().find("/steps/0"), std::string::npos) << lost.error();
    EXPECT_NE(lost.error().find("Nobody"), std::string::npos) << lost.error();
}

// Touch steps take the window's route: a finger that lands in the joystick's corner drives it,
// one elsewhere (a place or an element's centre) is a touch of the interface.
TEST_F(PlayScriptTest, TouchesDriveTheJoystickOrTouchTheInterfaceByFinger) {
    // Set by hand because nothing is drawn in this test, and touch steps need a size to work with.
    UiScreen::Of(scene).size = {1000, 600};
    UiButton& button =
        scene.CreateObject("Button", &counter->gameObject()).AddComponent<UiButton>();
    // Keeps the button away from the lower left, where finger 1 lands, so that the tap on it
    // cannot be taken for the joystick.
    button.anchor = UiAnchor::TopRight;
    // Finger 1 stays down from frame 1 to frame 6, and finger 2 taps the button in between. The
    // step in frame 3 has no "action", which makes it a whole tap, press and release.
    PlayScript play = PlayScript::FromJson(Json::parse(R"({"steps": [
        {"frame": 1, "touch": [200, 450], "finger": 1, "action": "press"},
        {"frame": 2, "touch": [200, 400], "finger": 1, "action": "move"},
        {"frame": 3, "touch": "Yard/Lot/Button", "finger": 2},
        {"frame": 6, "touch": [200, 400], "finger": 1, "action": "release"}]})"),
                                           "play.json");
    MoveInput& move = MoveInput::Of(scene);
    glm::vec2 joystick[8];
    for (int f = 0; f < 8; ++f) {
        ASSERT_TRUE(play.Apply(scene, static_cast<std::uint64_t>(f))) << play.error();
        joystick[f] = move.joystick();
        StepFrames(1);
    }
    // Landing alone does not deflect the stick; the drag is measured from there. Moving from y 450
    // to 400 is upward on the screen and comes out as a positive y.
    EXPECT_EQ(joystick[1], glm::vec2(0.0f));
    EXPECT_GT(joystick[2].y, 0.5f) << "dragged up the screen: forward";
    EXPECT_EQ(joystick[5], joystick[2]) << "the tap of another finger leaves it alone";
    // The release takes effect in its own frame, not in the one after.
    EXPECT_EQ(joystick[6], glm::vec2(0.0f));
    EXPECT_EQ(button.clickCount(), 1);
    // Both fingers must be gone from the list: the tap has ended by itself and finger 1 was
    // released by its step.
    EXPECT_TRUE(Input::Of(scene).touches().empty());

    // Before anything is drawn there is no screen to touch; a path must be an element.
    UiScreen::Of(scene).size = {0, 0};
    // Play applies the step in frame 0 and returns its error; find keeps the check independent of
    // the rest of the message.
    EXPECT_NE(Play(Json::parse(R"({"steps": [{"frame": 0, "touch": [5, 5]}]})"), 1)
                  .find("/steps/0 (frame 0): a touch needs the screen's size"),
              std::string::npos);
    // With a size again, the failure can come only from the path: "Yard" exists but carries no
    // element.
    UiScreen::Of(scene).size = {1000, 600};
    EXPECT_NE(Play(Json::parse(R"({"steps": [{"frame": 0, "touch": "Yard"}]})"), 1)
                  .find("\"Yard\" has no interface element"),
              std::string::npos);
}

TEST_F(PlayScriptTest, ABadScriptIsRefusedWhenRead) {
    // The entries are well-formed JSON that breaks a rule of the script format, such as a missing
    // or negative frame, two kinds of step in one, an unknown field, a list of the wrong length,
    // or a held step without a positive frame count. They have to fail in FromJson, before any
    // frame is played.
    const char* scripts[] = {
        R"([])",
        R"({"steps": [{"key": "Space"}]})",
        R"({"steps": [{"frame": -1, "key": "Space"}]})",
        R"({"steps": [{"frame": 1, "key": "Spacebar"}]})",
        R"({"steps": [{"frame": 1, "key": "Space", "action": "hold"}]})",
        R"({"steps": [{"frame": 1, "key": "Space", "dump": "x.json"}]})",
        R"({"steps": [{"frame": 1, "mouse": [1]}]})",
        R"({"steps": [{"frame": 1, "button": "Thumb"}]})",
        R"({"steps": [{"frame": 1, "call": "Yard/Lot", "operation": "Add"}]})",
        R"({"steps": [{"frame": 1, "set": "Yard/Lot", "component": "Counter", "field": "speed"}]})",
        R"({"steps": [{"frame": 1, "key": "Space", "typo": 1}]})",
        R"({"steps": [], "extra": 1})",
        R"({"steps": [{"frame": 1, "joystick": [0, 1]}]})",
        R"({"steps": [{"frame": 1, "joystick": [0, 1], "frames": 0}]})",
        R"({"steps": [{"frame": 1, "axis": [1], "frames": 3}]})",
        R"({"steps": [{"frame": 1, "axis": [0, "up"], "frames": 3}]})",
        R"({"steps": [{"frame": 1, "touch": [1, 2, 3]}]})",
        R"({"steps": [{"frame": 1, "touch": ""}]})",
        R"({"steps": [{"frame": 1, "touch": [1, 2], "finger": -1}]})",
        R"({"steps": [{"frame": 1, "touch": [1, 2], "action": "swipe"}]})",
        R"({"steps": [{"frame": 1, "touch": [1, 2], "frames": 3}]})",
        R"({"steps": [{"frame": 1, "walkTo": "Yard/Lot", "frames": 3}]})",
        R"({"steps": [{"frame": 1, "walkTo": "Yard/Lot", "walker": "Yard", "frames": 0}]})",
        R"({"steps": [{"frame": 1, "walkTo": "Yard/Lot", "walker": "Yard", "frames": 3,
                       "within": 0}]})",
        R"({"steps": [{"frame": 1, "walkTo": "Yard/Lot", "walker": "Yard", "frames": 3,
                       "within": -1}]})",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        EXPECT_THROW(PlayScript::FromJson(Json::parse(script), "play.json"), LoadError);
    }
}

TEST_F(PlayScriptTest, AScriptFileThatIsNotJsonIsALoadErrorNamingIt) {
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / "overflow.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Load opens it. The number follows JSON's grammar but exceeds the largest double,
    // about 1.8e308, so the parser itself gives up.
    std::ofstream(file) << R"({"steps": [{"frame": 1e309, "key": "Space"}]})";
    try {
        PlayScript::Load(file);
        ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.file(), file.string());
        // rfind with position 0 tests for a prefix; the remainder of the parser's message is left
        // open.
        EXPECT_EQ(e.message().rfind("not valid JSON: number overflow", 0), 0u) << e.message();
    }
    std::filesystem::remove(file);
    EXPECT_THROW(PlayScript::Load(file), LoadError);  // and a missing one
}

// A script is outside input: its dumps land in the output folder only, and never on the game's
// data, however the path is written.
TEST_F(PlayScriptTest, ADumpLandsOnlyInTheOutputFolderAndNeverOnTheGameData) {
    namespace fs = std::filesystem;
    const fs::path out = fs::path(::testing::TempDir()) / "play_dumps";
    const fs::path away = fs::path(::testing::TempDir()) / "play_dumps_away";
    // Clears what an aborted run may have left behind; an existing link would make create_symlink
    // throw.
    fs::remove_all(out);
    fs::remove_all(away);
    fs::create_directories(out / "scenes/templates");
    fs::create_directories(out / "assets");
    fs::create_directories(out / "sub");
    fs::create_directories(away);
    // By its text "link/end.json" lies inside the output folder, but it resolves to a folder
    // beside it. Only a check on the resolved path catches that.
    fs::create_symlink(away, out / "link");
    struct Case {
        const char* path;
        const char* written;  // below out; empty: refused
        const char* why;
    };
    // A path may contain ".." as long as it ends inside: "sub/../sub/end.json" is accepted, while
    // "sub/../../end.json" climbs one level too far. "./sub/../assets/x.json" comes down to
    // assets/x.json, so the rule for game data has to look at the resolved path too.
    const Case cases[] = {
        {"end.json", "end.json", ""},
        {"sub/../sub/end.json", "sub/end.json", ""},
        {"/tmp/end.json", "", "absolute paths are not allowed; name files from the output folder"},
        {"../end.json", "", "path leads out of the output folder"},
        {"sub/../../end.json", "", "path leads out of the output folder"},
        {"link/end.json", "", "path leads out of the output folder"},
        {"scenes/templates/ball.json", "",
         "it is a data file of the game (below scenes/ or assets/), which a run never writes over"},
        {"./sub/../assets/x.json", "",
         "it is a data file of the game (below scenes/ or assets/), which a run never writes over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        PlayScript play = PlayScript::FromJson(
            Json{{"steps", Json::array({Json{{"frame", 0u}, {"dump", c.path}}})}}, "play.json");
        // Output folder and data root are the same on purpose: a path can then be inside the
        // output folder and still be refused as game data.
        play.outputFolder = out;
        play.dataRoot = out;
        fs::path written;
        // Records the path instead of writing a file, so a path that is still empty shows that a
        // refused dump did not reach the callback.
        play.writeDump = [&](const fs::path& file) { written = file; };
        const bool ok = play.Apply(scene, 0);
        // Tests the first character: an empty string starts with NUL, which marks a case that must
        // be refused.
        if (*c.written) {
            EXPECT_TRUE(ok) << play.error();
            // weakly_canonical accepts a file that does not exist yet and resolves links in the
            // folders above it, so the comparison holds even where the temporary folder is reached
            // through one.
            EXPECT_EQ(written, fs::weakly_canonical(out / c.written));
        } else {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(written.empty()) << written;
            EXPECT_EQ(play.error(), "play.json: /steps/0 (frame 0): cannot dump to \"" +
                                        std::string(c.path) + "\": " + c.why);
        }
    }
    // remove_all deletes the link itself and does not follow it, so the folder it points to needs
    // its own call.
    fs::remove_all(out);
    fs::remove_all(away);
}

// A run of N frames plays frames 0 to N-1; a step after that would be dropped without a word.
TEST_F(PlayScriptTest, AStepPastTheRunsLastFrameIsNamed) {
    struct Case {
        std::uint64_t frames;
        const char* error;  // empty: the script fits
    };
    // The steps below sit at frames 8, 1, 3 and 0. Nine frames are just enough, as the last one is
    // frame 8. With 3 frames, steps 0 and 2 are both too late, and the error names step 2: the
    // earliest frame past the end is reported, not the first such step in the list.
    const Case cases[] = {
        {9, ""},
        {100, ""},
        {8,
         "play.json: /steps/0: the step's frame 8 is past the run's last frame 7 (--frames 8): "
         "it would never be played"},
        {3,
         "play.json: /steps/2: the step's frame 3 is past the run's last frame 2 (--frames 3): "
         "it would never be played"},
        {1,
         "play.json: /steps/1: the step's frame 1 is past the run's last frame 0 (--frames 1): "
         "it would never be played"},
    };
    const PlayScript play = PlayScript::FromJson(Json::parse(R"({"steps": [
        {"frame": 8, "key": "Space"}, {"frame": 1, "key": "Space"},
        {"frame": 3, "key": "Space"}, {"frame": 0, "key": "Space"}]})"),
                                                 "play.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        try {
            play.ExpectWithin(c.frames);
            // Reached when ExpectWithin did not throw, which is right only for the cases without
            // an error text.
            EXPECT_STREQ(c.error, "");
        } catch (const LoadError& e) {
            EXPECT_EQ(e.what(), std::string(c.error));
        }
    }
}

// The script file is looked at before it is opened: a device or a FIFO would never end, and a
// script is small.
TEST_F(PlayScriptTest, AScriptFileThatIsNotARegularFileOfAScriptsSizeIsRefusedUnread) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "play_files";
    fs::remove_all(dir);
    fs::create_directories(dir / "folder.json");
    // A FIFO without a writer blocks whoever opens it for reading, so a Load that opened first
    // would hang the test here.
    ASSERT_EQ(mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    std::ofstream(dir / "huge.json").put('{');
    // Grows the one-byte file to one byte over the limit without writing out its contents.
    fs::resize_file(dir / "huge.json", PlayScript::kMaxFileBytes + 1);
    struct Case {
        fs::path file;
        std::string why;
    };
    // The sizes are spelled out in the expected text, 16777216 being 16 * 1024 * 1024, so a change
    // of kMaxFileBytes has to be carried over here.
    const Case cases[] = {
        {"/dev/zero", "not a regular file"},
        {dir / "folder.json", "not a regular file"},
        {dir / "fifo.json", "not a regular file"},
        {dir / "huge.json", "file is too large (16777217 bytes, at most 16777216)"},
        {dir / "missing.json", "file not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            PlayScript::Load(c.file);
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.file(), c.file.string());
            EXPECT_EQ(e.message(), c.why);
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
