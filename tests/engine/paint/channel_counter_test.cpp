// Channel counts on the real car body kept by the hits alone, the counter displays, and the
// refusals of a paint texture that cannot be made.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "engine/assets/asset_library.h"
#include "engine/core/load_error.h"
#include "engine/paint/channel_counter_fill.h"
#include "engine/paint/channel_counter_text.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_label.h"
#include "tests/engine/paint/paint_fixture.h"
#include "tests/support/data_folder.h"

namespace engine {
namespace {

// Drives paint hits through the fixture's painter and checks what comes out at the counting end. A
// hit changes texels of a PaintableTexture, the texture keeps its channel counts up to date, a
// ChannelCounter passes those on beside the total, and the fill and text displays turn several
// counters into one share. Each test builds its objects, steps physics before the first hit, and
// steps a frame before it reads a display. The text formatting is checked alone, with no scene.
class ChannelCounterTest : public testing::PaintFixture {};

// Counts kept hit by hit can drift from the texels when one colour replaces another, when a hit is
// refused for its priority, or when a preview is wrongly counted. The test mixes all of these over
// one car, then compares the running counts with Scan(), which works them out from the texels.
TEST_F(ChannelCounterTest, CountsAfterManyRandomHitsOnTheCarBodyEqualAFullRecount) {
    AssetLibrary assets(GARAGE_SOURCE_DIR);
    const auto body = assets.MeshAsset("assets/models/car.gltf#Body");
    // As the game has it: a convex hull as collider, paint on the body's paint sub-mesh.
    GameObject& car = AddPaintable(body, 256, /*convex=*/true);
    car.GetComponent<PaintableTexture>()->subMeshes = {0};
    car.transform().SetPositionAndRotation({1.0f, 0.3f, -2.0f},
                                           glm::angleAxis(0.7f, glm::vec3(0, 1, 0)));
    StepPhysics();
    const ChannelCounter& counter = *car.GetComponent<ChannelCounter>();
    PaintableTexture& paint = *car.GetComponent<PaintableTexture>();
    ASSERT_GT(counter.total(), 1000);

    const glm::vec4 colours[] = {{1, 0, 0, 1},    {1, 1, 0, 1}, {0, 0, 1, 1},
                                 {0, 1, 0, 0.6f}, {0, 0, 0, 1}, {1, 1, 1, 0.3f}};
    // The fixed seed repeats the same hits in each run of a build, so a failure can be replayed.
    // One more draw inside the loop shifts every later hit.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const glm::vec3 centre = car.transform().TransformPoint(body->bounds().center);
    int landed = 0;
    for (int k = 0; k < 400; ++k) {
        painter.color = colours[random() % std::size(colours)];
        painter.size = 0.05f + 0.5f * unit(random);
        painter.softness = unit(random);
        painter.shape = random() % 2 ? DecalShape::Round : DecalShape::Square;
        // From a point around the car towards a point near its middle.
        const float a = unit(random) * 6.2832f, h = unit(random) * 2.5f;
        // Rays start on a ring 4 units from the centre, 0 to 2.5 above it, and aim up to 1.5, 0.5
        // and 0.75 off the centre along the world's axes. The car is turned, so some of them can
        // pass it by.
        const glm::vec3 from = centre + glm::vec3(std::cos(a) * 4.0f, h, std::sin(a) * 4.0f);
        const glm::vec3 to = centre + (glm::vec3(unit(random), unit(random), unit(random)) - 0.5f) *
                                          glm::vec3(3.0f, 1.0f, 1.5f);
        // About one hit in eight is a preview. Priorities run from 0 to 3, so later hits are
        // sometimes refused, and pressure goes up to 1.2, past full.
        const DecalHit hit = painter.HandleHit(random() % 8 == 0, static_cast<int>(random() % 4),
                                               1.2f * unit(random), static_cast<int>(random()),
                                               from, testing::Facing(to - from));
        // Adds 1 only for a hit that altered a texel, so previews and refused hits do not help to
        // reach the 100 below.
        landed += hit.texelsChanged > 0;
    }
    EXPECT_GT(landed, 100);
    const ChannelCounts live = paint.counts();
    EXPECT_GT(live.Count(PaintChannel::A), 0);
    EXPECT_GT(live.Count(PaintChannel::R), 0);
    EXPECT_GT(live.Count(PaintChannel::B), 0);
    // The checks above for paint in A, R and B keep this from passing as one empty count equal to
    // another.
    EXPECT_EQ(live, paint.Scan());
    for (PaintChannel c : {PaintChannel::R, PaintChannel::G, PaintChannel::B, PaintChannel::A})
        EXPECT_EQ(counter.Count(c), live.Count(c));
}

TEST_F(ChannelCounterTest, FullCoverIsReachableAndTheTotalIsTheSurface) {
    GameObject& object = AddPaintable(testing::MakeSeamedSquare(), 32);
    StepPhysics();
    const ChannelCounter& counter = *object.GetComponent<ChannelCounter>();
    PaintableTexture& paint = *object.GetComponent<PaintableTexture>();
    // Off-surface texels (the gaps around the two uv islands) are not part of the total.
    EXPECT_GT(counter.total(), 0);
    EXPECT_LT(counter.total(), 32 * 32);
    painter.color = {0.0f, 0.0f, 1.0f, 1.0f};
    // Large enough to reach from the middle past the corners, so this one hit has to cover both uv
    // islands.
    painter.size = 2.0f;
    painter.HandleHit(false, 0, 1.0f, 0, {0, 1, 0}, testing::Facing({0, -1, 0}));
    EXPECT_EQ(counter.Count(PaintChannel::B), counter.total());
    EXPECT_EQ(counter.Count(PaintChannel::A), counter.total());
    EXPECT_EQ(counter.Count(PaintChannel::R), 0);
    // Clearing starts the count again; a counter pointing at the texture reads the same.
    GameObject& elsewhere = scene.CreateObject("Elsewhere");
    auto& pointing = elsewhere.AddComponent<ChannelCounter>();
    // This object has no texture of its own; the reference alone tells the counter which one to
    // read.
    pointing.paintable = Ref<PaintableTexture>(&paint);
    EXPECT_EQ(pointing.Count(PaintChannel::B), counter.total());
    paint.Clear();
    EXPECT_EQ(pointing.Count(PaintChannel::B), 0);
    EXPECT_EQ(pointing.total(), counter.total());
}

TEST_F(ChannelCounterTest, ATextureSizeThatCannotBeMadeIsRefusedWithAMessage) {
    // Zero, a negative, and the first value past the limit of 4096.
    for (int size : {0, -4, 4097}) {
        SCOPED_TRACE(size);
        GameObject& object = AddPaintable(testing::MakeSeamedSquare(), size);
        StepPhysics();
        PaintableTexture& paint = *object.GetComponent<PaintableTexture>();
        EXPECT_FALSE(paint.Ready());
        EXPECT_NE(paint.error().find("size " + std::to_string(size) + " refused"),
                  std::string::npos)
            << paint.error();
        EXPECT_EQ(object.GetComponent<ChannelCounter>()->total(), 0);
        EXPECT_FALSE(
            painter.HandleHit(false, 0, 1.0f, 0, {0, 1, 0}, testing::Facing({0, -1, 0})).hit);
        // Destroy takes effect with the next frame. Without that step, the refused square would
        // still lie in the same place as the next size's.
        scene.Destroy(&object);
        StepFrames(1);
    }
    // With no mesh beside it there is nothing to paint either.
    GameObject& bare = scene.CreateObject("Bare");
    auto& paint = bare.AddComponent<PaintableTexture>();
    EXPECT_FALSE(paint.Ready());
    EXPECT_NE(paint.error().find("no mesh"), std::string::npos) << paint.error();

    // Scene data is refused at load, with the field's place.
    testing::DataFolder folder("paint");
    folder.Write("scenes/paint.json", R"({"objects": [{"id": "car", "name": "Car", "components": {)"
                                      R"("PaintableTexture": {"size": 0}}}]})");
    AssetLibrary assets(folder.root());
    Scene loaded;
    SceneLoader loader(loaded, folder.root(), &assets);
    try {
        loader.LoadScene("scenes/paint.json");
        // Only a LoadError is accepted here; any other exception leaves the test body and fails
        // it.
        ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_NE(
            std::string(e.what()).find("PaintableTexture/size: expected a number from 1 to 4096"),
            std::string::npos)
            << e.what();
    }
}

TEST_F(ChannelCounterTest, DisplaysShowTheShareOfTheirCountersChannel) {
    GameObject& a = AddPaintable(testing::MakeSeamedSquare(), 32);
    GameObject& b = AddPaintable(testing::MakeSeamedSquare(), 32);
    b.transform().SetPosition({0, 0, 3});
    GameObject& ui = scene.CreateObject("Ui");
    auto& image = ui.AddComponent<UiImage>();
    auto& label = ui.AddComponent<UiLabel>();
    auto& fill = ui.AddComponent<ChannelCounterFill>();
    auto& text = ui.AddComponent<ChannelCounterText>();
    StepPhysics();
    const Ref<ChannelCounter> counterA(a.GetComponent<ChannelCounter>());
    const Ref<ChannelCounter> counterB(b.GetComponent<ChannelCounter>());
    // Both displays get the same two counters. The repeated one and the empty reference must be
    // dropped, or a would weigh twice in the share.
    for (ChannelCounterDisplay* display :
         {static_cast<ChannelCounterDisplay*>(&fill), static_cast<ChannelCounterDisplay*>(&text)}) {
        display->channel = PaintChannel::R;
        display->AddCounter(counterA);
        display->AddCounter(counterB);
        display->AddCounter(counterA);  // once only
        display->AddCounter(Ref<ChannelCounter>());
    }
    EXPECT_EQ(fill.counters.size(), 2u);
    StepFrames(1);
    EXPECT_EQ(image.fillAmount, 0.0f);
    EXPECT_EQ(label.text, "0%");

    // All of a in red, b untouched: half the red over both; the blue channel shows nothing.
    painter.size = 5.0f;
    // Square b, 3 units away, is within the size of 5, yet only the object the ray hits is
    // painted. With n texels on each square the share is (n + 0) / (n + n) = 0.5.
    painter.HandleHit(false, 0, 1.0f, 0, {0, 1, 0}, testing::Facing({0, -1, 0}));
    StepFrames(1);
    EXPECT_FLOAT_EQ(image.fillAmount, 0.5f);
    EXPECT_EQ(label.text, "50%");
    // A job done at part cover shows full there; values that name no share show the plain one.
    const std::pair<float, const char*> fulls[] = {{0.5f, "100%"},
                                                   {0.8f, "62%"},
                                                   {0.0f, "50%"},
                                                   {-1.0f, "50%"},
                                                   {std::numeric_limits<float>::quiet_NaN(), "50%"},
                                                   {2.0f, "50%"}};
    // The share is divided by fullAt: 0.5 / 0.5 gives 100%, and 0.5 / 0.8 = 0.625 is cut to 62%.
    // Zero, negative, NaN and values above 1 act as 1 does.
    for (const auto& [fullAt, shown] : fulls) {
        text.fullAt = fullAt;
        StepFrames(1);
        EXPECT_EQ(label.text, shown) << fullAt;
    }
    // Back to the plain share, or the 100% expected after b is removed would not prove that a is
    // full.
    text.fullAt = 1.0f;
    fill.channel = PaintChannel::B;
    StepFrames(1);
    EXPECT_EQ(image.fillAmount, 0.0f);

    // Taking b off leaves a alone; a destroyed counter counts for nothing; emptied, 0.
    text.RemoveCounter(counterB);
    StepFrames(1);
    EXPECT_EQ(label.text, "100%");
    fill.channel = PaintChannel::R;
    // The fill still lists both counters. With a's gone, only the unpainted b is left, so its red
    // share falls from 0.5 to 0.
    scene.Destroy(counterA.get());
    StepFrames(2);
    EXPECT_EQ(image.fillAmount, 0.0f);
    text.RemoveAllCounters();
    StepFrames(1);
    EXPECT_EQ(label.text, "0%");
}

// Rounding down keeps 100% for work that is really complete: 0.999 shows 99%. The float 0.29f lies
// slightly below 0.29, and cutting its exact product with 100 would give 28, so the expected 29%
// also demands tolerance for float error. Fractions are held to 0..1, NaN counts as 0, and 9
// decimals are cut to 3.
TEST(ChannelCounterTextTest, FormatsTheShareRoundedDown) {
    ChannelCounterText text;
    struct Case {
        float fraction;
        int decimals;
        const char* prefix;
        const char* expected;
    };
    const Case cases[] = {
        {0.0f, 0, "", "0%"},
        {0.29f, 0, "", "29%"},
        {0.999f, 0, "", "99%"},
        {1.0f, 0, "", "100%"},
        {0.12345f, 2, "Paint ", "Paint 12.34%"},
        {2.0f, 0, "", "100%"},
        {-1.0f, 0, "", "0%"},
        {std::numeric_limits<float>::quiet_NaN(), 1, "", "0.0%"},
        {0.5f, 9, "", "50.000%"},
    };
    for (const Case& c : cases) {
        text.decimals = c.decimals;
        text.prefix = c.prefix;
        EXPECT_EQ(text.Format(c.fraction), c.expected) << c.fraction;
    }
}

}  // namespace
}  // namespace engine
