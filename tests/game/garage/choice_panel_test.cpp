// The choice panel on a small scene: which options a list of colours or parts shows and with
// which picture, the lists it keeps, and which clicks hand something over (and hide the panel)
// and which do nothing.

#include "game/garage/choice_panel.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_library.h"
#include "engine/fx/feedback_player.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/ui_image.h"
#include "game/game_types.h"
#include "game/garage/garage_character.h"
#include "game/garage/garage_manager.h"
#include "tests/engine/render/png_bytes.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

// Each picture file has its own width, so an option's sprite tells which picture it shows.
constexpr std::array<std::string_view, 6> kPictures = {"keep", "red", "yellow", "blue", "a", "b"};

// The panel's images refer to the Picture objects, while showing or hiding is read from the Option
// objects above them. Each picture starts as keep.png, so a sprite that was never replaced can be
// told from one that was set. Only red, yellow and blue have a sprite here.
constexpr const char* kChoicePanelScene = R"({"objects": [
  {"name": "Manager", "components": {"GarageManager": {
     "mainCharacter": "worker", "CurrentFocusedGarage": "bay", "choicePanel": "panel"}}},
  {"id": "worker", "name": "Worker",
   "components": {"Character": {}, "GarageCharacter": {"sprayPaintColors": "spray"}},
   "children": [{"id": "spray", "name": "Spray", "components": {"SprayPaintColors": {}}}]},
  {"id": "bay", "name": "Bay", "components": {"GarageRoom": {}}},
  {"id": "panel", "name": "Panel", "components": {"ChoicePanel": {
     "images": ["pic0", "pic1", "pic2"],
     "spritesColorRed": "assets/textures/red.png",
     "spritesColorYellow": "assets/textures/yellow.png",
     "spritesColorBlue": "assets/textures/blue.png",
     "feedbackShowPanel": "show", "feedbackHidePanel": "hide"}},
   "children": [
     {"id": "show", "name": "Show", "components": {"FeedbackPlayer": {}}},
     {"id": "hide", "name": "Hide", "components": {"FeedbackPlayer": {}}},
     {"name": "Option 0", "children": [{"id": "pic0", "name": "Picture",
       "components": {"UiImage": {"sprite": "assets/textures/keep.png"}}}]},
     {"name": "Option 1", "children": [{"id": "pic1", "name": "Picture",
       "components": {"UiImage": {"sprite": "assets/textures/keep.png"}}}]},
     {"name": "Option 2", "children": [{"id": "pic2", "name": "Picture",
       "components": {"UiImage": {"sprite": "assets/textures/keep.png"}}}]}]},
  {"name": "Part A", "components": {"PartInfo": {"Id": "A", "Image": "assets/textures/a.png"}}},
  {"name": "Part B", "components": {"PartInfo": {"Id": "B", "Image": "assets/textures/b.png"}}}
]})";

