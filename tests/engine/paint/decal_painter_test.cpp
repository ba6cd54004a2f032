// The decal painter on small meshes: where paint lands (by distance on the surface, across a uv
// seam, by shape), what misses, priority, pressure, preview and seed as its header states, and
// hostile settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <limits>
#include <vector>

#include "engine/assets/asset_library.h"
#include "engine/mesh/primitives.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "tests/engine/paint/paint_fixture.h"

namespace engine {
namespace {

// Fires single rays at small painted meshes and checks the result texel by texel. Hit() takes a
// start and a direction, then pressure, priority, seed and preview, and returns what was met and
// how many texels lie in the decal or changed. The surface map gives each surface texel's position
// on the mesh, so tests can work out for themselves which texels should be painted. Texels are
// addressed by surface index, and map.texel() turns that into a place in the image. Changes to
// colliders need a physics step before the next hit.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
const glm::vec3 kDown(0.0f, -1.0f, 0.0f);

class DecalPainterTest : public testing::PaintFixture {
protected:
    // Every test starts with a fresh square at the origin, flat in the plane y = 0 and facing up,
    // so a ray from y = 1 along kDown meets its front. A failed assertion here keeps the test body
    // from running with a null or unusable square.
    void SetUp() override {
        square = AddPaintable(testing::MakeSeamedSquare(), 64).GetComponent<PaintableTexture>();
        ASSERT_TRUE(square->Ready()) << square->error();
        StepPhysics();
        painter.color = {1.0f, 0.0f, 0.0f, 1.0f};
        painter.size = 0.2f;
    }

    /// The surface texel nearest the origin (the square's middle).
    int Middle() const {
        const TexelSurfaceMap& map = *square->surface();
        int best = 0;
        for (int i = 1; i < map.count(); ++i)
            if (glm::length(map.position(i)) < glm::length(map.position(best))) best = i;
        return best;
    }
    // A copy, so that it still holds the old image after the next Clear or hit.
    std::vector<Rgba8> Texels() const {
        const auto pixels = square->texture()->pixels();
        return {pixels.begin(), pixels.end()};
    }
    // Counts surface texels with any alpha at all, so faint paint counts in full and texels off
    // the surface are left out.
    int Painted() const {
        int n = 0;
        for (int i = 0; i < square->surface()->count(); ++i) n += square->TexelOf(i).a > 0;
        return n;
    }

