/*
 * Draws particles as camera-facing quads: the CPU writes one instance per particle, and the vertex
 * shader spreads a shared quad along the camera's right and up. Draw has EnsureGpu build or
 * rebuild the GL objects, then walks the active objects, passing each system through one CPU array
 * and one GPU buffer that the next system overwrites. Blend and depth state is set when the first
 * system with particles turns up and reset after the walk, so a scene without any leaves that
 * state alone.
 */
#include "engine/fx/particle_renderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <glm/glm.hpp>

#include "engine/fx/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/shader_program.h"
#include "engine/scene/scene_walk.h"

namespace engine {
namespace {

// Without a version line: ShaderProgram puts the right one for the context in front.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 corner;
layout(location = 1) in vec4 centerSize;
layout(location = 2) in vec4 color;
uniform mat4 viewProjection;
uniform vec3 cameraRight;
uniform vec3 cameraUp;
out vec4 vColor;
out vec2 vCorner;
void main() {
    vec3 world = centerSize.xyz + (cameraRight * corner.x + cameraUp * corner.y) * centerSize.w;
    gl_Position = viewProjection * vec4(world, 1.0);
    vColor = color;
    vCorner = corner;
}
)";

// A soft round dot rather than a square.
constexpr const char* kFragment = R"(
in vec4 vColor;
in vec2 vCorner;
out vec4 fragColor;
void main() {
    float r = length(vCorner) * 2.0;
    if (r > 1.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r * r));
}
)";

}  // namespace

std::size_t WriteParticleInstances(const ParticleSystem& system, std::span<ParticleInstance> out) {
    const std::span<const Particle> particles = system.Particles();
    // The shorter of the two spans bounds the loop, so a small `out` truncates the list.
    const std::size_t n = std::min(out.size(), particles.size());
    const bool local = system.simulationSpace == SimulationSpace::Local;
    const glm::mat4 model = local ? system.transform().localToWorldMatrix() : glm::mat4(1.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const Particle& p = particles[i];
        // Age runs from 0 at birth to 1 at death: with 0.5 s left of 2 s it is 1 - 0.25 = 0.75. A
        // zero start lifetime counts as fully aged, which avoids dividing by zero.
        const float age = p.startLifetime > 0.0f
                              ? 1.0f - std::clamp(p.remainingLifetime / p.startLifetime, 0.0f, 1.0f)
                              : 1.0f;
        // Local particles are stored relative to their system, so they follow its transform; w = 1
        // lets the translation apply.
        const glm::vec3 at = local ? glm::vec3(model * glm::vec4(p.position, 1.0f)) : p.position;
        out[i] = {at.x, at.y, at.z, glm::mix(system.startSize, system.endSize, age),
                  glm::mix(system.startColor, system.endColor, age)};
    }
    return n;
}

// Owns the GL names. The destructor deletes them in whatever context is current, so Abandon must
// come first when that is not the one they were made in.
struct ParticleRenderer::Gpu {
    ShaderProgram shader;
    GLuint vao = 0;
    GLuint quad = 0;
    GLuint instances = 0;
    std::size_t instanceBytes = 0;
    int viewProjection = -1, cameraRight = -1, cameraUp = -1;

    ~Gpu() {
        if (vao) glDeleteVertexArrays(1, &vao);
        if (quad) glDeleteBuffers(1, &quad);
        if (instances) glDeleteBuffers(1, &instances);
    }
    // Zeroed names make the destructor skip its deletes; the same numbers may name live objects in
    // the current context.
    void Abandon() {
        shader.Abandon();
        vao = quad = instances = 0;
    }
};

// Defined here, where Gpu is complete, because unique_ptr needs the full type to destroy it.
ParticleRenderer::ParticleRenderer() = default;

ParticleRenderer::~ParticleRenderer() {
    if (gpu_ && SDL_GL_GetCurrentContext() != context_) gpu_->Abandon();
}