// Watches the panel from outside in four ways: the options' active flags, the width of each
// sprite, how often the show and hide feedbacks have played, and the stored lists as a scene dump
// writes them.
class ChoicePanelTest : public engine::testing::SceneFixture {
protected:
    void SetUp() override {
        RegisterGameTypes();
        // The width is the index plus one, which keeps 0 free to mean no sprite: keep is 1 pixel
        // wide, red 2, yellow 3, blue 4, a 5 and b 6.
        for (std::size_t i = 0; i < kPictures.size(); ++i) {
            const auto png =
                engine::testing::PngBytes(static_cast<int>(i) + 1, 1, glm::u8vec4(255));
            // The size is passed explicitly because PNG data contains zero bytes, at which a plain
            // C string would end.
            files.Write("assets/textures/" + std::string(kPictures[i]) + ".png",
                        std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        }
        files.Write("scenes/panel.json", kChoicePanelScene);
        // The textures must be on disk by now, and the loader is given the asset library so that
        // the sprite paths in the scene can become images.
        engine::SceneLoader(scene, root, &assets).LoadScene("scenes/panel.json");
        StepFrames(1);
        ASSERT_NE(GarageManager::Instance(), nullptr);
        panel = GarageManager::Instance()->ChoicePanel();
        ASSERT_NE(panel, nullptr);
    }

    engine::Ref<PartInfo> Part(const char* name) { return Object(name).GetComponent<PartInfo>(); }
    // Returns the total since the scene was loaded, so tests that reuse one panel take the count
    // before an action and compare the difference.
    int Played(const char* name) {
        return Object(std::string("Panel/") + name)
            .GetComponent<engine::FeedbackPlayer>()
            ->timesPlayed();
    }
    std::array<bool, 3> Shown() {
        std::array<bool, 3> shown{};
        for (int i = 0; i < 3; ++i)
            shown[i] = Object("Panel/Option " + std::to_string(i)).activeSelf();
        return shown;
    }
    /// Which picture each option's image holds (by file name).
    std::array<std::string_view, 3> Pictures() {
        std::array<std::string_view, 3> names{};
        for (int i = 0; i < 3; ++i) {
            const engine::UiImage* image = Object("Panel/Option " + std::to_string(i) + "/Picture")
                                               .GetComponent<engine::UiImage>();
            // Undoes the numbering from SetUp: a width of 4 gives index 3, "blue". Only the widths
            // written there, 1 to 6, have a name to look up.
            const int width = image->sprite ? image->sprite->width() : 0;
            names[i] = width > 0 ? kPictures[static_cast<std::size_t>(width - 1)] : "none";
        }
        return names;
    }
    /// The panel's registered list `name` as a dump writes it, parts by their object's path.
    engine::Json List(const char* name) {
        // Goes through a dump to read the lists by field name. The matching field is copied out of
        // the constant dump, so its entries can be rewritten before it is returned.
        const engine::Json dump = engine::DumpScene(scene);
        for (const engine::Json& object : dump["objects"])
            if (object["path"] == "Panel")
                for (const engine::Json& component : object["components"])
                    if (component["type"] == "ChoicePanel") {
                        // A part is written as its object and component; its object names it.
                        engine::Json list = component["fields"][name];
                        // Colours are plain strings such as "Red" and pass through unchanged; only
                        // parts are objects and are cut down to their path.
                        for (engine::Json& entry : list)
                            if (entry.is_object()) entry = entry["object"];
                        return list;
                    }
        // ASSERT macros need a function returning void, so this records the failure and returns an
        // empty value, which lets the calling test carry on.
        ADD_FAILURE() << "no panel in the dump";
        return {};
    }

    // The next two members depend on this order: root refers into files, and assets is built from
    // root.
    engine::testing::DataFolder files{"choice_panel"};
    const std::filesystem::path& root = files.root();
    engine::AssetLibrary assets{root};
    ChoicePanel* panel = nullptr;
};

using enum PaintColor;

TEST_F(ChoicePanelTest, ColoursFillTheOptionsInOrderAndAlwaysShowThePanel) {
    struct Case {
        std::vector<PaintColor> colors;
        std::array<bool, 3> shown;
        std::array<std::string_view, 3> pictures;  // of the shown options
        // One-entry lists are written with Json::array, so that braces around a single value
        // cannot be taken for the value itself.
        engine::Json offered;
    };
    // The cases share one panel and build on each other. Black keeps yellow and Green keeps blue
    // in the fourth case because the second case left those pictures there and the empty list in
    // between did not touch them. A fourth colour is dropped, and None hides its option and is
    // left out of the stored list.
    const Case cases[] = {
        {{Red}, {true, false, false}, {"red"}, engine::Json::array({"Red"})},
        {{Red, Yellow, Blue, Green},
         {true, true, true},
         {"red", "yellow", "blue"},
         {"Red", "Yellow", "Blue"}},
        {{}, {false, false, false}, {}, engine::Json::array()},
        // Black and Green have no picture: the option keeps the one it had.
        {{Blue, Black, Green},
         {true, true, true},
         {"blue", "yellow", "blue"},
         {"Blue", "Black", "Green"}},
        {{None, Yellow}, {false, true, false}, {"", "yellow"}, engine::Json::array({"Yellow"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered.dump());
        const int shows = Played("Show");
        panel->ShowColorChoice(c.colors);
        EXPECT_EQ(Shown(), c.shown);
        const auto pictures = Pictures();
        // Hidden options are skipped because they may still hold a picture from an earlier case.
        for (int i = 0; i < 3; ++i)
            if (c.shown[i]) {
                EXPECT_EQ(pictures[i], c.pictures[i]) << "option " << i;
            }
        EXPECT_EQ(List("currentColors"), c.offered);
        // The show feedback plays once for every call, even for the empty list that shows no
        // option.
        EXPECT_EQ(Played("Show"), shows + 1);
    }
    // Checked once at the end: no refill along the way played the hide feedback.
    EXPECT_EQ(Played("Hide"), 0);
}

TEST_F(ChoicePanelTest, PartsShowTheirImagesAndHideTheMissingOptions) {
    struct Case {
        const char* first;
        const char* second;
        const char* third;
        std::array<bool, 3> shown;
        std::array<std::string_view, 3> pictures;
        engine::Json offered;
    };
    // Parts keep their position: a null in front leaves option 0 hidden and does not move "Part B"
    // up, although the stored list closes the gap. The same part may be offered twice.
    const Case cases[] = {
        {"Part A", nullptr, nullptr, {true, false, false}, {"a"}, engine::Json::array({"Part A"})},
        {"Part A",
         "Part B",
         "Part A",
         {true, true, true},
         {"a", "b", "a"},
         {"Part A", "Part B", "Part A"}},
        {nullptr,
         "Part B",
         nullptr,
         {false, true, false},
         {"", "b"},
         engine::Json::array({"Part B"})},
        {nullptr, nullptr, nullptr, {false, false, false}, {}, engine::Json::array()},
    };
    // A null name becomes an empty Ref, which is how a missing part is passed to the panel.
    auto part = [&](const char* name) { return name ? Part(name) : engine::Ref<PartInfo>{}; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered.dump());
        const int shows = Played("Show");
        panel->ShowPartsChoice(part(c.first), part(c.second), part(c.third));
        EXPECT_EQ(Shown(), c.shown);
        const auto pictures = Pictures();
        for (int i = 0; i < 3; ++i)
            if (c.shown[i]) {
                EXPECT_EQ(pictures[i], c.pictures[i]) << "option " << i;
            }
        EXPECT_EQ(List("currentParts"), c.offered);
        EXPECT_EQ(Played("Show"), shows + 1);
    }
}

TEST_F(ChoicePanelTest, FillingWithOneKindKeepsTheOtherList) {
    panel->ShowPartsChoice(Part("Part A"), Part("Part B"), {});
    panel->ShowColorChoice({Red, Blue});
    EXPECT_EQ(List("currentParts"), (engine::Json::array({"Part A", "Part B"})));
    // A new parts choice replaces the old parts list and does not add to it: "Part A" is gone
    // afterwards, while the colours from the call before remain.
    panel->ShowPartsChoice(Part("Part B"), {}, {});
    EXPECT_EQ(List("currentColors"), (engine::Json::array({"Red", "Blue"})));
    EXPECT_EQ(List("currentParts"), (engine::Json::array({"Part B"})));
}

// A click that hands something over hides the panel; one that does nothing plays nothing.
TEST_F(ChoicePanelTest, OnlyAClickOnAnOptionOnOfferHandsItOver) {
    // What is offered right before the click; PartsAfterColours makes both calls, colours first.
    enum class Offer { Nothing, Colours, Parts, PartsAfterColours };
    struct Case {
        const char* what;
        Offer offer;
        int index;
        bool handed;
    };
    // An index counts options, not entries of the stored list: with Red, None and Blue the list
    // has two entries, yet index 2 hands over Blue and index 1 nothing. Indices -1 and 3 lie just
    // outside the three options.
    const Case cases[] = {
        {"before anything is offered", Offer::Nothing, 0, false},  // first: a fresh panel
        {"the red option", Offer::Colours, 0, true},
        {"the blue option past a hidden one", Offer::Colours, 2, true},
        {"a hidden colour option", Offer::Colours, 1, false},
        {"below the options", Offer::Colours, -1, false},
        {"past the options", Offer::Colours, 3, false},
        {"a part option", Offer::Parts, 0, true},
        {"a missing part", Offer::Parts, 1, false},
        {"past the part options", Offer::Parts, 3, false},
        // The colours offered before the parts are stale: their option is a missing part now.
        {"a stale colour", Offer::PartsAfterColours, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The panel is shared by all cases, so the hide count is compared with its value before
        // this click.
        const int hides = Played("Hide");
        if (c.offer == Offer::Colours) panel->ShowColorChoice({Red, None, Blue});
        if (c.offer == Offer::PartsAfterColours) panel->ShowColorChoice({Red, Yellow, Blue});
        // For PartsAfterColours this runs after the colour call above, so option 1 goes from
        // Yellow to a missing part before it is clicked.
        if (c.offer == Offer::Parts || c.offer == Offer::PartsAfterColours)
            panel->ShowPartsChoice(Part("Part A"), {}, {});
        panel->OnChoiceClick(c.index);
        // The hide feedback stands in for the handover here: one more play if something was handed
        // over, none otherwise.
        EXPECT_EQ(Played("Hide"), hides + (c.handed ? 1 : 0));
    }
}

// Colours offered after a parts choice take the clicks: the part once in that option is no
// longer on offer.
TEST_F(ChoicePanelTest, ColoursOfferedAfterPartsAreWhatAClickPicks) {
    // Both outcomes show up on the worker: a picked colour in its spray, a picked part in its
    // hand.
    GarageCharacter& worker = *GarageManager::Instance()->mainCharacter;
    panel->ShowPartsChoice(Part("Part A"), {}, {});
    // Blue lands in option 0, the same one that held "Part A", so the click at index 0 could be
    // read either way.
    panel->ShowColorChoice({Blue});
    panel->OnChoiceClick(0);
    EXPECT_EQ(worker.sprayPaintColors->SelectedColor(), Blue);
    EXPECT_FALSE(worker.IsHoldingPart()) << "no part handed over from the old list";
}

TEST_F(ChoicePanelTest, AColourClickWithNoSprayToHoldItDoesNothing) {
    panel->ShowColorChoice({Red});
    // The spray is taken away after the offer, so the clicked option itself is valid and only the
    // receiver is missing.
    GarageManager::Instance()->mainCharacter->sprayPaintColors = {};
    panel->OnChoiceClick(0);
    EXPECT_EQ(Played("Hide"), 0);
}

TEST_F(ChoicePanelTest, APartDestroyedSinceItWasOfferedCannotBePicked) {
    panel->ShowPartsChoice(Part("Part A"), {}, {});
    scene.Destroy(&Object("Part A"));
    // No frame is stepped in this test, so the destruction is flushed by hand; the part is gone
    // before the click while the panel has not been refilled.
    scene.FlushDestroyed();
    panel->OnChoiceClick(0);
    EXPECT_EQ(Played("Hide"), 0);
}

TEST_F(ChoicePanelTest, HidingKeepsWhatWasOffered) {
    panel->ShowColorChoice({Yellow});
    // Hiding without a click plays the same feedback as a handover, but the colour list must still
    // be there afterwards.
    panel->HidePanel();
    EXPECT_EQ(Played("Hide"), 1);
    EXPECT_EQ(List("currentColors"), (engine::Json::array({"Yellow"})));
}

}  // namespace
}  // namespace garage
