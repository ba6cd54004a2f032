/*
 * Renders the scene's depth from the light and hands it to the lit shader as a comparison texture.
 * Create must succeed first. In a frame, FitLight gives the light's matrix, BeginCasters redirects
 * drawing into the map, SetModel goes before each caster's draw call, EndCasters restores the
 * target, and BindTexture offers the result for sampling. The lit pass needs the same matrix that
 * was given to BeginCasters, or its lookups land on the wrong texels.
 */
#include "engine/render/shadow_map.h"

#include <epoxy/gl.h>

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

}  // namespace

ShadowMap::~ShadowMap() { Reset(); }

void ShadowMap::Reset() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
    framebuffer_ = texture_ = 0;
    // Moving an empty program in deletes the old one.
    depthProgram_ = ShaderProgram();
}

void ShadowMap::Abandon() {
    framebuffer_ = texture_ = 0;
    depthProgram_.Abandon();
}

bool ShadowMap::Create(std::string& error) {
    // Frees the objects of an earlier Create, so calling it again does not leak them.
    Reset();
    depthProgram_ = ShaderProgram::Build(kDepthVertexSource, kDepthFragmentSource, error);
    if (!depthProgram_) return false;
    model_ = depthProgram_.Uniform("uModel");
    lightViewProjection_ = depthProgram_.Uniform("uLightViewProjection");

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Lookups past the border repeat the edge texel instead of wrapping round to the far side of
    // the map.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Depth comparison in the sampler: linear filtering then blends four comparisons.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // The sampler yields 1 (lit) where the tested depth is no greater than the stored one, and 0
    // where a caster lies nearer to the light.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    // The caller may be drawing into a framebuffer of its own, so the binding is put back before
    // the status is even looked at, on success and failure alike.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    // No colour at all; glDrawBuffers is the form both GL 3.3 and ES 3.0 have.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "shadow map framebuffer incomplete (status " + std::to_string(status) + ")";
        Reset();
        return false;
    }
    return true;
}

glm::mat4 ShadowMap::FitLight(const glm::vec3& lightDirection, const glm::vec3& focus,
                              float radius) {
    // The direction must not be zero, as it could not be normalized; its length does not matter.
    const glm::vec3 dir = glm::normalize(lightDirection);
    // lookAt needs an up vector that is not parallel to the view. A light straight down, (0, -1,
    // 0), is parallel to the Y axis, so Z serves instead.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // Look at the world origin first, then move the focus to a whole texel in that view.
    const glm::mat4 rotation = glm::lookAt(glm::vec3(0.0f), dir, up);
    glm::vec3 inView = glm::vec3(rotation * glm::vec4(focus, 1.0f));
    // World size of one texel: a radius of 14 gives 28 / 2048, about 0.0137. A focus at x = 1.0 in
    // the light's view then snaps down to 73 texels, about 0.998. The radius must be above zero.
    const float texel = 2.0f * radius / static_cast<float>(kSize);
    inView.x = std::floor(inView.x / texel) * texel;
    inView.y = std::floor(inView.y / texel) * texel;
    // The eye stands back along the light far enough for casters a radius above the focus.
    const float back = 2.0f * radius;
    // Puts the focus at a depth of `back`, halfway through the projection's range of 0 to 2 *
    // back. With radius 14 that is 28 of 56 units, leaving equal room towards the light and beyond
    // the focus. Depth is not snapped, since only sideways shifts move the texel grid.
    const glm::mat4 view =
        glm::translate(glm::mat4(1.0f), -glm::vec3(inView.x, inView.y, inView.z + back)) * rotation;
    const glm::mat4 projection = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * back);
    return projection * view;
}

// There is one slot for the saved framebuffer and viewport, so a second BeginCasters before
// EndCasters would lose the caller's. Depth testing and depth writes stay as the caller set them;
// both the clear and the casters need writes switched on.
void ShadowMap::BeginCasters(const glm::mat4& lightViewProjection) {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer_);
    glGetIntegerv(GL_VIEWPORT, previousViewport_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, kSize, kSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Pushes the casters' depth back a little, so lit surfaces do not shadow themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    depthProgram_.Use();
    ShaderProgram::Set(lightViewProjection_, lightViewProjection);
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

void ShadowMap::BindTexture(int unit) const {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Leaves unit 0 active, so that a later glBindTexture does not replace the shadow map on
    // `unit`.
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine
