// The deformer's background pipeline under load, in counts rather than times (each run once):
//
//   hits/car        the real car body (assets/models/car.gltf#Body) with its convex collider
//                   and a threaded deformer, 60 frames a second of real time for 4 s, a ball's
//                   hit of three contact points every half second: write-backs, bakes started,
//                   bakes that reached the collider, the most deformer threads seen at once
//   returns/plane   a 160,000-vertex plane dented once, then the same return asked for every
//                   frame for 100 frames as fast as frames go: the same counts, and the seconds
//                   until the deformer has nothing left to do
//
// The counts come from the deformer's own instruments, read through its test access.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <thread>
#include <vector>

#include "engine/assets/asset_library.h"
#include "engine/deform/mesh_deformer.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/mesh/primitives.h"
#include "engine/physics/collision.h"
#include "engine/physics/mesh_collider.h"
#include "engine/scene/scene.h"
#include "tests/engine/deform/deformer_access.h"

namespace {

using Access = MeshDeformer::MeshDeformerTestAccess;
constexpr float kFrameSeconds = 1.0f / 60.0f;

std::shared_ptr<engine::Mesh> CarBody() {
    static engine::AssetLibrary assets(std::filesystem::path(__FILE__).parent_path().parent_path());
    return assets.MeshAsset("assets/models/car.gltf#Body");
}

struct Rig {
    engine::Scene scene;
    engine::GameObject& body = scene.CreateObject("body");
    engine::GameObject& ball = scene.CreateObject("ball");
    engine::MeshCollider* collider = nullptr;
    MeshDeformer::MeshDeformer* deformer = nullptr;
    int peakThreads = 0;

    Rig(std::shared_ptr<engine::Mesh> mesh, bool convex) {
        body.AddComponent<engine::MeshFilter>().SetSharedMesh(mesh);
        collider = &body.AddComponent<engine::MeshCollider>();
        collider->SetConvex(convex);
        collider->SetSharedMesh(mesh);
        deformer = &body.AddComponent<MeshDeformer::MeshDeformer>();
        deformer->useThreading = true;
        deformer->deformationMagnitudeScale = 0.6f;
        scene.Tick(kFrameSeconds);
        Settle();
    }
    void Frame() {
        scene.Tick(kFrameSeconds);
        peakThreads = std::max(peakThreads, Access::LiveThreads(*deformer));
    }
    void Settle() {
        while (!Access::Settled(*deformer)) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void Report(benchmark::State& state, int writeBacks, int started, int handedOver) {
        state.counters["writebacks"] = Access::WriteBacks(*deformer) - writeBacks;
        state.counters["bakes"] = Access::BakesStarted(*deformer) - started;
        state.counters["collider"] = Access::BakesHandedOver(*deformer) - handedOver;
        state.counters["threads"] = peakThreads;
    }
};

void Hits(benchmark::State& state) {
    for (auto _ : state) {
        Rig rig(CarBody(), true);
        const int w = Access::WriteBacks(*rig.deformer), s = Access::BakesStarted(*rig.deformer),
                  h = Access::BakesHandedOver(*rig.deformer);
        const auto& vertices = CarBody()->vertices();
        auto next = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 240; ++frame) {
            if (frame % 30 == 0) {
                engine::Collision hit;
                hit.gameObject = &rig.ball;
                hit.relativeVelocity = {0.0f, -12.0f, 0.0f};
                for (std::size_t k = 0; k < 3; ++k) {
                    engine::ContactPoint contact;
                    contact.point = vertices[(static_cast<std::size_t>(frame) * 7919 + k * 131) %
                                             vertices.size()];
                    hit.contacts.push_back(contact);
                }
                rig.deformer->OnCollisionEnter(hit);
            }
            rig.Frame();
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        rig.Settle();
        rig.Report(state, w, s, h);
    }
}

void Returns(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Rig rig(engine::primitives::MakePlane(glm::vec2(2.0f), 399), false);
        const int change =
            rig.deformer->AddDeformPoint({0.2f, 0.0f, 0.1f}, &rig.ball, {0.0f, -20.0f, 0.0f});
        rig.Settle();
        const int w = Access::WriteBacks(*rig.deformer), s = Access::BakesStarted(*rig.deformer),
                  h = Access::BakesHandedOver(*rig.deformer);
        state.ResumeTiming();
        for (int frame = 0; frame < 100; ++frame) {
            rig.deformer->ReturnChunksToOriginal(change);
            rig.Frame();
        }
        rig.Settle();
        state.PauseTiming();
        rig.Report(state, w, s, h);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(Hits)->Name("hits/car")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Returns)
    ->Name("returns/plane")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
