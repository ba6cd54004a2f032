// The spray on a small scene: which effect each colour plays and what stops them, the pumps the
// effects switch (one painter per colour, as the yard binds them), one paint hit per physics
// step following the nozzle, and the aim that keeps the nozzle on the bay's car.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <glm/geometric.hpp>
#include <limits>
#include <string>

#include "engine/fx/particle_system.h"
#include "engine/paint/paintable_texture.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/transform.h"
#include "game/business/waiting_car.h"
#include "game/game_types.h"
#include "game/garage/garage_room.h"
#include "game/garage/paint_pump.h"
#include "game/garage/spray_aim.h"
#include "game/garage/spray_paint_colors.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

// One spray colour as the yard has it: its effect, whose play and stop switch its pump, and the
// pump's painter in that colour.
std::string Colour(const char* name, const char* rgba) {
    // The same string is both object id and name: the event targets and the pump's MyDecal point
    // back at this object by id, and the tests look it up by name.
    const std::string id = name;
    // All three colours name the one nozzle as pointPaint, so moving that object moves where each
    // of them paints.
    return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "components": {
     "ParticleSystem": {"looping": true,
       "OnPlay": [{"target": ")" +
           id + R"(", "component": "PaintPump", "operation": "SetEnabled",
                   "arguments": [true]}],
       "OnStop": [{"target": ")" +
           id + R"(", "component": "PaintPump", "operation": "SetEnabled",
                   "arguments": [false]}]},
     "DecalPainter": {"color": )" +
           rgba + R"(, "size": 0.1, "maxDistance": 5},
     "PaintPump": {"MyDecal": ")" +
           id + R"(", "pointPaint": "nozzle", "toPreview": false}}})";
}

// The nozzle stands at z = 3 and the panel's box is 1 deep around the origin, so its near face at
// z = 0.5 is 2.5 away, within the painters' maxDistance of 5. Car and Aimed serve the aim test
// alone; the car is wired to nothing here and has to be entered into the bay by the test.
std::string SprayScene() {
    return R"({"objects": [
  {"id": "spray", "name": "Spray", "components": {"SprayPaintColors": {
     "paintRed": "Red", "paintYellow": "Yellow", "paintBlue": "Blue"}}},
  {"id": "nozzle", "name": "Nozzle", "transform": {"position": [0, 0, 3]}},
  )" + Colour("Red", "[0.9, 0.1, 0.1, 1]") +
           "," + Colour("Yellow", "[0.95, 0.85, 0.1, 1]") + "," +
           Colour("Blue", "[0.1, 0.2, 0.9, 1]") + R"(,
  {"name": "Panel", "components": {
     "MeshFilter": {"sharedMesh": {"primitive": "box", "size": [2, 2, 1]}},
     "BoxCollider": {"size": [2, 2, 1]},
     "PaintableTexture": {"size": 64}}},
  {"id": "bay", "name": "Bay", "components": {"GarageRoom": {}}},
  {"id": "car", "name": "Car", "transform": {"position": [4, 0, -2]},
   "components": {"WaitingCar": {}}},
  {"id": "aimed", "name": "Aimed", "transform": {"position": [0, 1, 0]},
   "components": {"SprayAim": {"bay": "bay", "aimHeight": 0.5, "sweepHeight": 0}}}
]})";
}

class SprayTest : public engine::testing::SceneFixture {
protected:
    // The order matters: the game's component types must be registered and the scene file written
    // before the loader reads it, and the paint surface is asked about only after a frame has run.
    // A fatal failure here keeps the test body from running.
    void SetUp() override {
        RegisterGameTypes();
        files.Write("scenes/spray.json", SprayScene());
        engine::SceneLoader(scene, root).LoadScene("scenes/spray.json");
        StepFrames(1);
        ASSERT_TRUE(paint().Ready()) << paint().error();
    }

