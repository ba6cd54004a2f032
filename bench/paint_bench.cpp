// Spray paint on the real car body at the game's texture size (256 x 256): one physics step of
// painting (one decal hit: the ray, the surface search, the texel writes and the counter
// update) against one full scan of the texture's surface texels, which is what counting
// without the hits' own bookkeeping would cost every step. Beside them, the physics rays alone:
// the full ray a hit once cast (Bullet's test against the body's hull is most of it) and the
// ray a hit casts now, which passes through the painted body's own colliders before any shape
// test and only asks whether something else stands in front. Then the GPU side: sending up the
// rectangle one hit changed against sending up the whole texture (a hidden window's GL
// context; SDL_VIDEODRIVER=offscreen runs it without a display).

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "bench/data_root.h"
#include "bench/ratio_reporter.h"
#include "engine/app/engine_types.h"
#include "engine/assets/asset_library.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/paint/channel_counter.h"
#include "engine/paint/decal_painter.h"
#include "engine/paint/paintable_texture.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/gpu_texture_cache.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace {

constexpr int kTextureSize = 256;
constexpr float kSprayRadius = 0.15f;
// The yard's spray: a wider, softer decal, so a hit writes about four times the texels.
constexpr float kYardSprayRadius = 0.30f;
constexpr float kYardSpraySoftness = 0.25f;

struct PaintedCar {
    engine::Scene scene;
    engine::PaintableTexture* paint = nullptr;
    engine::DecalPainter* painter = nullptr;
    std::vector<std::pair<glm::vec3, glm::quat>> nozzles;  // aimed all round the body
    std::size_t next = 0;
    bool red = true;

    explicit PaintedCar(float radius = kSprayRadius, float softness = 0.0f) {
        engine::RegisterEngineTypes();
        engine::AssetLibrary assets(bench::DataRoot());
        const auto body = assets.MeshAsset("assets/models/car.gltf#Body");
        engine::GameObject& car = scene.CreateObject("Car");
        car.AddComponent<engine::MeshFilter>().SetSharedMesh(body);
        auto& collider = car.AddComponent<engine::MeshCollider>();
        collider.SetConvex(true);
        collider.SetSharedMesh(body);
        paint = &car.AddComponent<engine::PaintableTexture>();
        paint->size = kTextureSize;
        paint->subMeshes = {0};
        car.AddComponent<engine::ChannelCounter>();
        painter = &scene.CreateObject("Nozzle").AddComponent<engine::DecalPainter>();
        painter->size = radius;
        painter->softness = softness;
        paint->Ready();
        scene.StepPhysics();
        const glm::vec3 centre = body->bounds().center;
        for (int k = 0; k < 64; ++k) {
            const float a = static_cast<float>(k) * 0.7f;
            const glm::vec3 from =
                centre + glm::vec3(std::cos(a) * 3.0f, 1.0f + 0.02f * k, std::sin(a) * 3.0f);
            const glm::vec3 to = centre + glm::vec3(std::cos(a * 3.0f) * 1.2f, 0.0f, 0.0f);
            nozzles.push_back({from, glm::quatLookAt(glm::normalize(to - from), {0, 1, 0})});
        }
    }

    /// One hit, alternating colours so that every hit really changes its texels.
    engine::DecalHit Hit() {
        const auto& [position, rotation] = nozzles[next++ % nozzles.size()];
        if (next % nozzles.size() == 0) red = !red;
        painter->color = red ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 0, 1, 1);
        return painter->HandleHit(false, 0, 1.0f, 0, position, rotation);
    }
};

void PaintHits(benchmark::State& state, PaintedCar& car) {
    int changed = 0, landed = 0;
    for (auto _ : state) {
        const engine::DecalHit hit = car.Hit();
        changed += hit.texelsChanged;
        landed += hit.hit;
    }
    state.counters["texels_per_hit"] = static_cast<double>(changed) / std::max(landed, 1);
    state.counters["landed"] =
        static_cast<double>(landed) / static_cast<double>(state.iterations());
}

void PaintHit(benchmark::State& state) {
    PaintedCar car;
    PaintHits(state, car);
}

void PaintHitYard(benchmark::State& state) {
    PaintedCar car(kYardSprayRadius, kYardSpraySoftness);
    PaintHits(state, car);
}

// The full ray against the world, hull included, without the painting.
void PhysicsRay(benchmark::State& state) {
    PaintedCar car;
    engine::PhysicsWorld& world = engine::PhysicsWorld::Of(car.scene);
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& [position, rotation] = car.nozzles[next++ % car.nozzles.size()];
        engine::RaycastHit hit;
        benchmark::DoNotOptimize(world.Raycast(position, rotation * glm::vec3(0.0f, 0.0f, -1.0f),
                                               hit, car.painter->maxDistance,
                                               car.painter->layerMask));
    }
}

