/*
 * Tests what decides how much shadow work a render needs: whether an object has stood still long
 * enough for its cached shadow to serve, whether a box lies outside the clip volume, and how large
 * a shadow map suits a screen. The tracker is driven as in a render loop, with Observe for the
 * objects seen and then EndFrame, because its answers depend on the renders before.
 */
#include "engine/render/still_tracker.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/render/clip_volume.h"
#include "engine/render/shadow_map.h"

namespace engine {
namespace {

TEST(StillTrackerTest, AnObjectIsStillAfterEnoughRendersWithinTheToleranceOfWhereItStopped) {
    struct Case {
        const char* what;
        std::vector<float> xs;  // its position along x at each render
        std::vector<int> versions;
        bool still;         // at the last render, two unchanged renders asked for
        float from = 0.0f;  // where its cached shadow is drawn when still
    };
    constexpr float t = StillTracker::kTolerance;
    // The first sighting only sets the place, so two unchanged renders take three entries. Drift
    // is measured from that place, not from the previous render: steps of 0.6t are each within
    // tolerance, but 1.2t in total is not. An object that moves after being still must wait longer
    // the next time: two unchanged renders no longer suffice, four do.
    const Case cases[] = {
        {"put", {0, 0, 0}, {1, 1, 1}, true},
        {"not long enough", {0, 0}, {1, 1}, false},
        {"stirred by a hair", {0, 0.4f * t, 0.8f * t}, {1, 1, 1}, true},
        {"drifting slowly away", {0, 0.6f * t, 1.2f * t}, {1, 1, 1}, false},
        {"moved, then put", {0, 1, 1, 1}, {1, 1, 1, 1}, true, 1.0f},
        {"moved last", {0, 0, 0, 1}, {1, 1, 1, 1}, false},
        {"mesh changed in place", {0, 0, 0}, {1, 1, 2}, false},
        {"still, moved, put as long again", {0, 0, 0, 1, 1, 1}, {1, 1, 1, 1, 1, 1}, false},
        {"still, moved, put twice as long",
         {0, 0, 0, 1, 1, 1, 1, 1},
         {1, 1, 1, 1, 1, 1, 1, 1},
         true,
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StillTracker tracker;
        // The key's address identifies the object, so it must stay the same through all renders of
        // a case.
        const int key = 0;
        bool still = false;
        glm::mat4 at(1.0f);
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            const glm::mat4 model = glm::translate(glm::mat4(1.0f), {c.xs[i], 0, 0});
            still =
                tracker.Observe(&key, model, 7, static_cast<std::uint64_t>(c.versions[i]), 2, at);
            tracker.EndFrame();
        }
        EXPECT_EQ(still, c.still);
        // A still object's shadow stays where its stillness began.
        if (still) {
            // Column 3 holds the translation. After being stirred to 0.8t, the object still
            // reports the 0 it started from.
            EXPECT_EQ(at[3].x, c.from);
        }
    }
}

TEST(StillTrackerTest, AnObjectNotSeenInARenderIsForgotten) {
    StillTracker tracker;
    // Two variables give two distinct addresses, hence two tracked objects; their values play no
    // part.
    const int a = 0, b = 0;
    glm::mat4 at(1.0f);
    tracker.Observe(&a, glm::mat4(1.0f), 1, 1, 1, at);
    tracker.Observe(&b, glm::mat4(1.0f), 1, 1, 1, at);
    tracker.EndFrame();
    tracker.Observe(&a, glm::mat4(1.0f), 1, 1, 1, at);
    tracker.EndFrame();
    // The second EndFrame dropped b, which was not observed since the first. Only one unchanged
    // render is asked for below, so a remembered b would count as still there.
    EXPECT_EQ(tracker.size(), 1u);
    // Seen again, it starts over.
    EXPECT_FALSE(tracker.Observe(&b, glm::mat4(1.0f), 1, 1, 1, at));
}

TEST(OutsideClipVolumeTest, OnlyABoxWhollyBeyondOnePlaneIsOutside) {
    struct Case {
        const char* what;
        glm::vec3 min, max;
        bool outside;
    };
    // Under the identity matrix the volume is the cube from -1 to 1. The box around it has every
    // corner outside, yet no single plane has them all beyond it, so it must count as visible.
    // Touching a face at exactly 1 is not beyond it.
    const Case cases[] = {
        {"inside", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, false},
        {"around the whole volume", {-5, -5, -5}, {5, 5, 5}, false},
        {"across one face", {0.5f, 0, 0}, {1.5f, 0.5f, 0.5f}, false},
        {"beyond +x", {1.1f, 0, 0}, {2, 1, 1}, true},
        {"beyond -z", {0, 0, -3}, {0.5f, 0.5f, -1.01f}, true},
        {"touching the +x face", {1, 0, 0}, {2, 1, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutsideClipVolume(glm::mat4(1.0f), c.min, c.max), c.outside) << c.what;
}

TEST(ShadowMapTest, GivesAboutOneTexelPerPixelOfCommonScreens) {
    const glm::ivec2 screens[] = {{1280, 720}, {720, 1280}, {1920, 1080}, {2400, 1080},
                                  {800, 600},  {1024, 768}, {640, 360}};
    for (const glm::ivec2& screen : screens) {
        const int size = ShadowMap::SizeFor(screen);
        // Worked in double to keep the fraction. For 1280 x 720, a side of 1024 gives about 1.14
        // texels per pixel, while 2048 would give about 4.55 and break the limit.
        const double perPixel = double(size) * size / (double(screen.x) * screen.y);
        EXPECT_LE(perPixel, 1.5) << screen.x << "x" << screen.y;
        EXPECT_GE(size, ShadowMap::kMinSize);
        EXPECT_LE(size, ShadowMap::kMaxSize);
        // A power of two shares no bits with the number below it, so this is zero: 1024 & 1023 is
        // 0.
        EXPECT_EQ(size & (size - 1), 0) << size;
    }
}

}  // namespace
}  // namespace engine
