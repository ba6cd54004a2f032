/*
 * Tests the texture as a decoded picture, as a store of pixels that records its changes, and as a
 * gatekeeper for bad files. Writes raise a version and grow one dirty rectangle, from which
 * ChangedSince answers a copy that holds an older version; ClearDirty starts that tracking anew.
 * The refusal cases build small damaged or oversized PNGs in memory and compare the whole error
 * text.
 */
#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/load_error.h"
#include "tests/engine/render/png_bytes.h"

namespace engine {
namespace {

TEST(TextureTest, DecodesAPngWithItsFirstRowOnTop) {
    const Rgba8 red{255, 0, 0, 255}, green{0, 255, 0, 128};
    // The pixels run row by row from the top, so the green one is first in the third row and must
    // turn up at (0, 2). Its alpha of 128 shows that transparency survives decoding.
    const auto png = testing::PngBytes(2, 3, {red, red, red, red, green, red});
    const auto texture = Texture::DecodePng(png, "assets/textures/t.png");
    ASSERT_EQ(texture->width(), 2);
    ASSERT_EQ(texture->height(), 3);
    EXPECT_EQ(texture->GetPixel(0, 2), green);
    EXPECT_EQ(texture->GetPixel(1, 2), red);
}

// A copy on the GPU asks what changed since the version it holds; the answer must cover every
// write after it, and the whole picture when the texture no longer knows.
TEST(TextureTest, ChangedSinceCoversEveryWriteAfterTheVersionAsked) {
    Texture t(16, 8);
    const std::uint64_t fresh = t.version();
    // A new texture's version must differ from 0, so that a copy asking from 0 gets the whole
    // picture and not an empty rectangle.
    EXPECT_EQ(t.ChangedSince(0), (TextureRect{0, 0, 16, 8}));
    EXPECT_TRUE(t.ChangedSince(fresh).empty());

    // Moves the start of tracking to the present version, so a question from fresh can be answered
    // with a part of the picture.
    t.ClearDirty();
    t.SetPixel(3, 2, Rgba8(0));
    const std::uint64_t afterOne = t.version();
    t.SetPixels({10, 5, 2, 3}, std::vector<Rgba8>(6, Rgba8(9)));
    // One rectangle (x, y, width, height) spans both writes: x from 3 up to 12 and y from 2 up to
    // 8, which makes 9 by 6.
    EXPECT_EQ(t.ChangedSince(fresh), (TextureRect{3, 2, 9, 6}));
    // Older than the tracking: only the whole picture is sure to be right.
    EXPECT_EQ(t.ChangedSince(fresh - 1), (TextureRect{0, 0, 16, 8}));
    // Newer than the tracking start: the rectangle is bigger than needed, but covers it.
    EXPECT_EQ(t.ChangedSince(afterOne), (TextureRect{3, 2, 9, 6}));
    // The far corner of the 2 by 3 block at (10, 5), so its last pixel was written too.
    EXPECT_EQ(t.GetPixel(11, 7), Rgba8(9));

    t.ClearDirty();
    EXPECT_TRUE(t.dirty().empty());
    EXPECT_TRUE(t.ChangedSince(t.version()).empty());
}

TEST(TextureTest, RefusesWritesOutsideThePicture) {
    Texture t(4, 4);
    const std::uint64_t version = t.version();
    EXPECT_THROW(t.SetPixel(4, 0, Rgba8(0)), std::out_of_range);
    EXPECT_THROW(t.SetPixel(0, -1, Rgba8(0)), std::out_of_range);
    // Starts inside, but two pixels from x = 3 reach x = 4, past the last column.
    EXPECT_THROW(t.SetPixels({3, 3, 2, 1}, std::vector<Rgba8>(2)), std::out_of_range);
    // The rectangle fits, but it needs four pixels and is given three.
    EXPECT_THROW(t.SetPixels({0, 0, 2, 2}, std::vector<Rgba8>(3)), std::out_of_range);
    EXPECT_THROW(Texture(0, 4), std::invalid_argument);
    EXPECT_THROW(Texture(Texture::kMaxSide + 1, 1), std::invalid_argument);
    // Refused writes must leave the version alone, or a copy would be told of changes that did not
    // happen.
    EXPECT_EQ(t.version(), version);
}

// The bytes of a PNG header (signature and IHDR) for a picture of the given size, nothing more.
std::vector<std::uint8_t> PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                   0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // PNG stores numbers with the highest byte first: 100000 is written as 00 01 86 A0.
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(std::uint8_t(v >> shift));
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});  // RGBA8, then a CRC stb does not check
    return b;
}

// One refused file: name becomes part of the test's name, and error is the full message, with path
// and label.
struct BadImage {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::string error;
};

class TextureRefusal : public ::testing::TestWithParam<BadImage> {};

TEST_P(TextureRefusal, SaysWhatIsWrongWithTheFile) {
    try {
        // The label "image 2" must appear in the message between the path and the reason, to tell
        // apart several images of one file.
        Texture::DecodePng(GetParam().bytes, "assets/textures/bad.png", "image 2");
        FAIL() << "accepted";
    } catch (const LoadError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().error);
    }
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
    // Works on its own copy of the bytes. Cutting the header to 20 leaves the 8 of the signature,
    // 4 of length, 4 of type and the width, so the height is missing.
    bytes.resize(size);
    return bytes;
}

std::vector<std::uint8_t> Truncated() {
    auto png = testing::PngBytes(8, 8, Rgba8(200));
    png.resize(png.size() / 2);
    return png;
}

// The header-only files hold no pixel data, yet the oversized ones must report their size and not
// damage, so the size has to be judged from the header first. 8000 x 8000 passes the side limit
// but has 64,000,000 texels, over the total. The largest sizes must stay unsigned to print as
// 4294967295, and a zero side counts as damage. googletest needs the names to be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextureRefusal,
    ::testing::Values(
        BadImage{"NotAPng",
                 {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0},
                 "assets/textures/bad.png: image 2: is not a PNG image"},
        BadImage{"Empty", {}, "assets/textures/bad.png: image 2: is not a PNG image"},
        BadImage{"Truncated", Truncated(),
                 "assets/textures/bad.png: image 2: the PNG image is damaged or cut short"},
        BadImage{"HeaderCut", Cut(PngHeaderOnly(8, 8), 20),
                 "assets/textures/bad.png: image 2: the PNG image is damaged or cut short"},
        BadImage{"TooWide", PngHeaderOnly(100000, 4),
                 "assets/textures/bad.png: image 2: the image is 100000 x 4 texels; at most "
                 "8192 on a side and 16777216 in all are allowed"},
        BadImage{"TooManyTexels", PngHeaderOnly(8000, 8000),
                 "assets/textures/bad.png: image 2: the image is 8000 x 8000 texels; at most "
                 "8192 on a side and 16777216 in all are allowed"},
        // Sizes stb itself calls broken ("too large"): still the size limit, as declared.
        BadImage{"TooWideAndTall", PngHeaderOnly(100000, 100000),
                 "assets/textures/bad.png: image 2: the image is 100000 x 100000 texels; at "
                 "most 8192 on a side and 16777216 in all are allowed"},
        BadImage{"TooTall", PngHeaderOnly(1, 100000),
                 "assets/textures/bad.png: image 2: the image is 1 x 100000 texels; at most "
                 "8192 on a side and 16777216 in all are allowed"},
        BadImage{"LargestHeaderCanSay", PngHeaderOnly(0xFFFFFFFFu, 0xFFFFFFFFu),
                 "assets/textures/bad.png: image 2: the image is 4294967295 x 4294967295 "
                 "texels; at most 8192 on a side and 16777216 in all are allowed"},
        BadImage{"NoTexels", PngHeaderOnly(0, 8),
                 "assets/textures/bad.png: image 2: the PNG image is damaged or cut short"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace engine
