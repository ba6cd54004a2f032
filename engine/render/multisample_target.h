#pragma once
// The frame's 3D picture drawn with several samples a pixel, so that edges come out smooth: a
// multisampled framebuffer (colour, depth and stencil renderbuffers) the world draws into,
// resolved into the framebuffer that was bound before, over which the interface then draws
// untouched. Works the same on OpenGL 3.3 core and ES 3.0. Where the driver will not have it,
// the world is drawn straight into the framebuffer instead; the picture is only less smooth.
// Create, use and destroy on the main thread with the GL context current.

#include <glm/vec2.hpp>
#include <string>

namespace engine {

class MultisampleTarget {
public:
    /// Samples asked for when nothing else is said.
    static constexpr int kDefaultSamples = 4;

    /// `samples` a pixel, at most the driver's GL_MAX_SAMPLES; below 2 it stays off. Nothing is
    /// made on the GPU before the first Begin.
    explicit MultisampleTarget(int samples = kDefaultSamples) : requested_(samples) {}
    ~MultisampleTarget();
    MultisampleTarget(const MultisampleTarget&) = delete;
    MultisampleTarget& operator=(const MultisampleTarget&) = delete;

    /// Binds the multisampled framebuffer for the frame's drawing, `size` pixels large (made, or
    /// made again when the size changed), after noting the framebuffer bound now, which Resolve
    /// draws into. Returns false, with that framebuffer still bound, when off or refused: a
    /// refusal (too few samples, an incomplete framebuffer, a copy the driver rejects) turns the
    /// target off for good and leaves its reason in TakeNote.
    bool Begin(const glm::ivec2& size);

    /// After a Begin that returned true: copies the averaged samples into the framebuffer that
    /// was bound at Begin, which is bound again (for drawing and reading) on return.
    void Resolve();

    /// Once after a refusal: one line saying why the frame is drawn without multisampling. Empty
    /// otherwise.
    std::string TakeNote();

    /// Samples a pixel of the framebuffer in use; 0 while none is (off, refused, or not begun).
    int samples() const { return framebuffer_ ? samples_ : 0; }
    /// Size of the framebuffer in use in pixels; 0 x 0 while none is.
    glm::ivec2 size() const { return framebuffer_ ? size_ : glm::ivec2(0); }

    /// Deletes the GPU objects; the next Begin makes them again (unless refused before).
    void Release();

private:
    bool Create(const glm::ivec2& size, std::string& why);

    int requested_;
    int samples_ = 0;
    glm::ivec2 size_{0, 0};
    unsigned int framebuffer_ = 0, color_ = 0, depthStencil_ = 0;
    int resolveInto_ = 0;
    bool refused_ = false;
    std::string note_;
};

}  // namespace engine
