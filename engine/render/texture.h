#pragma once
// A picture in memory: RGBA8 texels, rows from the top down as in the PNG it came from, so
// that uv (u, v) reads texel (u * width, v * height) and v = 0 is the top row (as in glTF).
// Used for material textures and sprites. Main thread only.
//
// Like a Mesh, every Texture has an identity number (a copy gets a new one) and a version that
// every write bumps. It also keeps the rectangle changed by the writes since the last
// ClearDirty, so that the GPU copy can take up only that part (paint writes texels each frame).

#include <cstdint>
#include <glm/vec4.hpp>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// A block of texels: columns [x, x + width), rows [y, y + height).
struct TextureRect {
    int x = 0, y = 0, width = 0, height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    /// The smallest rectangle holding both (an empty one adds nothing).
    TextureRect United(const TextureRect& other) const;

    friend bool operator==(const TextureRect&, const TextureRect&) = default;
};

using Rgba8 = glm::u8vec4;

class Texture {
public:
    /// Largest width or height accepted, texels.
    static constexpr int kMaxSide = 8192;
    /// Largest width x height accepted (64 MB of texels).
    static constexpr std::int64_t kMaxTexels = std::int64_t{4096} * 4096;

    /// A `width` x `height` texture filled with `fill`. Throws std::invalid_argument for a side
    /// below 1 or above the limits.
    Texture(int width, int height, Rgba8 fill = Rgba8(255));
    /// A copy with its own identity number, all dirty.
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);

    /// Decodes a PNG held in memory. `file` and `place` name it in errors (LoadError): not a PNG,
    /// damaged, or larger than the limits.
    static std::shared_ptr<Texture> DecodePng(std::span<const std::uint8_t> bytes,
                                              const std::string& file,
                                              const std::string& place = "");

    std::uint64_t GetInstanceID() const { return id_; }
    std::uint64_t version() const { return version_; }
    int width() const { return width_; }
    int height() const { return height_; }

    /// All texels, row after row from the top.
    std::span<const Rgba8> pixels() const { return pixels_; }
    /// The texel at column x, row y; throws std::out_of_range outside the picture.
    Rgba8 GetPixel(int x, int y) const;
    /// Writes one texel; throws std::out_of_range outside the picture.
    void SetPixel(int x, int y, Rgba8 texel);
    /// Writes a block: `texels` holds rect.width x rect.height texels row by row. Throws
    /// std::out_of_range for a block outside the picture or texels of the wrong count.
    void SetPixels(const TextureRect& rect, std::span<const Rgba8> texels);
    /// Writes every texel.
    void Fill(Rgba8 texel);

    /// The rectangle written since the last ClearDirty (all of it for a new texture).
    const TextureRect& dirty() const { return dirty_; }
    /// The version at the last ClearDirty: dirty() covers every write after it.
    std::uint64_t dirtySinceVersion() const { return dirtySince_; }
    /// What a copy taken at `version` must take up to be current: nothing when it is current,
    /// dirty() when the copy is no older than dirtySinceVersion(), else the whole picture.
    TextureRect ChangedSince(std::uint64_t version) const;
    /// Starts a new dirty rectangle. The one GPU copy calls it after taking the changes up; any
    /// other copy older than now then takes up the whole picture, which is still correct.
    void ClearDirty();

private:
    void Touch(const TextureRect& rect);
    TextureRect Whole() const { return {0, 0, width_, height_}; }

    std::uint64_t id_;
    std::uint64_t version_ = 1;
    std::uint64_t dirtySince_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<Rgba8> pixels_;
    TextureRect dirty_;
};

}  // namespace engine
