#pragma once
// Paint over an object's mesh: a square RGBA8 texture in the mesh's uv space, cleared
// transparent, that the object's MeshRenderer draws over its surface colour. The texels hold
// premultiplied colour (rgb already times alpha), so a half-sprayed texel is half as red as a
// fully sprayed one, and its bytes say how much paint lies there.
//
// Beside a MeshFilter (its shared mesh gives the uvs and the surface points; the map from texel
// to surface point is built once per mesh and size, see TexelSurfaceMap) and a MeshRenderer.
// The map and the counts are made on first use (Ready(), or Start); `size` and `subMeshes` are
// read then. The texture itself (and the renderer's overlay) waits for the first write or the
// first call of texture(): a car that is never painted never allocates one; until then the
// renderer draws a shared 1 x 1 transparent overlay, which looks as the untouched texture does.
// Only the texels on the surface are ever written; the counts per channel are kept up to date by
// every write, so a counter never scans the texture. The renderer uploads only the rectangle
// written since its last upload, once per frame. On waking it joins its scene's PaintableSet, which
// painters look through first; one whose object never woke (inactive, or given the texture while
// being destroyed) takes no paint. Main thread only.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/paint/paint_channel.h"
#include "engine/paint/paintable_set.h"
#include "engine/paint/texel_surface_map.h"
#include "engine/reflect/type_of.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"

namespace engine {

/// Painted texels per channel (indexed by PaintChannel) and the texels on the surface.
struct ChannelCounts {
    int painted[4] = {0, 0, 0, 0};
    int total = 0;

    int Count(PaintChannel channel) const;
    friend bool operator==(const ChannelCounts&, const ChannelCounts&) = default;
};

class PaintableTexture : public Component {
public:
    /// A texel counts as painted on a channel when that byte is above this.
    static constexpr int kPaintedAbove = 127;
    /// No paint yet: any hit may write the texel.
    static constexpr int kUnpainted = std::numeric_limits<int>::min();

    /// Side of the square texture, texels (data accepts 1..4096; code's others are refused by
    /// Ready with a message).
    int size = 256;
    /// The sub-meshes that take paint, by number (the body's paint but not its glass, say);
    /// empty: all of them. Numbers from 63 on count as 63.
    std::vector<int> subMeshes;

    /// Makes the texture and the map if not done yet. False, with the reason in error(), when
    /// there is no mesh or the size is refused; it then paints nothing and counts nothing.
    bool Ready();
    /// Why Ready failed; empty otherwise.
    const std::string& error() const { return error_; }
    /// Whether Ready has been tried (and so surface() says for good whether it takes paint).
    bool tried() const { return tried_; }
    /// Whether it woke and is in its scene's PaintableSet: only then does it take paint.
    bool listed() const { return set_ != nullptr; }

    /// The paint, made (transparent) on the first call after Ready succeeds; null before.
    const std::shared_ptr<Texture>& texture() {
        if (!texture_ && surface_) MakeTexture();
        return texture_;
    }
    /// Whether the texture has been made yet (by a write or by texture()).
    bool textureMade() const { return texture_ != nullptr; }
    /// The texel -> surface map (null before Ready succeeds).
    const TexelSurfaceMap* surface() const { return surface_.get(); }

    /// The colour of surface texel `i` (TexelSurfaceMap numbering).
    Rgba8 TexelOf(int i) const {
        return texture_ ? texture_->pixels()[static_cast<std::size_t>(surface_->texel(i))]
                        : Rgba8(0);
    }
    /// The priority surface texel `i` was last written at, or kUnpainted.
    int PriorityOf(int i) const {
        return texture_ ? priority_[static_cast<std::size_t>(i)] : kUnpainted;
    }
    /// Writes surface texel `i` unless it was written at a higher priority; the counts follow
    /// the change. Returns whether the texel changed. `i` must be below surface()->count().
    bool Write(int i, Rgba8 value, int priority) {
        // Inline: a decal writes a hundred texels or so per hit.
        if (!texture_) MakeTexture();
        int& held = priority_[static_cast<std::size_t>(i)];
        if (priority < held) return false;
        held = priority;
        const Rgba8 old = TexelOf(i);
        if (old == value) return false;
        const int before = PaintedBits(old), after = PaintedBits(value);
        for (int c = 0; c < 4; ++c) counts_.painted[c] += ((after >> c) & 1) - ((before >> c) & 1);
        texture_->SetPixel(surface_->column(i), surface_->row(i), value);
        return true;
    }
    /// Makes every texel transparent and unpainted again.
    void Clear();

    /// The counts as kept up to date by the writes.
    const ChannelCounts& counts() const { return counts_; }
    /// The counts found by reading every surface texel: what counts() must equal. For tests and
    /// for repair after the texture was written past Write.
    ChannelCounts Scan() const;
    /// Takes the counts from Scan().
    void Recount() { counts_ = Scan(); }

    ~PaintableTexture() override;

    void Awake() override;
    void Start() override { Ready(); }
    void OnDestroy() override;

    static void Reflect(auto& r) {
        r.Field("size", &PaintableTexture::size).Range(1.0, TexelSurfaceMap::kMaxSize);
        r.Field("subMeshes", &PaintableTexture::subMeshes);
    }

private:
    /// Bit per PaintChannel value: whether the texel counts as painted there.
    static int PaintedBits(Rgba8 texel) {
        return (texel.a > kPaintedAbove ? 1 : 0) | (texel.r > kPaintedAbove ? 2 : 0) |
               (texel.g > kPaintedAbove ? 4 : 0) | (texel.b > kPaintedAbove ? 8 : 0);
    }
    std::uint64_t SubMeshMask() const;
    /// The 1 x 1 transparent overlay the renderer draws until the texture is made.
    static const std::shared_ptr<Texture>& Blank();
    /// The transparent texture and its priorities, handed to the renderer. After Ready.
    void MakeTexture();

    std::shared_ptr<Texture> texture_;
    std::shared_ptr<const TexelSurfaceMap> surface_;
    std::vector<int> priority_;
    ChannelCounts counts_;
    std::uint64_t mask_ = 0;  // SubMeshMask() and size as Ready read them
    int side_ = 0;
    std::string error_;
    bool tried_ = false;
    PaintableSet* set_ = nullptr;  // the scene's, which outlives its components
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::PaintableTexture);
