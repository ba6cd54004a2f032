#pragma once
// The GPU copies of the textures being drawn, keyed by Texture::GetInstanceID(). A texture is
// uploaded whole the first time it is asked for (or when its size changed); after that only
// the rectangle written since (Texture::ChangedSince) goes up, with glTexSubImage2D. The copies
// of textures nobody asked for during a frame are freed at the frame's end. A 1 x 1 white
// texture stands in for "no texture", so that the shader always multiplies by a texel.
// Main thread, with the GL context current.

#include <cstdint>
#include <unordered_map>

namespace engine {

class Texture;

class GpuTextureCache {
public:
    GpuTextureCache() = default;
    ~GpuTextureCache();
    GpuTextureCache(const GpuTextureCache&) = delete;
    GpuTextureCache& operator=(const GpuTextureCache&) = delete;

    /// Binds the GPU copy of `texture` (the white one for nullptr) to texture unit `unit`,
    /// uploading what changed first, and marks it used this frame. Leaves `unit` active.
    /// Texture::ClearDirty is called after an upload.
    void Bind(Texture* texture, int unit);
    /// The GL name of `texture`'s copy, uploading what changed first (with the texture bound to
    /// the active unit), and marks it used this frame.
    unsigned int Acquire(Texture& texture);
    /// Frees the copies not bound since the previous EndFrame.
    void EndFrame();

    /// Textures held on the GPU, the white one not counted.
    std::size_t size() const { return entries_.size(); }
    /// Uploads done so far (whole or in part), the white one not counted.
    std::uint64_t uploadCount() const { return uploads_; }
    /// Texels sent up so far.
    std::uint64_t texelsUploaded() const { return texels_; }

    /// Forgets every copy without GL calls: the context is gone and took them along.
    void Abandon();

private:
    struct Entry {
        unsigned int id = 0;
        int width = 0, height = 0;
        std::uint64_t version = 0;
        bool used = false;
    };
    void Upload(Entry& entry, Texture& texture);

    std::unordered_map<std::uint64_t, Entry> entries_;
    unsigned int white_ = 0;
    std::uint64_t uploads_ = 0;
    std::uint64_t texels_ = 0;
};

}  // namespace engine
