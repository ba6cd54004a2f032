// 10,000 live particles per frame: the ParticleSystem's update plus writing their instances
// (and, with a GL context, sending them to the GPU buffer) against a plain loop doing the same
// arithmetic over a bare array of the same particles. Printed as ratios to the plain loop.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <glm/glm.hpp>
#include <vector>

#include "bench/ratio_reporter.h"
#include "engine/core/random.h"
#include "engine/fx/particle_renderer.h"
#include "engine/fx/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace {

constexpr int kParticles = 10000;
constexpr float kFrame = 1.0f / 60.0f;

GLuint gBuffer = 0;  // the instance buffer, when a GL context could be made

engine::ParticleSystem& MakeSystem(engine::Scene& scene) {
    engine::random::Seed(5);
    auto& p = scene.CreateObject("Sparks").AddComponent<engine::ParticleSystem>();
    p.maxParticles = kParticles;
    p.startLifetime = 1.0e6f;  // all stay alive for the whole run
    p.startSpeed = 3.0f;
    p.Emit(kParticles);
    return p;
}

void Upload(const std::vector<engine::ParticleInstance>& instances, std::size_t n) {
    if (!gBuffer) return;
    glBindBuffer(GL_ARRAY_BUFFER, gBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(n * sizeof(engine::ParticleInstance)),
                    instances.data());
}

void SystemFrame(benchmark::State& state) {
    engine::Scene scene;
    engine::ParticleSystem& p = MakeSystem(scene);
    std::vector<engine::ParticleInstance> instances(kParticles);
    for (auto _ : state) {
        p.Simulate(kFrame);
        const std::size_t n = engine::WriteParticleInstances(p, instances);
        Upload(instances, n);
        benchmark::DoNotOptimize(instances.data());
    }
    if (gBuffer) glFinish();
    state.counters["particles"] = p.particleCount();
}

// The same arithmetic with nothing around it: age, fall, move, then size and colour by age.
void PlainLoop(benchmark::State& state) {
    engine::Scene scene;
    engine::ParticleSystem& p = MakeSystem(scene);
    std::vector<engine::Particle> particles(p.Particles().begin(), p.Particles().end());
    std::vector<engine::ParticleInstance> instances(kParticles);
    const glm::vec3 g = p.gravity;
    for (auto _ : state) {
        for (std::size_t i = 0; i < particles.size(); ++i) {
            engine::Particle& q = particles[i];
            q.remainingLifetime -= kFrame;
            q.velocity += g * kFrame;
            q.position += q.velocity * kFrame;
            const float age = 1.0f - q.remainingLifetime / q.startLifetime;
            instances[i] = {q.position.x, q.position.y, q.position.z,
                            glm::mix(p.startSize, p.endSize, age),
                            glm::mix(p.startColor, p.endColor, age)};
        }
        Upload(instances, particles.size());
        benchmark::DoNotOptimize(instances.data());
    }
    if (gBuffer) glFinish();
}

BENCHMARK(PlainLoop)->Name("plain_loop")->Unit(benchmark::kMicrosecond);
BENCHMARK(SystemFrame)->Name("particle_system")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // A GL context for the buffer writes; without one both sides skip the upload alike.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
    }
    if (context) {
        glGenBuffers(1, &gBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, gBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kParticles * sizeof(engine::ParticleInstance)),
                     nullptr, GL_STREAM_DRAW);
    } else {
        std::fprintf(stderr, "no GL context (%s): timing the CPU side only\n", SDL_GetError());
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double plain = reporter.Time("plain_loop");
    std::printf("\nRatios (time / time), %d live particles%s:\n", kParticles,
                gBuffer ? " written to a GL buffer" : "");
    if (const double t = reporter.Time("particle_system"); plain > 0 && t > 0)
        std::printf("  particle_system / plain_loop = %6.2f\n", t / plain);

    if (gBuffer) glDeleteBuffers(1, &gBuffer);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
