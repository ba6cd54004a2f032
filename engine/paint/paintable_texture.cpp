/*
 * Sets up paint on first use and keeps pixels, priorities and counts in step. Awake only lists the
 * texture with the scene; Ready builds the surface map first, because the priorities and the total
 * take their length from it, then hands the texture to the renderer. Clear resets all three
 * together, since Write works out each count change from the pixel it replaces.
 */
#include "engine/paint/paintable_texture.h"

#include <algorithm>

#include "engine/mesh/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"

namespace engine {

int ChannelCounts::Count(PaintChannel channel) const {
    const auto index = static_cast<int>(channel);
    return index >= 0 && index < 4 ? painted[index] : 0;
}

// Bit s stands for sub-mesh s: {0, 2} gives 5, and {70} sets bit 63. A list holding only negative
// numbers gives 0, which selects nothing.
std::uint64_t PaintableTexture::SubMeshMask() const {
    if (subMeshes.empty()) return ~std::uint64_t{0};
    std::uint64_t mask = 0;
    for (int s : subMeshes)
        if (s >= 0) mask |= std::uint64_t{1} << std::min(s, 63);
    return mask;
}

bool PaintableTexture::Ready() {
    if (tried_) return texture_ != nullptr;
    // Set before the checks, so a failure is final: later calls return false without trying again,
    // even if a mesh has been added since.
    tried_ = true;
    if (size < 1 || size > TexelSurfaceMap::kMaxSize) {
        error_ = gameObject().name() + ": PaintableTexture size " + std::to_string(size) +
                 " refused: it must be 1 to " + std::to_string(TexelSurfaceMap::kMaxSize);
        return false;
    }
    const MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
    if (!mesh) {
        error_ = gameObject().name() +
                 ": PaintableTexture has no mesh to paint (no MeshFilter "
                 "with a shared mesh beside it)";
        return false;
    }
    const std::uint64_t mask = SubMeshMask();
    surface_ = TexelSurfaceMap::Shared(*mesh, size, mask);
    texture_ = std::make_shared<Texture>(size, size, Rgba8(0));
    priority_.assign(static_cast<std::size_t>(surface_->count()), kUnpainted);
    counts_ = ChannelCounts{};
    counts_.total = surface_->count();
    if (auto* renderer = gameObject().GetComponent<MeshRenderer>()) {
        renderer->paintOverlay = texture_;
        renderer->paintSubMeshMask = mask;
    }
    return true;
}

PaintableTexture::~PaintableTexture() {
    if (set_) set_->Remove(*this);
}

void PaintableTexture::Awake() {
    set_ = &PaintableSet::Of(scene());
    set_->Add(*this);
}

void PaintableTexture::OnDestroy() {
    if (!texture_) return;
    // The overlay is taken off only while it is still this texture, so one set by someone else
    // stays.
    if (auto* renderer = gameObject().GetComponent<MeshRenderer>();
        renderer && renderer->paintOverlay == texture_)
        renderer->paintOverlay = nullptr;
}

void PaintableTexture::Clear() {
    if (!texture_) return;
    texture_->Fill(Rgba8(0));
    std::fill(priority_.begin(), priority_.end(), kUnpainted);
    counts_ = ChannelCounts{};
    counts_.total = surface_->count();
}

ChannelCounts PaintableTexture::Scan() const {
    ChannelCounts counts;
    if (!texture_) return counts;
    counts.total = surface_->count();
    const auto pixels = texture_->pixels();
    for (int i = 0; i < surface_->count(); ++i) {
        const int bits = PaintedBits(pixels[static_cast<std::size_t>(surface_->texel(i))]);
        for (int c = 0; c < 4; ++c) counts.painted[c] += (bits >> c) & 1;
    }
    return counts;
}

}  // namespace engine
