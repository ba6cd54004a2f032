/*
 * Gives a frame a multisampled framebuffer to draw into and copies the result back to the one
 * bound before. Begin notes that framebuffer, makes the GPU objects when there are none or the
 * size changed, and binds them; Resolve averages the samples into the noted one and binds it
 * again. Creation ends with a trial Resolve, so a driver's refusal shows up in Begin, which then
 * gives up for good and keeps the reason for TakeNote.
 */
#include "engine/render/multisample_target.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/render/gl_api.h"

namespace engine {

namespace {

// ES resolves only into a framebuffer of the very same colour format, so the samples are kept
// in the format of the one resolved into.
GLenum ColorFormatOf(GLint framebuffer) {
    // The window's own framebuffer has no numbered attachments, and the name for its colour buffer
    // differs between ES and desktop GL.
    const GLenum attachment = framebuffer != 0                ? GL_COLOR_ATTACHMENT0
                              : CurrentGlApi() == GlApi::Es30 ? GL_BACK
                                                              : GL_BACK_LEFT;
    GLint bits[4] = {0, 0, 0, 0};
    const GLenum names[4] = {
        GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE,
        GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE};
    // Queries whatever is bound for drawing, so `framebuffer` must be bound there when this is
    // called.
    for (int i = 0; i < 4; ++i)
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, names[i], &bits[i]);
    // Channel sizes 5, 6, 5 give GL_RGB565; 8, 8, 8, 8 give GL_RGBA8; 8, 8, 8, 0 give GL_RGB8.
    if (bits[0] == 5 && bits[1] == 6 && bits[2] == 5) return GL_RGB565;
    return bits[3] > 0 ? GL_RGBA8 : GL_RGB8;
}

// GL may hold several error flags and hands out one per call, hence the loop. Create empties them
// so that its final check sees only errors of its own.
void ClearGlErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace

MultisampleTarget::~MultisampleTarget() { Release(); }

// Leaves refused_ alone, so a target that was refused stays off.
void MultisampleTarget::Release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depthStencil_) glDeleteRenderbuffers(1, &depthStencil_);
    framebuffer_ = color_ = depthStencil_ = 0;
    size_ = {0, 0};
}

bool MultisampleTarget::Begin(const glm::ivec2& size) {
    // An empty size only skips this frame; it is not a refusal, and a later Begin with a real size
    // works.
    if (refused_ || requested_ < 2 || size.x <= 0 || size.y <= 0) return false;
    // Must come before Create, which reads the colour format of this framebuffer and makes its
    // trial copy into it.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &resolveInto_);
    if (!framebuffer_ || size != size_) {
        std::string why;
        if (!Create(size, why)) {
            Release();
            refused_ = true;
            note_ = "drawing without multisampling: " + why;
            // Create may have failed with its own framebuffer bound, and deleting a bound
            // framebuffer falls back to 0, which need not be the caller's.
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(resolveInto_));
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
}

bool MultisampleTarget::Create(const glm::ivec2& size, std::string& why) {
    Release();
    GLint maxSamples = 0, maxSize = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // Asking for 8 where the driver allows 4 gives 4. Fewer than 2 would smooth nothing, so that
    // is a refusal.
    samples_ = std::min(requested_, static_cast<int>(maxSamples));
    if (samples_ < 2) {
        why = "the driver offers " + std::to_string(maxSamples) + " samples a pixel";
        return false;
    }
    if (size.x > maxSize || size.y > maxSize) {
        why = "the drawable " + std::to_string(size.x) + " x " + std::to_string(size.y) +
              " is larger than the driver's largest renderbuffer (" + std::to_string(maxSize) + ")";
        return false;
    }
    ClearGlErrors();
    // Asked before the new framebuffer is bound, while the one to resolve into is still the draw
    // framebuffer.
    const GLenum colorFormat = ColorFormatOf(resolveInto_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, colorFormat, size.x, size.y);
    glGenRenderbuffers(1, &depthStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, size.x,
                                     size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depthStencil_);
    // Set before the trial copy, because Resolve takes its rectangle from size_.
    size_ = size;
    if (const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        status != GL_FRAMEBUFFER_COMPLETE) {
        why = "the multisampled framebuffer is incomplete (status " + std::to_string(status) + ")";
        return false;
    }
    // A trial copy now rather than a black frame later: a driver may refuse a resolve between
    // formats it takes for different. The frame about to be drawn covers what it leaves.
    Resolve();
    // No error was read since ClearGlErrors, so this also catches a failed allocation of the
    // renderbuffers above.
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        why = "the driver refuses to resolve it (GL error " + std::to_string(error) + ")";
        return false;
    }
    return true;
}

void MultisampleTarget::Resolve() {
    // The scissor test would clip the copy.
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    // Switched back on at the end if it was on, so the caller's state survives.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(resolveInto_));
    // Told the samples are done with, a phone's tiled GPU need not write the depth back to
    // memory before the copy, nor the colour after it: the next frame clears them.
    const bool es = CurrentGlApi() == GlApi::Es30;
    const GLenum depthStencil[2] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    const GLenum color = GL_COLOR_ATTACHMENT0;
    // Only colour is copied, so depth and stencil can go before the blit, but colour only after
    // it. On ES the samples are therefore undefined once Resolve returns.
    if (es) glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, depthStencil);
    // Both rectangles are the same because a multisampled source cannot be scaled while it is
    // resolved.
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    if (es) glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 1, &color);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(resolveInto_));
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

std::string MultisampleTarget::TakeNote() {
    std::string note;
    // The swap empties note_, so a caller asking every frame gets the reason once.
    note.swap(note_);
    return note;
}

}  // namespace engine
