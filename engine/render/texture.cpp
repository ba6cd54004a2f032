/*
 * Holds a picture's texels in memory, checks its size and decodes it from PNG bytes, and keeps
 * track of what was written so that a GPU copy can catch up cheaply. Assignment and the pixel
 * writers end in Touch, which widens the dirty rectangle and raises the version. The holder of a
 * copy passes the version it took to ChangedSince, takes up that rectangle, then calls ClearDirty.
 * Sizes are checked before texels are allocated, both when constructing and when decoding.
 */
#include "engine/render/texture.h"

#include <stb_image.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <stdexcept>

#include "engine/core/load_error.h"

namespace engine {
namespace {

std::uint64_t NextTextureId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// The sides are checked before the product: 8192 x 2048 just fits the texel limit, 8192 x 2049
// does not.
bool SizeAllowed(std::int64_t width, std::int64_t height) {
    return width >= 1 && height >= 1 && width <= Texture::kMaxSide && height <= Texture::kMaxSide &&
           width * height <= Texture::kMaxTexels;
}

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Unlike SizeAllowed, lets a zero side through, so a header declaring one is not reported as too
// big.
bool OverLimits(std::int64_t width, std::int64_t height) {
    return width > Texture::kMaxSide || height > Texture::kMaxSide ||
           width * height > Texture::kMaxTexels;
}

std::string SizeRefused(std::int64_t width, std::int64_t height) {
    return "the image is " + std::to_string(width) + " x " + std::to_string(height) +
           " texels; at most " + std::to_string(Texture::kMaxSide) + " on a side and " +
           std::to_string(Texture::kMaxTexels) + " in all are allowed";
}

// Each byte is widened before its shift, since a plain uint8_t would become a signed int. Bytes 00
// 00 01 00 give 256.
std::uint32_t BigEndian32(const std::uint8_t* at) {
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 |
           std::uint32_t{at[3]};
}

}  // namespace

// Empty rectangles are handled first, or their corner at 0, 0 would stretch the result. {2, 3, 1,
// 1} with {5, 1, 2, 2} gives {2, 1, 5, 3}.
TextureRect TextureRect::United(const TextureRect& other) const {
    if (other.empty()) return *this;
    if (empty()) return other;
    const int x0 = std::min(x, other.x), y0 = std::min(y, other.y);
    const int x1 = std::max(x + width, other.x + other.width);
    const int y1 = std::max(y + height, other.y + other.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

Texture::Texture(int width, int height, Rgba8 fill) : id_(NextTextureId()) {
    if (!SizeAllowed(width, height))
        throw std::invalid_argument("texture size " + std::to_string(width) + " x " +
                                    std::to_string(height) + " is outside the limits");
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
    // Whole() reads width_ and height_, so this must come after they are set.
    dirty_ = Whole();
}

Texture::Texture(const Texture& other)
    : id_(NextTextureId()),
      width_(other.width_),
      height_(other.height_),
      pixels_(other.pixels_),
      dirty_(Whole()) {}

// id_ stays this texture's own, and its version counts on instead of taking the other's.
Texture& Texture::operator=(const Texture& other) {
    if (this != &other) {
        width_ = other.width_;
        height_ = other.height_;
        pixels_ = other.pixels_;
        // The size may have changed: a copy of the old version is no use any more.
        dirtySince_ = version_;
        Touch(Whole());
    }
    return *this;
}

std::shared_ptr<Texture> Texture::DecodePng(std::span<const std::uint8_t> bytes,
                                            const std::string& file, const std::string& place) {
    if (bytes.size() < sizeof(kPngSignature) ||
        std::memcmp(bytes.data(), kPngSignature, sizeof(kPngSignature)) != 0)
        throw LoadError(file, place, "is not a PNG image");
    // stb takes the length as an int.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        throw LoadError(file, place, "the image file is too large");
    const int length = static_cast<int>(bytes.size());
    // The size the header declares, read here: stb refuses a huge one as broken ("too large"),
    // which would tell the designer the file is damaged rather than too big.
    static constexpr std::uint8_t kHeader[4] = {'I', 'H', 'D', 'R'};
    // A PNG has 8 signature bytes, then a chunk length and the chunk type at 12, width at 16 and
    // height at 20, hence 24 bytes. Anything else is left for stb to judge.
    if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, kHeader, 4) == 0) {
        const std::int64_t declaredWidth = BigEndian32(bytes.data() + 16);
        const std::int64_t declaredHeight = BigEndian32(bytes.data() + 20);
        if (OverLimits(declaredWidth, declaredHeight))
            throw LoadError(file, place, SizeRefused(declaredWidth, declaredHeight));
    }
    int width = 0, height = 0, channels = 0;
    // The header first, so that a huge picture is refused before anything is allocated.
    // stb's own reasons ("bad IHDR len") mean nothing to a level designer.
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels))
        throw LoadError(file, place, "the PNG image is damaged or cut short");
    if (!SizeAllowed(width, height)) throw LoadError(file, place, SizeRefused(width, height));
    // The final 4 asks for RGBA whatever the file holds, so the result matches Rgba8; channels
    // still gets the file's own count.
    stbi_uc* decoded = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
    if (!decoded) throw LoadError(file, place, "the PNG image is damaged or cut short");
    auto texture = std::make_shared<Texture>(width, height);
    // Written without Touch: a new texture is already dirty all over.
    std::memcpy(texture->pixels_.data(), decoded, texture->pixels_.size() * sizeof(Rgba8));
    stbi_image_free(decoded);
    return texture;
}

