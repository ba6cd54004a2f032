/*
 * Sets up the paint layer of a mesh in two stages and counts what is painted on it. Ready checks
 * the settings once and fetches the texel map, leaving a shared transparent texel on the renderer;
 * MakeTexture later swaps in the full texture with one priority per surface texel. Waking enters
 * the object in the scene's set, where painters find it, and destruction takes it out.
 */
#include "engine/paint/paintable_texture.h"

#include <algorithm>

#include "engine/mesh/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"

namespace engine {

// The channel's enum value is the index, so painted[0] is A, not R; a value outside 0..3 counts 0.
int ChannelCounts::Count(PaintChannel channel) const {
    const auto index = static_cast<int>(channel);
    return index >= 0 && index < 4 ? painted[index] : 0;
}

// An empty list selects every sub-mesh. Negative entries are skipped and those above 63 share bit
// 63: {0, 2} gives 5, {70} sets bit 63 alone.
std::uint64_t PaintableTexture::SubMeshMask() const {
    if (subMeshes.empty()) return ~std::uint64_t{0};
    std::uint64_t mask = 0;
    for (int s : subMeshes)
        if (s >= 0) mask |= std::uint64_t{1} << std::min(s, 63);
    return mask;
}

bool PaintableTexture::Ready() {
    if (tried_) return surface_ != nullptr;
    // Set before the checks, so a failure sticks too: later calls return false without looking
    // again.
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
    mask_ = SubMeshMask();
    // Kept apart from `size`, so the texture made later matches the map even if `size` has changed
    // since.
    side_ = size;
    surface_ = TexelSurfaceMap::Shared(*mesh, size, mask_);
    counts_ = ChannelCounts{};
    counts_.total = surface_->count();
    // Until the texture is made the renderer draws a transparent one, as it would draw the
    // untouched texture (and keeps the object out of the static batches, as it would).
    if (auto* renderer = gameObject().GetComponent<MeshRenderer>()) {
        renderer->paintOverlay = Blank();
        renderer->paintSubMeshMask = mask_;
    }
    return true;
}

const std::shared_ptr<Texture>& PaintableTexture::Blank() {
    static const std::shared_ptr<Texture> blank = std::make_shared<Texture>(1, 1, Rgba8(0));
    return blank;
}

// Needs a successful Ready, since it reads surface_ and side_.
void PaintableTexture::MakeTexture() {
    texture_ = std::make_shared<Texture>(side_, side_, Rgba8(0));
    priority_.assign(static_cast<std::size_t>(surface_->count()), kUnpainted);
    if (auto* renderer = gameObject().GetComponent<MeshRenderer>()) {
        renderer->paintOverlay = texture_;
        renderer->paintSubMeshMask = mask_;
    }
}

PaintableTexture::~PaintableTexture() {
    // The set holds raw pointers; set_ is null if the object never woke.
    if (set_) set_->Remove(*this);
}

void PaintableTexture::Awake() {
    set_ = &PaintableSet::Of(scene());
    set_->Add(*this);
}

void PaintableTexture::OnDestroy() {
    if (!surface_) return;
    // Cleared only while it is still this object's overlay, so one set by other code stays.
    if (auto* renderer = gameObject().GetComponent<MeshRenderer>();
        renderer && (renderer->paintOverlay == (texture_ ? texture_ : Blank())))
        renderer->paintOverlay = nullptr;
}

void PaintableTexture::Clear() {
    if (!texture_) return;
    texture_->Fill(Rgba8(0));
    // Without this, cleared texels would still turn away hits of lower priority.
    std::fill(priority_.begin(), priority_.end(), kUnpainted);
    counts_ = ChannelCounts{};
    counts_.total = surface_->count();
}

ChannelCounts PaintableTexture::Scan() const {
    ChannelCounts counts;
    if (!surface_) return counts;
    counts.total = surface_->count();
    if (!texture_) return counts;  // not made yet: transparent
    const auto pixels = texture_->pixels();
    for (int i = 0; i < surface_->count(); ++i) {
        const int bits = PaintedBits(pixels[static_cast<std::size_t>(surface_->texel(i))]);
        // Bit c feeds painted[c], so the bits must follow PaintChannel's order, which Count
        // indexes by.
        for (int c = 0; c < 4; ++c) counts.painted[c] += (bits >> c) & 1;
    }
    return counts;
}

}  // namespace engine