// The ray a landing hit casts: through the car's own collider, for anything else before it.
void PhysicsRayPastBody(benchmark::State& state) {
    PaintedCar car;
    engine::PhysicsWorld& world = engine::PhysicsWorld::Of(car.scene);
    const engine::Collider* own = car.paint->gameObject().GetComponent<engine::Collider>();
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& [position, rotation] = car.nozzles[next++ % car.nozzles.size()];
        engine::RaycastHit hit;
        benchmark::DoNotOptimize(world.Raycast(
            position, rotation * glm::vec3(0.0f, 0.0f, -1.0f), hit, car.painter->maxDistance,
            car.painter->layerMask, engine::QueryTriggers::Ignore, own));
    }
}

void FullScan(benchmark::State& state) {
    PaintedCar car;
    for (int k = 0; k < 64; ++k) car.Hit();
    for (auto _ : state) benchmark::DoNotOptimize(car.paint->Scan());
    state.counters["surface_texels"] = car.paint->counts().total;
}

// A hidden window with an OpenGL 3.3 core context, current while it lives.
struct GlContext {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GlContext() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window =
            SDL_CreateWindow("paint bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
    }
    ~GlContext() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// Each round marks the same rectangle written (its two corners) and sends it up: the rectangle
// of a typical hit, or the whole texture.
template <bool Whole>
void Upload(benchmark::State& state) {
    GlContext gl;
    if (!gl.context) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    PaintedCar car;
    engine::Texture& texture = *car.paint->texture();
    texture.ClearDirty();
    car.Hit();
    const engine::TextureRect hit = texture.dirty();
    const engine::TextureRect rect =
        Whole ? engine::TextureRect{0, 0, kTextureSize, kTextureSize} : hit;
    {
        engine::GpuTextureCache cache;
        cache.Acquire(texture);
        for (auto _ : state) {
            texture.SetPixel(rect.x, rect.y, texture.GetPixel(rect.x, rect.y));
            texture.SetPixel(rect.x + rect.width - 1, rect.y + rect.height - 1,
                             texture.GetPixel(rect.x + rect.width - 1, rect.y + rect.height - 1));
            cache.Acquire(texture);
            glFinish();
        }
        state.counters["texels"] = static_cast<double>(rect.width) * rect.height;
    }
}

BENCHMARK(PaintHit)->Name("paint_hit")->Unit(benchmark::kMicrosecond);
BENCHMARK(PaintHitYard)->Name("paint_hit_yard_spray")->Unit(benchmark::kMicrosecond);
BENCHMARK(PhysicsRay)->Name("physics_ray")->Unit(benchmark::kMicrosecond);
BENCHMARK(PhysicsRayPastBody)->Name("physics_ray_past_body")->Unit(benchmark::kMicrosecond);
BENCHMARK(FullScan)->Name("full_scan")->Unit(benchmark::kMicrosecond);
BENCHMARK(Upload<false>)->Name("upload_hit_region")->Unit(benchmark::kMicrosecond);
BENCHMARK(Upload<true>)->Name("upload_whole_texture")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        PaintedCar check;  // a body that does not load would time nothing
        if (!check.Hit().hit) {
            std::fprintf(stderr, "the bench's nozzle misses the car body\n");
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the car body does not load: %s\n", e.what());
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double hit = reporter.Time("paint_hit"), scan = reporter.Time("full_scan");
    const double yardHit = reporter.Time("paint_hit_yard_spray");
    const double ray = reporter.Time("physics_ray");
    const double pastBody = reporter.Time("physics_ray_past_body");
    const double region = reporter.Time("upload_hit_region");
    const double whole = reporter.Time("upload_whole_texture");
    std::printf("\nRatios (time / time):\n");
    if (hit > 0 && scan > 0)
        std::printf("  full_scan / paint_hit = %6.1f (goal: at least 50)\n", scan / hit);
    if (yardHit > 0 && scan > 0)
        std::printf("  full_scan / paint_hit_yard_spray = %6.1f (the yard's 0.3 m soft spray)\n",
                    scan / yardHit);
    if (ray > 0 && scan > 0)
        std::printf("  full_scan / physics_ray = %6.1f (the most a hit that casts it can reach)\n",
                    scan / ray);
    if (pastBody > 0 && scan > 0)
        std::printf(
            "  full_scan / physics_ray_past_body = %6.1f (the same for the ray a landing "
            "hit casts)\n",
            scan / pastBody);
    if (region > 0 && whole > 0)
        std::printf("  upload_whole_texture / upload_hit_region = %6.1f\n", whole / region);
    else
        std::printf("  uploads not measured: no OpenGL context (set SDL_VIDEODRIVER=offscreen)\n");
    return 0;
}