Rgba8 Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range("texel outside the texture");
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Texture::SetPixel(int x, int y, Rgba8 texel) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range("texel outside the texture");
    pixels_[static_cast<std::size_t>(y) * width_ + x] = texel;
    Touch({x, y, 1, 1});
}

void Texture::SetPixels(const TextureRect& rect, std::span<const Rgba8> texels) {
    // Subtracting from the texture's size avoids the int overflow that rect.x + rect.width could
    // cause.
    if (rect.x < 0 || rect.y < 0 || rect.width < 0 || rect.height < 0 ||
        rect.width > width_ - rect.x || rect.height > height_ - rect.y)
        throw std::out_of_range("block outside the texture");
    if (texels.size() != static_cast<std::size_t>(rect.width) * rect.height)
        throw std::out_of_range("texel count does not match the block");
    // An empty block leaves the version as it was, so no copy looks outdated.
    if (rect.empty()) return;
    for (int row = 0; row < rect.height; ++row)
        std::copy_n(texels.begin() + static_cast<std::ptrdiff_t>(row) * rect.width, rect.width,
                    pixels_.begin() + static_cast<std::ptrdiff_t>(rect.y + row) * width_ + rect.x);
    // One version step for the whole block, not one per row.
    Touch(rect);
}

void Texture::Fill(Rgba8 texel) {
    std::fill(pixels_.begin(), pixels_.end(), texel);
    Touch(Whole());
}

// With ClearDirty at version 5 and writes up to 7, a copy at 7 needs nothing, one at 5 or 6 needs
// dirty_, and one at 4 needs everything.
TextureRect Texture::ChangedSince(std::uint64_t version) const {
    if (version == version_) return {};
    if (version >= dirtySince_ && version < version_) return dirty_;
    return Whole();
}

// The version stays, as no texel changes. Call it only once the copy has taken up the current
// version, or that copy must reload the whole picture.
void Texture::ClearDirty() {
    dirtySince_ = version_;
    dirty_ = {};
}

// Keeps one bounding box: single texels at (0, 0) and (9, 9) make a 10 x 10 dirty block. Callers
// must pass a rectangle inside the texture, as it is not checked here.
void Texture::Touch(const TextureRect& rect) {
    dirty_ = dirty_.United(rect);
    ++version_;
}

}  // namespace engine