    SprayPaintColors& spray() { return *Object("Spray").GetComponent<SprayPaintColors>(); }
    PaintPump& pump(const char* colour) { return *Object(colour).GetComponent<PaintPump>(); }
    engine::PaintableTexture& paint() {
        return *Object("Panel").GetComponent<engine::PaintableTexture>();
    }
    bool Emitting(const char* colour) {
        return Object(colour).GetComponent<engine::ParticleSystem>()->isEmitting();
    }
    // Surface texels painted so far, in object space.
    std::vector<glm::vec3> Painted() {
        // The panel sits unrotated at the origin, so these object-space positions can be compared
        // directly with the nozzle's world x and y.
        std::vector<glm::vec3> out;
        const engine::TexelSurfaceMap& map = *paint().surface();
        // Map positions and paint texels share one index; an alpha above zero counts as painted,
        // whatever the colour.
        for (int i = 0; i < map.count(); ++i)
            if (paint().TexelOf(i).a > 0) out.push_back(map.position(i));
        return out;
    }

    // Declared before root, which refers into it: members are initialised in declaration order.
    engine::testing::DataFolder files{"spray"};
    const std::filesystem::path& root = files.root();
};

TEST_F(SprayTest, StartPaintPlaysTheChosenColoursEffectAndEndPaintStopsThemAll) {
    // The scene wires no effect to these values, so starting with them must leave every spray off.
    // They go first, while nothing is emitting yet.
    for (PaintColor none : {PaintColor::None, PaintColor::Green, PaintColor::Black}) {
        spray().SetPaintColor(none);
        spray().StartPaint();
        for (const char* colour : {"Red", "Yellow", "Blue"}) EXPECT_FALSE(Emitting(colour));
    }
    spray().SetPaintColor(PaintColor::Red);
    spray().StartPaint();
    // No frame is stepped between StartPaint and these checks, so both the effect and the pump it
    // switches must react within the call.
    EXPECT_TRUE(Emitting("Red"));
    EXPECT_TRUE(pump("Red").IsPumpEnabled()) << "the effect's play switched its pump on";
    // Another colour without EndPaint between: the red spray keeps going beside the blue one.
    spray().SetPaintColor(PaintColor::Blue);
    spray().StartPaint();
    EXPECT_TRUE(Emitting("Red"));
    EXPECT_TRUE(Emitting("Blue"));
    EXPECT_FALSE(Emitting("Yellow"));
    EXPECT_FALSE(pump("Yellow").IsPumpEnabled());

    // Blue is the selected colour but red is running too, so this shows that EndPaint stops more
    // than the current selection.
    spray().EndPaint();
    spray().EndPaint();  // stopping what is stopped is harmless
    for (const char* colour : {"Red", "Yellow", "Blue"}) {
        EXPECT_FALSE(Emitting(colour)) << colour;
        EXPECT_FALSE(pump(colour).IsPumpEnabled()) << colour;
    }
    EXPECT_EQ(spray().SelectedColor(), PaintColor::Blue) << "the colour is kept";
}

// Works the pump directly rather than through a spray effect, so hits are tied to the pump's own
// switch and to physics steps.
TEST_F(SprayTest, ASwitchedOnPumpPaintsOneHitPerPhysicsStepWhereTheNozzleIsAndNoneWhenOff) {
    // Several steps with the pump off come first, to show that the later hits come from switching
    // it on.
    StepPhysics(5);
    EXPECT_EQ(pump("Red").Hits(), 0);
    EXPECT_TRUE(Painted().empty());

    pump("Red").SetPumpEnabled(true);
    StepPhysics(1);
    EXPECT_EQ(pump("Red").Hits(), 1);
    const std::vector<glm::vec3> first = Painted();
    ASSERT_FALSE(first.empty());
    // Depth is left out, as only the distance across the panel's face matters. The limit is the
    // painter's size of 0.1 with 0.01 of slack.
    for (const glm::vec3& p : first) EXPECT_LT(glm::length(glm::vec2(p.x, p.y)), 0.11f);

    // The nozzle moves: the next hit lands where it now points, the earlier paint stays.
    Object("Nozzle").transform().SetPosition({0.6f, -0.3f, 3.0f});
    StepPhysics(1);
    EXPECT_EQ(pump("Red").Hits(), 2);
    int there = 0;
    for (const glm::vec3& p : Painted())
        if (glm::length(glm::vec2(p.x - 0.6f, p.y + 0.3f)) < 0.11f) ++there;
    EXPECT_GT(there, 0);
    // The two spots are about 0.67 apart, far more than twice 0.11, so they share no texels and
    // the totals must add up exactly. A lost texel of the first spot, or a stray one elsewhere,
    // would break the sum.
    EXPECT_EQ(Painted().size(), first.size() + static_cast<std::size_t>(there));

    pump("Red").SetPumpEnabled(false);
    // Aims at a bare part of the panel, where a stray hit would change the counts; over existing
    // paint it might go unnoticed.
    Object("Nozzle").transform().SetPosition({-0.6f, 0.3f, 3.0f});
    const auto before = paint().counts();
    StepPhysics(5);
    EXPECT_EQ(pump("Red").Hits(), 2);
    EXPECT_EQ(paint().counts(), before);
}

