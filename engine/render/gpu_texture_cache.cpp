/*
 * Keeps one GL texture per Texture id and brings it up to date on demand. Bind selects the unit
 * and passes a real texture on to Acquire, which creates the GL name if needed, binds it and calls
 * Upload when the version or size differs. Upload works on whatever is bound, so it relies on
 * Acquire having bound the entry first. Acquire also sets the used flag that EndFrame tests and
 * resets.
 */
#include "engine/render/gpu_texture_cache.h"

#include <epoxy/gl.h>

#include "engine/render/texture.h"

namespace engine {
namespace {

unsigned int NewTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    // The new texture stays bound on return; Bind relies on that when it fills the white texel.
    glBindTexture(GL_TEXTURE_2D, id);
    // No mipmaps: painted textures change every frame, and rebuilding the chain each time costs
    // more than the blur at a distance is worth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

}  // namespace

GpuTextureCache::~GpuTextureCache() {
    // The deletes need the context current. After Abandon the map is empty and white_ is 0, so no
    // GL call is made.
    for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.id);
    if (white_) glDeleteTextures(1, &white_);
}

void GpuTextureCache::Bind(Texture* texture, int unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    if (!texture) {
        if (!white_) {
            white_ = NewTexture();
            const unsigned char texel[4] = {255, 255, 255, 255};
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        }
        glBindTexture(GL_TEXTURE_2D, white_);
        return;
    }
    Acquire(*texture);
}

unsigned int GpuTextureCache::Acquire(Texture& texture) {
    Entry& entry = entries_[texture.GetInstanceID()];
    // A new entry has size 0 x 0, so the check below sends a texture of any real size to Upload.
    if (!entry.id) entry.id = NewTexture();
    glBindTexture(GL_TEXTURE_2D, entry.id);
    if (entry.version != texture.version() || entry.width != texture.width() ||
        entry.height != texture.height())
        Upload(entry, texture);
    entry.used = true;
    return entry.id;
}

void GpuTextureCache::Upload(Entry& entry, Texture& texture) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const bool sameSize = entry.width == texture.width() && entry.height == texture.height();
    const TextureRect rect = sameSize && entry.version != 0
                                 ? texture.ChangedSince(entry.version)
                                 : TextureRect{0, 0, texture.width(), texture.height()};
    const Rgba8* pixels = texture.pixels().data();
    if (!sameSize || entry.version == 0) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels);
    } else if (!rect.empty()) {
        // Rows of the block are read out of the whole picture in memory.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, texture.width());
        // For a picture 256 texels wide and a block at x 10, y 2, reading starts at texel 2 * 256
        // + 10 = 522, and each further row starts 256 texels later.
        glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x, rect.y, rect.width, rect.height, GL_RGBA,
                        GL_UNSIGNED_BYTE,
                        pixels + static_cast<std::size_t>(rect.y) * texture.width() + rect.x);
        // The row length is global GL state: left set, it would make later uploads of other widths
        // read the wrong rows.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    texels_ += static_cast<std::uint64_t>(rect.width) * static_cast<std::uint64_t>(rect.height);
    ++uploads_;
    entry.width = texture.width();
    entry.height = texture.height();
    entry.version = texture.version();
    texture.ClearDirty();
}

void GpuTextureCache::EndFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.used) {
            // Entry holds a bare GL name and has no destructor, so erasing it without this call
            // would leak the texture.
            glDeleteTextures(1, &it->second.id);
            it = entries_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

void GpuTextureCache::Abandon() {
    entries_.clear();
    // A zero name makes the next Bind(nullptr) create the white texture again in the new context.
    white_ = 0;
}

}  // namespace engine