bool ParticleRenderer::EnsureGpu() {
    void* current = SDL_GL_GetCurrentContext();
    if (gpu_ && current != context_) {
        gpu_->Abandon();
        gpu_.reset();
    }
    if (gpu_) return true;
    // A failed build leaves its message in error_, so later frames return here instead of
    // compiling again.
    if (!error_.empty()) return false;
    // Held locally until everything is set up, so a failed build leaves gpu_ null.
    auto gpu = std::make_unique<Gpu>();
    gpu->shader = ShaderProgram::Build(kVertex, kFragment, error_);
    if (!gpu->shader) return false;
    gpu->viewProjection = gpu->shader.Uniform("viewProjection");
    gpu->cameraRight = gpu->shader.Uniform("cameraRight");
    gpu->cameraUp = gpu->shader.Uniform("cameraUp");

    // Corners lie half a unit from the centre, so an instance's size is the quad's full edge
    // length.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &gpu->vao);
    glBindVertexArray(gpu->vao);
    glGenBuffers(1, &gpu->quad);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->quad);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this call, so each buffer is bound before its
    // pointers are set.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &gpu->instances);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->instances);
    const auto stride = GLsizei(sizeof(ParticleInstance));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    // Divisor 1 steps once per instance, while the corner attribute keeps stepping per vertex.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ParticleInstance, color)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    gpu_ = std::move(gpu);
    context_ = current;
    return true;
}

bool ParticleRenderer::Draw(const Scene& scene, const Camera& camera,
                            const glm::ivec2& viewportSize) {
    stats_ = Stats{};
    // An empty viewport has nothing to draw and would divide by zero in the aspect ratio below; it
    // counts as success.
    if (viewportSize.x <= 0 || viewportSize.y <= 0) return true;
    if (!EnsureGpu()) return false;
    Gpu& gpu = *gpu_;
    const glm::mat4 view = camera.viewMatrix();
    const glm::mat4 viewProjection =
        camera.projectionMatrix(float(viewportSize.x) / float(viewportSize.y)) * view;
    // The camera's right and up in world space are the first two rows of the view rotation.
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    // glm indexes [column][row], so holding the second index fixed reads along a row.
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);

    bool began = false;
    ForEachActiveObject(scene, [&](GameObject& object) {
        for (ParticleSystem* system : object.GetComponents<ParticleSystem>()) {
            if (!system->enabled() || system->particleCount() == 0) continue;
            const auto count = std::size_t(system->particleCount());
            if (instances_.size() < count) instances_.resize(count);
            const std::size_t n = WriteParticleInstances(*system, instances_);
            if (!began) {
                began = true;
                glViewport(0, 0, viewportSize.x, viewportSize.y);
                glEnable(GL_DEPTH_TEST);
                // Depth writes stay off so that overlapping translucent quads do not cut holes in
                // one another.
                glDepthMask(GL_FALSE);
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                gpu.shader.Use();
                ShaderProgram::Set(gpu.viewProjection, viewProjection);
                ShaderProgram::Set(gpu.cameraRight, right);
                ShaderProgram::Set(gpu.cameraUp, up);
                glBindVertexArray(gpu.vao);
                // Bound separately for the uploads below, since a vertex array does not restore
                // the GL_ARRAY_BUFFER binding.
                glBindBuffer(GL_ARRAY_BUFFER, gpu.instances);
            }
            const std::size_t bytes = n * sizeof(ParticleInstance);
            if (bytes > gpu.instanceBytes) {
                // At least doubles, so slow growth seldom reallocates: from 3200 bytes, a need for
                // 3520 gives 6400.
                gpu.instanceBytes = std::max(bytes, gpu.instanceBytes * 2);
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(gpu.instanceBytes), nullptr,
                             GL_STREAM_DRAW);
            }
            // Overwriting from offset 0 is fine because GL runs commands in order: the previous
            // system's draw still sees its own data.
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances_.data());
            glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, GLsizei(n));
            ++stats_.drawCalls;
            ++stats_.systemsDrawn;
            stats_.particlesDrawn += int(n);
        }
    });
    if (began) {
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glUseProgram(0);
        // With the depth mask left off, a later depth clear would have no effect.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
    }
    return true;
}

}  // namespace engine