TEST_F(SprayTest, ThePaintThatLandsIsThePaintersOwnColourAndCountsOnItsChannel) {
    pump("Yellow").SetPumpEnabled(true);
    StepPhysics(1);
    // Switched off before the nozzle moves, or yellow would also land on the spot meant for blue.
    pump("Yellow").SetPumpEnabled(false);
    const auto yellow = paint().counts();
    EXPECT_GT(yellow.Count(engine::PaintChannel::R), 0);
    // Yellow has a blue part of 0.1, yet that small share must not register on the B channel.
    EXPECT_EQ(yellow.Count(engine::PaintChannel::B), 0);

    // About 0.85 from the yellow spot, so blue covers none of it and the R count can be compared
    // for equality below.
    Object("Nozzle").transform().SetPosition({0.6f, 0.6f, 3.0f});
    pump("Blue").SetPumpEnabled(true);
    StepPhysics(1);
    const auto both = paint().counts();
    EXPECT_EQ(both.Count(engine::PaintChannel::R), yellow.Count(engine::PaintChannel::R));
    EXPECT_GT(both.Count(engine::PaintChannel::B), 0);
}

TEST_F(SprayTest, TheAimTurnsTheNozzleToTheBaysCarAndHoldsWithoutOne) {
    engine::Transform& aimed = Object("Aimed").transform();
    const glm::vec3 forward = aimed.forward();
    // The bay is still empty, so the aim has no target and must leave the rotation as the scene
    // set it.
    StepPhysics(2);  // no car in the bay
    EXPECT_LT(glm::length(aimed.forward() - forward), 1e-5f);

    auto& bay = *Object("Bay").GetComponent<GarageRoom>();
    // From here the bay has a car at (4, 0, -2), which the aim picks up on the next physics step.
    bay.EnterNewCar(nullptr, Object("Car").GetComponent<WaitingCar>(), &Object("Car"));
    auto& aim = *Object("Aimed").GetComponent<SprayAim>();
    for (float hostile : {std::numeric_limits<float>::quiet_NaN(), -3.0f, 0.0f}) {
        aim.sweepRate = hostile;  // no sweep, never a NaN turn
        // So large that even a slight sweep would push the direction far outside the tolerance.
        aim.sweepHeight = 100.0f;
        StepPhysics(1);
        // The aim height of 0.5 lifts the target to (4, 0.5, -2). Seen from (0, 1, 0) that is (4,
        // -0.5, -2), of length 4.5, or about (0.889, -0.111, -0.444). One step must reach it
        // fully, as the tolerance leaves no room for a gradual turn.
        const glm::vec3 wanted = glm::normalize(glm::vec3(4, 0.5f, -2) - glm::vec3(0, 1, 0));
        EXPECT_LT(glm::length(aimed.forward() - wanted), 1e-4f) << hostile;
    }
    // The sweep rate is still 0 from the loop's last pass, so the height of 100 has no effect here
    // either.
    aim.aimHeight = std::numeric_limits<float>::infinity();  // taken as the car's origin
    StepPhysics(1);
    // With no lift the offset is (4, -1, -2), steeper than before, so keeping the previous
    // direction would fail the check.
    const glm::vec3 level = glm::normalize(glm::vec3(4, 0, -2) - glm::vec3(0, 1, 0));
    EXPECT_LT(glm::length(aimed.forward() - level), 1e-4f);
}

}  // namespace
}  // namespace garage