    PaintableTexture* square = nullptr;
};

// Each case works out the expected reach from texel positions in space, not in uv. The halves lie
// apart in the texture, so paint that spread through uv space would stop at the seam or land in
// the wrong place.
TEST_F(DecalPainterTest, PaintCoversTheTexelsWithinItsSizeOnTheSurfaceAcrossTheSeam) {
    struct Case {
        DecalShape shape;
        glm::vec3 at;
    };
    const Case cases[] = {
        {DecalShape::Round, {0.0f, 0.0f, 0.0f}},  // on the seam
        {DecalShape::Round, {0.1f, 0.0f, 0.2f}},  // across it from the right half
        {DecalShape::Square, {-0.05f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        square->Clear();
        painter.shape = c.shape;
        const DecalHit hit = Hit(c.at + glm::vec3(0, 1, 0), kDown);
        ASSERT_TRUE(hit.hit);
        EXPECT_NEAR(glm::length(hit.point - c.at), 0.0f, 1e-3f);
        const TexelSurfaceMap& map = *square->surface();
        int left = 0, right = 0;
        for (int i = 0; i < map.count(); ++i) {
            const glm::vec3 d = map.position(i) - hit.point;
            // Round measures the straight distance, Square the larger of the two offsets in the
            // plane. At an offset of 0.15 in both x and z the distance is about 0.212, outside a
            // round decal of size 0.2, while the larger offset of 0.15 is inside a square one.
            const float reach = c.shape == DecalShape::Round
                                    ? glm::length(d)
                                    : std::max(std::abs(d.x), std::abs(d.z));
            const bool painted = square->TexelOf(i).a > 0;
            // The two halves lie in the two halves of the texture.
            if (painted) (map.texel(i) % map.size() < map.size() / 2 ? left : right)++;
            // Within 1e-3 of the rim, float rounding may decide either way.
            if (std::abs(reach - painter.size) < 1e-3f) continue;  // on the edge: either way
            EXPECT_EQ(painted, reach < painter.size)
                << "texel at " << map.position(i).x << ", " << map.position(i).z;
        }
        EXPECT_GT(left, 0);
        EXPECT_GT(right, 0);
        // The square was cleared before the hit, so every painted texel is also a changed one.
        EXPECT_EQ(hit.texelsChanged, left + right);
    }
}

TEST_F(DecalPainterTest, ARayThatReachesNoPaintableSurfacePaintsNothing) {
    // A box that the ray hits beside the square: a collider with no paint of its own.
    GameObject& plain = scene.CreateObject("Plain");
    plain.transform().SetPosition({3.0f, 0.0f, 0.0f});
    plain.AddComponent<BoxCollider>().size = {1.0f, 0.2f, 1.0f};
    // A collider far wider than its painted mesh: hit beside the mesh, no surface there.
    GameObject& wide = AddPaintable(testing::MakeSeamedSquare(), 32, /*convex=*/false);
    wide.transform().SetPosition({0.0f, 0.0f, 5.0f});
    // The box reaches 1.5 from its middle and the mesh only 0.5, so the ray at x = 1.2 meets the
    // collider with no surface beneath it.
    wide.AddComponent<BoxCollider>().size = {3.0f, 0.1f, 3.0f};
    StepPhysics();
    struct Case {
        const char* what;
        glm::vec3 from;
        glm::quat rotation;
    };
    // Each row must give a clean miss, whether the ray meets nothing, meets something that holds
    // no paint, or is no valid ray at all. The NaN and zero rotation rows matter because such
    // values pass through arithmetic silently and could otherwise end up in the texels.
    const Case cases[] = {
        {"pointing away", {0, 1, 0}, testing::Facing({0, 1, 0})},
        {"out of reach", {0, 20, 0}, testing::Facing(kDown)},
        {"at a collider without paint", {3, 1, 0}, testing::Facing(kDown)},
        {"on a collider beside its mesh", {1.2f, 1, 5}, testing::Facing(kDown)},
        {"from a position not finite", {kNaN, 1, 0}, testing::Facing(kDown)},
        {"with a zero rotation", {0, 1, 0}, glm::quat(0, 0, 0, 0)},
        {"with a rotation not finite", {0, 1, 0}, glm::quat(kNaN, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecalHit hit = painter.HandleHit(false, 0, 1.0f, 0, c.from, c.rotation);
        EXPECT_FALSE(hit.hit);
        EXPECT_EQ(hit.texelsChanged, 0);
    }
    EXPECT_EQ(Painted(), 0);
    // A miss must not disturb the kept counts either.
    EXPECT_EQ(square->counts(), square->Scan());
    EXPECT_EQ(wide.GetComponent<PaintableTexture>()->counts().Count(PaintChannel::A), 0);
}

TEST_F(DecalPainterTest, WhatTheRayMeetsFirstStillDecidesWhereSurfacesLieAlongIt) {
    // A wall over the square's left half, and a second square whose texture is switched off
    // (so never made by Start) further along x; a third one comes and goes before each hit.
    GameObject& wall = scene.CreateObject("Wall");
    wall.transform().SetPosition({-0.25f, 0.5f, 0.0f});
    // Spans x from -0.5 to 0 at height 0.5, so a ray from y = 1 is stopped at x = -0.25 and runs
    // free at x = 0.25.
    wall.AddComponent<BoxCollider>().size = {0.5f, 0.05f, 1.0f};
    GameObject& idle = AddPaintable(testing::MakeSeamedSquare(), 32);
    idle.transform().SetPosition({3.0f, 0.0f, 0.0f});
    PaintableTexture& idlePaint = *idle.GetComponent<PaintableTexture>();
    idlePaint.SetEnabled(false);
    StepFrames(1);
    ASSERT_FALSE(idlePaint.tried());
    struct Case {
        const char* what;
        glm::vec3 from;
        bool lands;
        PaintableTexture* painted;
    };
    // The squares cover x from -0.5 to 0.5 and from 2.5 to 3.5, which leaves x = 1.5 over open
    // space. A miss must also leave the target empty.
    const Case cases[] = {
        {"on the texture not made yet", {3.0f, 1, 0}, true, &idlePaint},
        {"under the wall", {-0.25f, 1, 0}, false, nullptr},
        {"beside the wall", {0.25f, 1, 0}, true, square},
        {"between the squares", {1.5f, 1, 0}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        square->Clear();
        if (idlePaint.Ready()) idlePaint.Clear();
        GameObject& passing = AddPaintable(testing::MakeSeamedSquare(), 16);
        passing.transform().SetPosition({0.0f, 0.0f, -3.0f});
        StepPhysics();
        // Destroyed only after the physics step, so the object has been part of the world before
        // it goes and any leftover trace of it would be met by the hit below.
        scene.Destroy(&passing);
        StepFrames(1);  // freed: it paints nothing and is not looked at again
        const DecalHit hit = Hit(c.from, kDown);
        EXPECT_EQ(hit.hit, c.lands);
        EXPECT_EQ(hit.target.get(), c.painted);
        EXPECT_EQ(hit.texelsChanged > 0, c.lands);
        EXPECT_EQ(square->counts().Count(PaintChannel::A) > 0, c.painted == square);
        if (idlePaint.surface()) {
            EXPECT_EQ(idlePaint.counts().Count(PaintChannel::A) > 0, c.painted == &idlePaint);
        }
    }
}

// The cases run in order on one scene and some leave their changes behind: the lid's body stays
// off after the static case, and the lid stays a child of the square for the last two. Moving a
// row changes what the later ones test.
TEST_F(DecalPainterTest, TheSurfaceIsPaintedOnlyWhereItsOwnColliderTakesTheRay) {
    // What the ray meets is still the physics world's to say: a texture whose collider is out
    // of the world, a trigger or off the painter's mask takes no paint; a box of another body,
    // or a static one, standing before the surface stops it; a part of the texture's own body
    // does not (the surface behind it is the body's).
    GameObject& object = square->gameObject();
    auto& collider = *object.GetComponent<MeshCollider>();
    GameObject& lid = scene.CreateObject("Lid");
    lid.transform().SetPosition({0.0f, 0.5f, 0.3f});
    lid.AddComponent<BoxCollider>().size = {0.2f, 0.05f, 0.2f};
    Rigidbody& lidBody = lid.AddComponent<Rigidbody>();
    // Kinematic, so the lid does not fall out of place over the physics steps.
    lidBody.isKinematic = true;
    // The lid covers x from -0.1 to 0.1 and z from 0.2 to 0.4. The first start passes beside it,
    // the second goes straight into it.
    const glm::vec3 open(0.2f, 1, 0), underLid(0.0f, 1, 0.3f);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> undo;
        glm::vec3 from;
        bool lands;
    };
    const auto none = [] {};
    const Case cases[] = {
        {"as it is", none, none, open, true},
        {"its collider switched off", [&] { collider.SetEnabled(false); },
         [&] { collider.SetEnabled(true); }, open, false},
        {"its collider a trigger", [&] { collider.isTrigger = true; },
         [&] { collider.isTrigger = false; }, open, false},
        {"its layer off the mask",
         [&] {
             object.SetLayer(5);
             // Clears bit 5 alone, so the lid on its own layer is still seen by the painter.
             painter.layerMask = ~(1u << 5);
         },
         [&] {
             object.SetLayer(0);
             painter.layerMask = kAllLayers;
         },
         open, false},
        {"another body's box before it", none, none, underLid, false},
        {"a static box before it", [&] { lidBody.SetEnabled(false); }, none, underLid, false},
        {"a part of its own body before it",
         [&] {
             object.SetActive(false);  // a concave mesh may only join a kinematic body
             object.AddComponent<Rigidbody>().isKinematic = true;
             object.SetActive(true);
             // With its own body already switched off, the lid's box now counts as part of the
             // square's body. The square stands at the origin, so the lid stays where it was.
             lid.transform().SetParent(&object.transform());
         },
         none, underLid, true},
        {"beside that part, on the body", none, none, open, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        square->Clear();
        c.arrange();
        // Brings the arranged change into the physics world before the ray is cast. The undo at
        // the end of the loop has no step of its own and relies on this one in the next round.
        StepPhysics();
        const DecalHit hit = Hit(c.from, kDown);
        EXPECT_EQ(hit.hit, c.lands);
        EXPECT_EQ(Painted() > 0, c.lands);
        if (c.lands) {
            // The point must lie on the square at y = 0, not on top of the lid at about 0.525.
            EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
        }
        c.undo();
    }
}

// Two routes to a hit must agree: the quick one, used when every texture is made, and the physics
// ray. The same 120 rays run through both, and the results are compared pair by pair.
TEST_F(DecalPainterTest, OnTheCarBodyPaintLandsAsWhenPhysicsFindsTheBodyFirst) {
    // A texture not made yet anywhere in the scene leaves every hit to the physics ray: the
    // same rays, previewed with and without it, must land on the same texels.
    AssetLibrary assets(GARAGE_SOURCE_DIR);
    const auto body = assets.MeshAsset("assets/models/car.gltf#Body");
    GameObject& car = AddPaintable(body, 128, /*convex=*/true);
    car.GetComponent<PaintableTexture>()->subMeshes = {0};
    car.transform().SetPositionAndRotation({1.0f, 0.3f, -2.0f},
                                           glm::angleAxis(0.7f, glm::vec3(0, 1, 0)));
    square->gameObject().SetActive(false);
    StepPhysics();
    ASSERT_TRUE(car.GetComponent<PaintableTexture>()->Ready());
    const glm::vec3 centre = car.transform().TransformPoint(body->bounds().center);
    std::vector<std::pair<glm::vec3, glm::vec3>> rays;
    // The rays follow from k alone, with no random numbers. They circle the car at a distance of 4
    // while the start climbs from 0 to 2.38 above its centre.
    for (int k = 0; k < 120; ++k) {
        const float a = static_cast<float>(k) * 0.37f;
        const glm::vec3 from = centre + glm::vec3(std::cos(a) * 4.0f, 0.02f * static_cast<float>(k),
                                                  std::sin(a) * 4.0f);
        const glm::vec3 to =
            centre + glm::vec3(std::cos(a * 3.0f) * 1.5f, std::sin(a * 5.0f) * 0.5f,
                               std::sin(a * 2.0f) * 0.7f);
        rays.push_back({from, to - from});
    }
    // Previews leave the texels alone, so the second round meets the same state as the first.
    const auto preview = [&] {
        std::vector<DecalHit> hits;
        for (const auto& [from, direction] : rays)
            hits.push_back(Hit(from, direction, 1.0f, 0, 0, /*preview=*/true));
        return hits;
    };
    const std::vector<DecalHit> quick = preview();
    GameObject& idle = AddPaintable(testing::MakeSeamedSquare(), 16);
    // Far outside the rays' ring, so the idle square can change the route taken but never be hit
    // itself.
    idle.transform().SetPosition({30.0f, 0.0f, 0.0f});
    idle.GetComponent<PaintableTexture>()->SetEnabled(false);
    StepFrames(1);
    // If this texture had been tried already, both rounds would take the same route and their
    // agreement would prove nothing.
    ASSERT_FALSE(idle.GetComponent<PaintableTexture>()->tried());
    const std::vector<DecalHit> physical = preview();
    // The one difference allowed: the hull is a simplified one and cuts inside the mesh in
    // places; a ray grazing the body there meets no collider, yet meets the surface.
    int landed = 0, grazing = 0;
    for (std::size_t k = 0; k < rays.size(); ++k) {
        SCOPED_TRACE(k);
        landed += quick[k].hit;
        RaycastHit full;
        // Excused only when the quick route hits, the physical one misses, and a plain raycast
        // meets no collider at all. A hit found by physics but missed by the quick route still
        // fails below.
        if (quick[k].hit && !physical[k].hit &&
            !PhysicsWorld::Of(scene).Raycast(rays[k].first, rays[k].second, full)) {
            ++grazing;
            continue;
        }
        EXPECT_EQ(quick[k].hit, physical[k].hit);
        EXPECT_EQ(quick[k].texelsInDecal, physical[k].texelsInDecal);
        EXPECT_NEAR(glm::length(quick[k].point - physical[k].point), 0.0f, 1e-5f);
    }
    // Keeps the exception rare: more than 3 of the 120 would mean the routes really differ.
    EXPECT_LE(grazing, 3);
    EXPECT_GT(landed, 60);
    EXPECT_LT(landed, 120) << "some rays should pass the car";
}

TEST_F(DecalPainterTest, ALowerPriorityNeverPaintsOverAHigherOne) {
    const glm::vec4 red(1, 0, 0, 1), blue(0, 0, 1, 1);
    struct Step {
        glm::vec4 color;
        int priority;
    };
    struct Case {
        std::vector<Step> steps;
        Rgba8 expected;
    };
    // Equal priorities let the later paint win. In the three-step case the refused blue must leave
    // the stored 5 as it was, and the blue at 7 then lands. The last case shows that negative
    // priorities still beat an unpainted texel and compare as signed numbers.
    const Case cases[] = {
        {{{red, 5}, {blue, 3}}, {255, 0, 0, 255}},
        {{{red, 5}, {blue, 5}}, {0, 0, 255, 255}},
        {{{red, 3}, {blue, 5}}, {0, 0, 255, 255}},
        {{{red, 5}, {blue, 3}, {blue, 7}}, {0, 0, 255, 255}},
        {{{red, -2}, {blue, -3}}, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        // Must reset priorities along with colours: the last case starts at -2, on a texel that
        // the case before left at 7.
        square->Clear();
        for (const Step& step : c.steps) {
            painter.color = step.color;
            Hit({0, 1, 0}, kDown, 1.0f, step.priority);
        }
        EXPECT_EQ(square->TexelOf(Middle()), c.expected) << c.steps.size();
        EXPECT_EQ(square->counts(), square->Scan());
    }
}

TEST_F(DecalPainterTest, PressureScalesTheOpacityOfPremultipliedPaint) {
    struct Case {
        float pressure;
        Rgba8 expected;
    };
    // Pressure scales colour and alpha together: 0.5 * 255 = 127.5 is stored as 128 in both. Above
    // 1 it is held at 1, while zero, negative and NaN pressure lay down no paint.
    const Case cases[] = {
        {1.0f, {255, 0, 0, 255}}, {0.5f, {128, 0, 0, 128}}, {3.0f, {255, 0, 0, 255}},
        {0.0f, {0, 0, 0, 0}},     {-1.0f, {0, 0, 0, 0}},    {kNaN, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressure);
        square->Clear();
        // The ray still counts as a hit when the pressure is too low to paint, since it reached
        // the surface.
        EXPECT_TRUE(Hit({0, 1, 0}, kDown, c.pressure).hit);
        EXPECT_EQ(square->TexelOf(Middle()), c.expected);
    }
    // The colour's own alpha scales the same way; light hits build up to full cover.
    square->Clear();
    painter.color = {0.0f, 1.0f, 0.0f, 0.5f};
    int hits = 0;
    // Each hit adds a cover of 0.5 * 0.1 = 0.05, about 13 of 255 on a bare texel. Blending closes
    // only part of the remaining gap, and rounding to bytes could stall it just short of 255. The
    // limit of 100 turns such a stall into a failure instead of an endless loop.
    while (square->TexelOf(Middle()) != Rgba8(0, 255, 0, 255) && hits < 100) {
        Hit({0, 1, 0}, kDown, 0.1f);
        ++hits;
    }
    EXPECT_LT(hits, 100);
    EXPECT_EQ(square->counts().Count(PaintChannel::G), square->counts().Count(PaintChannel::A));
}

TEST_F(DecalPainterTest, SoftnessFadesThePaintTowardsTheEdge) {
    painter.softness = 1.0f;
    painter.size = 0.4f;
    Hit({0, 1, 0}, kDown);
    const TexelSurfaceMap& map = *square->surface();
    // Alpha never rises going outwards.
    std::vector<std::pair<float, int>> byReach;
    for (int i = 0; i < map.count(); ++i)
        byReach.push_back({glm::length(map.position(i)), square->TexelOf(i).a});
    // Sorts by distance from the hit point, which is the origin because seed 0 does not shift the
    // stamp.
    std::sort(byReach.begin(), byReach.end());
    // Pairs at nearly the same distance are skipped, since their order says nothing about the
    // fade. One step of alpha is allowed for rounding to bytes.
    for (std::size_t k = 1; k < byReach.size(); ++k)
        if (byReach[k].first - byReach[k - 1].first > 1e-4f) {
            EXPECT_LE(byReach[k].second, byReach[k - 1].second + 1) << byReach[k].first;
        }
    EXPECT_GT(byReach.front().second, 240);
    // Half way out, about half the paint.
    for (const auto& [reach, alpha] : byReach)
        if (std::abs(reach - 0.2f) < 0.01f) {
            // 0.2 is half of the size 0.4, where full softness should leave about half of 255.
            EXPECT_NEAR(alpha, 128, 20);
        }
}

TEST_F(DecalPainterTest, APreviewMeasuresTheHitWithoutPainting) {
    const DecalHit preview = Hit({0.1f, 1, 0}, kDown, 1.0f, 0, 0, /*preview=*/true);
    EXPECT_TRUE(preview.hit);
    EXPECT_GT(preview.texelsInDecal, 0);
    EXPECT_EQ(preview.texelsChanged, 0);
    EXPECT_EQ(Painted(), 0);
    EXPECT_EQ(square->counts().Count(PaintChannel::R), 0);
    const DecalHit real = Hit({0.1f, 1, 0}, kDown);
    EXPECT_EQ(real.texelsInDecal, preview.texelsInDecal);
    // Opaque paint on a bare square changes every texel it covers, so the two numbers meet only
    // here and not in the preview.
    EXPECT_EQ(real.texelsChanged, real.texelsInDecal);
}

TEST_F(DecalPainterTest, ATextureMadeByItsFirstPaintPaintsAsOneMadeAtReady) {
    // A second square beside the first, its texture asked for at once; the fixture's is made
    // by the first write. Misses and previews make none.
    GameObject& eagerObject = AddPaintable(testing::MakeSeamedSquare(), 64);
    eagerObject.transform().SetPosition({5.0f, 0.0f, 0.0f});
    PaintableTexture* eager = eagerObject.GetComponent<PaintableTexture>();
    ASSERT_TRUE(eager->Ready());
    ASSERT_NE(eager->texture(), nullptr);
    StepPhysics();
    // Asks textureMade() and not texture(), because asking for the texture is what makes it.
    EXPECT_FALSE(square->textureMade());
    EXPECT_EQ(square->counts(), eager->counts());
    EXPECT_EQ(square->Scan(), eager->Scan());
    EXPECT_FALSE(Hit({0, 20, 0}, kDown).hit);
    Hit({0.1f, 1, 0}, kDown, 1.0f, 0, 0, /*preview=*/true);
    square->Clear();
    EXPECT_FALSE(square->textureMade());
    // Reads before the first paint must answer as a blank texture would, without making one.
    EXPECT_EQ(square->TexelOf(Middle()), Rgba8(0));
    EXPECT_EQ(square->PriorityOf(Middle()), PaintableTexture::kUnpainted);

    const glm::vec3 offset(5.0f, 0.0f, 0.0f);
    const glm::vec3 hits[] = {{0.1f, 1, 0}, {-0.2f, 1, 0.1f}, {0.3f, 1, -0.3f}};
    int seed = 0;
    for (const glm::vec3& at : hits) {
        // Priority rises with the seed, so no later hit is refused where it overlaps an earlier
        // one. Seed 0 stamps exactly and seeds 1 and 2 are jittered, so both kinds are compared.
        const DecalHit lazyHit = Hit(at, kDown, 0.7f, seed, seed);
        const DecalHit eagerHit = Hit(at + offset, kDown, 0.7f, seed, seed);
        EXPECT_EQ(lazyHit.texelsChanged, eagerHit.texelsChanged);
        ++seed;
    }
    ASSERT_TRUE(square->textureMade());
    const auto lazyPixels = square->texture()->pixels();
    const auto eagerPixels = eager->texture()->pixels();
    // Compares lengths as well as texels, so images of different sizes cannot pass.
    EXPECT_TRUE(
        std::equal(lazyPixels.begin(), lazyPixels.end(), eagerPixels.begin(), eagerPixels.end()));
    EXPECT_GT(square->counts().Count(PaintChannel::R), 0);
    EXPECT_EQ(square->counts(), eager->counts());
    for (int i = 0; i < square->surface()->count(); ++i)
        ASSERT_EQ(square->PriorityOf(i), eager->PriorityOf(i)) << i;
}

TEST_F(DecalPainterTest, TheRendererDrawsATransparentOverlayUntilTheFirstPaint) {
    GameObject& shownObject = AddPaintable(testing::MakeSeamedSquare(), 32);
    MeshRenderer& renderer = shownObject.AddComponent<MeshRenderer>();
    PaintableTexture* shown = shownObject.GetComponent<PaintableTexture>();
    shown->subMeshes = {0};
    ASSERT_TRUE(shown->Ready());
    EXPECT_FALSE(shown->textureMade());
    // The renderer has an overlay to draw even though no texture has been made for this object.
    ASSERT_NE(renderer.paintOverlay, nullptr);
    for (const Rgba8 texel : renderer.paintOverlay->pixels()) EXPECT_EQ(texel, Rgba8(0));
    // One bit per sub-mesh: sub-mesh 0 alone gives 1.
    EXPECT_EQ(renderer.paintSubMeshMask, 1u);

    EXPECT_TRUE(shown->Write(0, Rgba8(255), 0));
    ASSERT_TRUE(shown->textureMade());
    // The first write must swap the blank overlay for the real texture, or the paint would never
    // be drawn.
    EXPECT_EQ(renderer.paintOverlay, shown->texture());
    EXPECT_EQ(renderer.paintOverlay->width(), 32);
    EXPECT_EQ(renderer.paintSubMeshMask, 1u);
}

TEST_F(DecalPainterTest, ASeedJittersTheStampTheSameWayEachTime) {
    // Clears first, so two images differ only through their seeds.
    auto paintWith = [&](int seed) {
        square->Clear();
        Hit({0.05f, 1, 0.05f}, kDown, 1.0f, 0, seed);
        return Texels();
    };
    const auto exact = paintWith(0);
    const auto first = paintWith(17);
    EXPECT_EQ(paintWith(17), first);
    EXPECT_NE(first, exact);
    EXPECT_NE(paintWith(18), first);
    // The stamp moves at most a quarter of its size.
    const TexelSurfaceMap& map = *square->surface();
    // The texture still holds the stamp of seed 18, the last one painted above. With size 0.2 the
    // centre may move by 0.05, so no paint lies further than 0.25 from the aim.
    for (int i = 0; i < map.count(); ++i)
        if (square->TexelOf(i).a > 0) {
            EXPECT_LE(glm::length(map.position(i) - glm::vec3(0.05f, 0, 0.05f)),
                      1.25f * painter.size + 1e-3f);
        }
}

TEST_F(DecalPainterTest, HostileSettingsPaintNothingOrEverythingWithinBounds) {
    struct Case {
        const char* what;
        float size;
        float softness;
        glm::vec4 color;
        int painted;  // -1: every texel of the square
    };
    // A size that is not finite or not positive paints nothing, while a finite 1e30 must cover
    // everything even though its square overflows a float. NaN softness still paints, NaN alpha
    // does not. In the last row 7 is held to 1, -3 and NaN become 0, and alpha 2 becomes 1.
    const Case cases[] = {
        {"size 0", 0.0f, 0.0f, {1, 0, 0, 1}, 0},
        {"negative size", -1.0f, 0.0f, {1, 0, 0, 1}, 0},
        {"size not a number", kNaN, 0.0f, {1, 0, 0, 1}, 0},
        {"infinite size", kInf, 0.0f, {1, 0, 0, 1}, 0},
        {"huge size", 1e30f, 0.0f, {1, 0, 0, 1}, -1},
        {"softness not a number", 1e3f, kNaN, {1, 0, 0, 1}, -1},
        {"colour not a number", 1e3f, 0.0f, {1, 0, 0, kNaN}, 0},
        {"colour out of range", 1e3f, 0.0f, {7, -3, kNaN, 2}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        square->Clear();
        painter.size = c.size;
        painter.softness = c.softness;
        painter.color = c.color;
        EXPECT_TRUE(Hit({0, 1, 0}, kDown).hit);
        EXPECT_EQ(Painted(), c.painted < 0 ? square->surface()->count() : c.painted);
        EXPECT_EQ(square->counts(), square->Scan());
    }
    // Depends on the order of the table: it reads what the last row painted.
    EXPECT_EQ(square->TexelOf(Middle()), Rgba8(255, 0, 0, 255));  // the last, clamped colour
}

TEST_F(DecalPainterTest, TheFarSideOfAThinPanelStaysClean) {
    // One mesh, two faces 1 mm apart: the top faces up, the bottom down, each in its own uvs.
    auto panel = std::make_shared<Mesh>();
    // The first four corners are the top, the last four the bottom. The faces share no vertex, so
    // recalculated normals stay straight up and straight down and are not averaged across the rim.
    const glm::vec3 v[8] = {{-0.5f, 0, -0.5f},    {0.5f, 0, -0.5f},       {0.5f, 0, 0.5f},
                            {-0.5f, 0, 0.5f},     {-0.5f, -1e-3f, -0.5f}, {0.5f, -1e-3f, -0.5f},
                            {0.5f, -1e-3f, 0.5f}, {-0.5f, -1e-3f, 0.5f}};
    glm::vec2 uv[8];
    // The top takes v from 0 to 0.45 and the bottom from 0.5 to 0.95. The gap of 0.05 is 1.6
    // texels at size 32, which keeps the faces' texels apart.
    for (int i = 0; i < 8; ++i)
        uv[i] = {v[i].x + 0.5f, (v[i].z + 0.5f) * 0.45f + (i < 4 ? 0.0f : 0.5f)};
    const std::uint32_t t[12] = {0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7};
    panel->SetVertices(v);
    panel->SetUV(uv);
    panel->SetTriangles(t);
    panel->RecalculateNormals();
    GameObject& object = AddPaintable(panel, 32);
    object.transform().SetPosition({0.0f, 0.0f, 4.0f});
    StepPhysics();
    PaintableTexture& paint = *object.GetComponent<PaintableTexture>();
    ASSERT_TRUE(paint.Ready());
    // The bottom is only 0.001 away, well inside this size, so distance alone would paint it too.
    // The direction a texel faces has to rule it out.
    painter.size = 0.3f;
    ASSERT_TRUE(Hit({0, 1, 4}, kDown).hit);
    int top = 0, bottom = 0;
    for (int i = 0; i < paint.surface()->count(); ++i)
        if (paint.TexelOf(i).a > 0) (paint.surface()->normal(i).y > 0 ? top : bottom)++;
    EXPECT_GT(top, 0);
    EXPECT_EQ(bottom, 0);
}

TEST_F(DecalPainterTest, OnlyTheWrittenRegionIsDirty) {
    // Starts from a clean state, so the rectangle read below comes from the one hit alone.
    square->texture()->ClearDirty();
    painter.size = 0.1f;
    Hit({-0.25f, 1, 0}, kDown);  // inside the left half
    const TextureRect dirty = square->texture()->dirty();
    ASSERT_FALSE(dirty.empty());
    // At most an eighth of the image, 512 texels, so marking the whole texture dirty fails. The
    // loop below checks the other side, that no painted texel lies outside the rectangle.
    EXPECT_LT(dirty.width * dirty.height, 64 * 64 / 8);
    const TexelSurfaceMap& map = *square->surface();
    for (int i = 0; i < map.count(); ++i) {
        if (square->TexelOf(i).a == 0) continue;
        const int x = map.texel(i) % 64, y = map.texel(i) / 64;
        EXPECT_TRUE(x >= dirty.x && x < dirty.x + dirty.width && y >= dirty.y &&
                    y < dirty.y + dirty.height);
    }
}

TEST(TexelSurfaceMapTest, AWholeUvSquareHasEveryTexelOnTheSurface) {
    // Two triangles covering uv 0..1: every texel centre is inside one of them.
    auto mesh = std::make_shared<Mesh>();
    // Position x and z equal u and v, so a texel's position can be checked straight from its uv.
    const glm::vec3 v[4] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::uint32_t t[6] = {0, 2, 1, 0, 3, 2};
    mesh->SetVertices(v);
    mesh->SetUV(uv);
    mesh->SetTriangles(t);
    // Texel centres with x = y lie exactly on the diagonal that both triangles share; at size 1
    // the only centre does. A count of size * size shows that they are neither dropped nor taken
    // twice.
    for (int size : {1, 7, 64}) {
        const TexelSurfaceMap map(*mesh, size);
        EXPECT_EQ(map.count(), size * size);
        // Texel (x, y) shows the point at its centre's uv.
        const int last = size * size - 1;
        // The last texel is the far corner, with its centre half a texel in from the edge: 0.5 at
        // size 1 and about 0.992 at size 64.
        const int i = map.SurfaceIndexOf(last);
        ASSERT_GE(i, 0);
        EXPECT_NEAR(map.position(i).x, (size - 0.5f) / size, 1e-4f);
        EXPECT_NEAR(map.position(i).z, (size - 0.5f) / size, 1e-4f);
    }
    // No uvs: nothing on the surface.
    Mesh bare;
    bare.SetVertices(v);
    bare.SetTriangles(t);
    EXPECT_EQ(TexelSurfaceMap(bare, 16).count(), 0);
    EXPECT_THROW(TexelSurfaceMap(*mesh, 0), std::invalid_argument);
}

}  // namespace
}  // namespace engine
