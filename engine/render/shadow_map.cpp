#include "engine/render/shadow_map.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

constexpr const char* kDepthVertexSource = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0); }
)";

// Empty on purpose: the depth is written without any help from the fragment stage, and the
// framebuffer has no colour to fill.
constexpr const char* kDepthFragmentSource = R"(
void main() {}
)";

// The fit moves in steps of an eighth of the map's edge: the map covers the asked-for square
// plus half a step on each side, so the square fits wherever the focus is within its cell.
constexpr float kCellsPerEdge = 8.0f;

}  // namespace

ShadowMap::~ShadowMap() { Reset(); }

void ShadowMap::DeleteTargets() {
    for (Target& t : targets_) {
        if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
        if (t.texture) glDeleteTextures(1, &t.texture);
        t = Target{};
    }
    size_ = 0;
}

void ShadowMap::Reset() {
    DeleteTargets();
    depthProgram_ = ShaderProgram();
}

void ShadowMap::Abandon() {
    for (Target& t : targets_) t = Target{};
    size_ = 0;
    depthProgram_.Abandon();
}

int ShadowMap::SizeFor(const glm::ivec2& viewport) {
    const int edge = std::max(viewport.x, viewport.y);
    int size = kMinSize;
    while (size < kMaxSize && size * 2 <= edge) size *= 2;
    return size;
}

bool ShadowMap::Create(std::string& error) {
    Reset();
    depthProgram_ = ShaderProgram::Build(kDepthVertexSource, kDepthFragmentSource, error);
    if (!depthProgram_) return false;
    model_ = depthProgram_.Uniform("uModel");
    lightViewProjection_ = depthProgram_.Uniform("uLightViewProjection");
    return true;
}

bool ShadowMap::Resize(int size, std::string& error) {
    if (size == size_) return true;
    DeleteTargets();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLenum status = GL_FRAMEBUFFER_COMPLETE;
    for (Target& t : targets_) {
        glGenTextures(1, &t.texture);
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Depth comparison in the sampler: linear filtering then blends four comparisons.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindTexture(GL_TEXTURE_2D, 0);

        glGenFramebuffers(1, &t.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.texture, 0);
        // No colour at all; glDrawBuffers is the form both GL 3.3 and ES 3.0 have.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (status == GL_FRAMEBUFFER_COMPLETE) status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "shadow map framebuffer incomplete (status " + std::to_string(status) + ")";
        DeleteTargets();
        return false;
    }
    size_ = size;
    return true;
}

glm::mat4 ShadowMap::FitLight(const glm::vec3& lightDirection, const glm::vec3& focus, float radius,
                              int size) {
    const glm::vec3 dir = glm::normalize(lightDirection);
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // covered = radius + cell / 2 with cell = 2 covered / kCellsPerEdge.
    const float covered = radius / (1.0f - 1.0f / kCellsPerEdge);
    const float texel = 2.0f * covered / static_cast<float>(size);
    const float cell = std::round(2.0f * covered / kCellsPerEdge / texel) * texel;
    // Look at the world origin first, then move the focus to the nearest cell in that view
    // (depth too, so the cached depths stay right).
    const glm::mat4 rotation = glm::lookAt(glm::vec3(0.0f), dir, up);
    glm::vec3 inView = glm::vec3(rotation * glm::vec4(focus, 1.0f));
    inView = glm::round(inView / cell) * cell;
    // The eye stands back along the light far enough for casters well above the focus.
    const float back = 2.0f * covered;
    const glm::mat4 view =
        glm::translate(glm::mat4(1.0f), -glm::vec3(inView.x, inView.y, inView.z + back)) * rotation;
    const glm::mat4 projection =
        glm::ortho(-covered, covered, -covered, covered, 0.0f, 2.0f * back);
    return projection * view;
}

void ShadowMap::Bind(const Target& target, const glm::mat4& lightViewProjection) {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer_);
    glGetIntegerv(GL_VIEWPORT, previousViewport_);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, size_, size_);
    // Pushes the casters' depth back a little, so lit surfaces do not shadow themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    depthProgram_.Use();
    ShaderProgram::Set(lightViewProjection_, lightViewProjection);
}

void ShadowMap::BeginCasters(Layer layer, const glm::mat4& lightViewProjection) {
    Bind(targets_[static_cast<int>(layer)], lightViewProjection);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::BeginOverCached(const glm::mat4& lightViewProjection, const glm::ivec4& copied) {
    const Target& cached = targets_[static_cast<int>(Layer::Cached)];
    const Target& frame = targets_[static_cast<int>(Layer::Frame)];
    Bind(frame, lightViewProjection);
    if (copied.x < copied.z && copied.y < copied.w) {
        // Same size and format on both sides: a straight copy on GL 3.3 and ES 3.0 alike. The
        // scissor test would clip it.
        GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, cached.framebuffer);
        glBlitFramebuffer(copied.x, copied.y, copied.z, copied.w, copied.x, copied.y, copied.z,
                          copied.w, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer);
        if (scissor) glEnable(GL_SCISSOR_TEST);
    }
}

void ShadowMap::SetModel(const glm::mat4& model) const { ShaderProgram::Set(model_, model); }

// The depth program stays in use afterwards, so the caller has to select its own before drawing
// on.
void ShadowMap::EndCasters() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer_));
    glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2],
               previousViewport_[3]);
}

void ShadowMap::BindTexture(Layer layer, int unit) const {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, targets_[static_cast<int>(layer)].texture);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine
