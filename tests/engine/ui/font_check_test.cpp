/*
 * Checks that a damaged copy of the game's font is refused as a load error, and that a font the
 * check lets through can be built into an atlas. Byte helpers find a table through the font's
 * directory, then a glyph or character map inside that table, and overwrite single fields. The
 * parameterised cases each damage one thing, write the result to a data folder and load it through
 * UiDrawer. The last test calls TrueTypeProblem directly on randomly scrambled fonts and hands
 * those that pass to ImGui.
 */
#include "engine/ui/font_check.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "engine/assets/asset_library.h"
#include "engine/core/load_error.h"
#include "engine/ui/ui_drawer.h"
#include "tests/support/data_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, not an error, so both tests assert on the
// result before they index into it.
std::string RealFont() {
    std::ifstream in(std::string(GARAGE_SOURCE_DIR) + "/" + std::string(UiDrawer::kDefaultFont),
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads `size` bytes, at most 4, with the highest byte first as TrueType stores them: 01 02 gives
// 258. The cast to uint8_t keeps a char above 0x7f from being sign-extended over the bytes already
// read. No bounds are checked.
std::uint32_t Get(const std::string& b, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = 0; i < size; ++i) v = v << 8 | static_cast<std::uint8_t>(b[at + i]);
    return v;
}
// The reverse of Get: fills the field from its last byte back, so 0xfff0 in 2 bytes becomes ff f0.
// Bits that don't fit are dropped, and the string keeps its length.
void Put(std::string& b, std::size_t at, int size, std::uint32_t v) {
    for (int i = size - 1; i >= 0; --i, v >>= 8) b[at + i] = static_cast<char>(v & 0xff);
}

// Where the directory entry of `tag` is, and where its table is.
std::size_t EntryOf(const std::string& b, const char* tag) {
    // The table count is at byte 4 and the 16-byte entries start at byte 12. Within an entry the
    // tag comes first, the table's offset is at +8 and its length at +12.
    for (std::size_t i = 0; i < Get(b, 4, 2); ++i)
        if (b.compare(12 + 16 * i, 4, tag) == 0) return 12 + 16 * i;
    // No entry can sit at 0, so this means the tag is absent. Callers don't test for it and must
    // ask for tables the font has.
    return 0;
}
std::size_t TableOf(const std::string& b, const char* tag) {
    return Get(b, EntryOf(b, tag) + 8, 4);
}

// The font's glyphs sit at long offsets (head's location format is 1).
std::size_t GlyphOf(const std::string& b, int glyph) {
    // Each loca entry is 4 bytes and counts from the start of glyf, so glyph 40 is looked up at
    // loca + 160.
    return TableOf(b, "glyf") + Get(b, TableOf(b, "loca") + 4 * static_cast<std::size_t>(glyph), 4);
}
int FirstComposite(const std::string& b) {
    // A negative contour count marks a composite glyph. Get returns it unsigned, so 0xffff must
    // pass through int16_t to become -1. The loop has no upper limit: the font must contain a
    // composite.
    for (int g = 1;; ++g)
        if (static_cast<std::int16_t>(Get(b, GlyphOf(b, g), 2)) < 0) return g;
}
// The character map the rasteriser picks: the font's last, format 12.
std::size_t CharacterMap(const std::string& b) {
    const std::size_t cmap = TableOf(b, "cmap");
    // The 8-byte records start at +4 and hold their subtable's offset, counted from the start of
    // cmap, at +4. With 3 records the last starts at 20 and its offset is read at 24.
    return cmap + Get(b, cmap + 4 + 8 * (Get(b, cmap + 2, 2) - 1) + 4, 4);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct DamageCase {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* message;  // part of the load error
};

class DamagedFont : public ::testing::TestWithParam<DamageCase> {
protected:
    // A data folder holding the damaged font where the game looks for it, one per case: the
    // cases run side by side in processes of their own.
    void Write(const std::string& bytes) {
        files.Write(std::string(UiDrawer::kDefaultFont), bytes);
    }

    // Must stay declared before root, which is initialised from it.
    engine::testing::DataFolder files{"font_check"};
    const fs::path& root = files.root();
};

// Every damage is a load error naming the file, before any byte reaches the rasteriser.
TEST_P(DamagedFont, IsALoadErrorNamingTheFile) {
    std::string bytes = RealFont();
    // The damage functions index without bounds checks, so a missing or tiny font has to stop the
    // test here.
    ASSERT_GT(bytes.size(), 100000u);
    GetParam().damage(bytes);
    Write(bytes);
    UiDrawer drawer;
    try {
        drawer.LoadFont(AssetLibrary(root.string()));
        FAIL() << "the damaged font loaded";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.file(), UiDrawer::kDefaultFont);
        EXPECT_NE(e.message().find(GetParam().message), std::string::npos) << e.what();
    }
}

// Several cases depend on this very font: it has 6196 glyphs, and glyph 36 must be a simple one.
// The loca table has one entry more than there are glyphs, so entry 6196 marks the end of the last
// glyph. A cut to 40 bytes leaves room for one whole directory entry, which ends at 28, and part
// of the second.
INSTANTIATE_TEST_SUITE_P(
    RealFontDamaged, DamagedFont,
    ::testing::Values(
        DamageCase{"cut_in_the_directory", [](std::string& b) { b.resize(40); },
                   "the table directory runs past the end"},
        DamageCase{"cut_in_half", [](std::string& b) { b.resize(b.size() / 2); },
                   "runs past the end of the file"},
        DamageCase{"cut_by_four_bytes", [](std::string& b) { b.resize(b.size() - 4); },
                   "runs past the end of the file"},
        DamageCase{"table_count_scrambled", [](std::string& b) { Put(b, 4, 2, 0xffff); },
                   "the table directory runs past the end"},
        DamageCase{"glyf_offset_scrambled",
                   [](std::string& b) { Put(b, EntryOf(b, "glyf") + 8, 4, 0xfffffff0u); },
                   "table 'glyf' runs past the end of the file"},
        DamageCase{"loca_length_scrambled",
                   [](std::string& b) { Put(b, EntryOf(b, "loca") + 12, 4, 0x7fffffffu); },
                   "table 'loca' runs past the end of the file"},
        DamageCase{"head_missing", [](std::string& b) { b[EntryOf(b, "head") + 3] = 'X'; },
                   "has no 'head' table"},
        DamageCase{"head_too_short", [](std::string& b) { Put(b, EntryOf(b, "head") + 12, 4, 20); },
                   "table 'head' is 20 bytes, too short"},
        DamageCase{"location_format_scrambled",
                   [](std::string& b) { Put(b, TableOf(b, "head") + 50, 2, 7); },
                   "glyph location format 7"},
        DamageCase{"units_per_em_zero", [](std::string& b) { Put(b, TableOf(b, "head") + 18, 2, 0); },
                   "0 units per em"},
        DamageCase{"glyph_count_scrambled",
                   [](std::string& b) { Put(b, TableOf(b, "maxp") + 4, 2, 0xffff); },
                   "table 'loca' is too short"},
        DamageCase{"glyph_count_zero", [](std::string& b) { Put(b, TableOf(b, "maxp") + 4, 2, 0); },
                   "counts no glyphs"},
        DamageCase{"metric_count_scrambled",
                   [](std::string& b) { Put(b, TableOf(b, "hhea") + 34, 2, 0xffff); },
                   "metrics for 6196 glyphs"},
        DamageCase{"line_height_zero",
                   [](std::string& b) {
                       // Copies the ascender over the descender, so the difference between them is
                       // 0.
                       Put(b, TableOf(b, "hhea") + 6, 2, Get(b, TableOf(b, "hhea") + 4, 2));
                   },
                   "line height of 0"},
        DamageCase{"loca_past_glyf",
                   [](std::string& b) { Put(b, TableOf(b, "loca") + 4 * 6196, 4, 0x7ffffff0u); },
                   "places glyph 6196 past the end of table 'glyf'"},
        DamageCase{"loca_backwards",
                   [](std::string& b) { Put(b, TableOf(b, "loca") + 4 * 40, 4, 0); },
                   "goes backwards at glyph 40"},
        DamageCase{"cmap_subtable_offset_scrambled",
                   [](std::string& b) {
                       const std::size_t cmap = TableOf(b, "cmap");
                       // Damages the offset in the last record, not the subtable it points to, so
                       // CharacterMap, which follows that offset, can't be used here.
                       Put(b, cmap + 4 + 8 * (Get(b, cmap + 2, 2) - 1) + 4, 4, 0x7fffffffu);
                   },
                   "the character map runs past the end of table 'cmap'"},
        DamageCase{"cmap_without_unicode",
                   [](std::string& b) {
                       const std::size_t cmap = TableOf(b, "cmap");
                       // Changes the platform number of every record, since one left alone could
                       // still serve as the Unicode map. The count at +2 lies before the records
                       // and stays intact while the loop rereads it.
                       for (std::size_t i = 0; i < Get(b, cmap + 2, 2); ++i)
                           Put(b, cmap + 4 + 8 * i, 2, 1);
                   },
                   "has no Unicode character map"},
        DamageCase{"cmap_format_scrambled",
                   [](std::string& b) { Put(b, CharacterMap(b), 2, 2); },
                   "the character map has format 2"},
        DamageCase{"cmap_group_count_scrambled",
                   [](std::string& b) { Put(b, CharacterMap(b) + 12, 4, 0x10000000u); },
                   "the character map's groups runs past"},
        DamageCase{"cmap_glyph_scrambled",
                   [](std::string& b) { Put(b, CharacterMap(b) + 16 + 8, 4, 60000); },
                   "the character map names glyph 600"},
        DamageCase{"glyph_contours_scrambled",
                   [](std::string& b) { Put(b, GlyphOf(b, 36), 2, 0x7fff); },
                   "glyph 36"},
        DamageCase{"glyph_instructions_scrambled",
                   [](std::string& b) {
                       const std::size_t g = GlyphOf(b, 36);
                       const std::size_t contours = Get(b, g, 2);
                       // A simple glyph has a 10-byte header, then 2 bytes per contour, then its
                       // instruction length: at g + 14 for 2 contours. A length of 65520 runs past
                       // the glyph's data.
                       Put(b, g + 10 + 2 * contours, 2, 0xfff0);
                   },
                   "glyph 36 is cut short"},
        DamageCase{"glyph_box_scrambled", [](std::string& b) { Put(b, GlyphOf(b, 36) + 6, 2, 0x7fff); },
                   "glyph 36 has a box out of shape"},
        DamageCase{"composite_made_of_itself",
                   [](std::string& b) {
                       const int g = FirstComposite(b);
                       // The first part follows the 10-byte header: 2 bytes of flags, then the
                       // part's glyph number at +12.
                       Put(b, GlyphOf(b, g) + 12, 2, static_cast<std::uint32_t>(g));
                   },
                   "is made of itself"},
        DamageCase{"composite_part_scrambled",
                   [](std::string& b) { Put(b, GlyphOf(b, FirstComposite(b)) + 12, 2, 0xfff0); },
                   "is made of glyph 65520 of 6196"}),
    [](const auto& info) { return std::string(info.param.name); });

// Bytes scrambled anywhere in the tables the rasteriser reads: each font that passes the check
// builds an atlas (a damage the check missed would crash here or trip ImGui's assertion).
TEST(FontCheckTest, AFontThatPassesBuildsTheAtlasHoweverItIsScrambled) {
    const std::string real = RealFont();
    // The untouched font must pass, or a refusal below would say nothing about the scrambling.
    ASSERT_EQ(TrueTypeProblem(real), "");
    // The fixed seed makes each run scramble the same bytes, so a failing tag and round can be
    // repeated.
    std::mt19937 random(7);
    int passed = 0;
    for (const char* tag : {"head", "hhea", "maxp", "hmtx", "cmap", "loca", "glyf"}) {
        const std::size_t entry = EntryOf(real, tag);
        const std::size_t begin = Get(real, entry + 8, 4), size = Get(real, entry + 12, 4);
        for (int round = 0; round < 12; ++round) {
            std::string bytes = real;
            // Changes up to eight bytes, as a place may be drawn twice or get the value it had.
            // They stay inside the chosen table, so the directory is left as it was.
            for (int k = 0; k < 8; ++k)
                bytes[begin + random() % size] = static_cast<char>(random() & 0xff);
            // A refusal is a correct outcome too; only fonts that pass go on to the rasteriser.
            if (!TrueTypeProblem(bytes).empty()) continue;
            ++passed;
            ImGuiContext* context = ImGui::CreateContext();
            ImFontConfig config;
            // The bytes belong to the std::string, so the atlas must not free them. The string
            // outlives the context, which is destroyed at the end of the round.
            config.FontDataOwnedByAtlas = false;
            ImGui::GetIO().Fonts->AddFontFromMemoryTTF(bytes.data(), static_cast<int>(bytes.size()),
                                                       UiDrawer::kBakedFontPixels, &config);
            EXPECT_TRUE(ImGui::GetIO().Fonts->Build()) << tag << " round " << round;
            ImGui::DestroyContext(context);
        }
    }
    // Without this the test would succeed even if the check refused every font.
    EXPECT_GT(passed, 0) << "no scrambled font passed: the atlas was never tried";
}

}  // namespace
}  // namespace engine
