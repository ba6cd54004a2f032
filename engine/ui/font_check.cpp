/*
 * Walks a font's tables and glyphs the way the rasteriser would and turns the first fault into a
 * sentence. TrueTypeProblem tests the leading bytes, then builds a FontChecker, which locates the
 * tables, and runs its Check. Reads past a FontPart's end throw a FontFault that TrueTypeProblem
 * catches, so no check returns an error. Order matters in Check: the header supplies the counts,
 * box and units used later, the locations bound each glyph, and the glyph pass collects the parts
 * that the depth pass follows.
 */
#include "engine/ui/font_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

// The only exception TrueTypeProblem catches; an allocation failure still reaches its caller.
struct FontFault {
    std::string why;
};

[[noreturn]] void Fault(std::string why) { throw FontFault{std::move(why)}; }

// Big-endian reads within one part of the file (a table, a glyph): a read past its end is a
// fault naming the part.
class FontPart {
public:
    FontPart(std::string_view bytes, std::uint64_t begin, std::uint64_t size, std::string name)
        : bytes_(bytes), begin_(begin), size_(size), name_(std::move(name)) {}

    std::uint64_t size() const { return size_; }
    const std::string& name() const { return name_; }

    std::uint8_t U8(std::uint64_t at) const { return Byte(at, 1); }
    // Asking for two bytes makes a number that straddles the end a fault: in a 5-byte part, U16(4)
    // has one byte left.
    std::uint16_t U16(std::uint64_t at) const {
        return static_cast<std::uint16_t>(Byte(at, 2) << 8 | Byte(at + 1, 1));
    }
    std::int16_t I16(std::uint64_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::uint64_t at) const {
        return static_cast<std::uint32_t>(U16(at)) << 16 | U16(at + 2);
    }
    /// The part `size` bytes long `at` bytes into this one.
    FontPart Sub(std::uint64_t at, std::uint64_t size, std::string name) const {
        // Subtracts because `at + size` could wrap. In a 100-byte part, 20 bytes at 90 fail with
        // 10 left, while an empty part at 100 is allowed.
        if (at > size_ || size > size_ - at) Fault(name + " runs past the end of " + name_);
        return FontPart(bytes_, begin_ + at, size, std::move(name));
    }

private:
    std::uint8_t Byte(std::uint64_t at, int wanted) const {
        if (at >= size_ || size_ - at < static_cast<std::uint64_t>(wanted))
            Fault(name_ + " is cut short");
        return static_cast<std::uint8_t>(bytes_[begin_ + at]);
    }

    // A view, so the caller's bytes must outlive the part; `begin_` counts from the start of the
    // file, even in nested parts.
    std::string_view bytes_;
    std::uint64_t begin_, size_;
    std::string name_;
};

// How far the rasteriser may be asked to reach: glyph boxes past a few ems make atlas rectangles
// of thousands of pixels, and composite glyphs nest only a level or two in real fonts.
constexpr int kMaxEms = 4;
constexpr int kMaxCompositeDepth = 8;

class FontChecker {
public:
    // The least sizes cover the fixed offsets read later, such as 50 in head. hmtx and loca get 0
    // because what they need depends on the glyph count, not yet read.
    explicit FontChecker(std::string_view bytes)
        : file_(bytes, 0, bytes.size(), "the file"),
          head_(Table("head", 54)),
          hhea_(Table("hhea", 36)),
          maxp_(Table("maxp", 6)),
          hmtx_(Table("hmtx", 0)),
          cmap_(Table("cmap", 4)),
          loca_(Table("loca", 0)),
          glyf_(Table("glyf", 0)) {}

    void Check() {
        CheckHeader();
        CheckLocations();
        CheckMetrics();
        CheckCharacterMap();
        for (int g = 0; g < glyphs_; ++g) CheckGlyph(g);
        // -1 marks a depth not worked out yet. The pass waits for all the glyph checks because a
        // part may have a higher number than the glyph using it.
        std::vector<int> depth(static_cast<std::size_t>(glyphs_), -1);
        for (int g = 0; g < glyphs_; ++g) CompositeDepth(g, depth, 0);
    }

private:
    // The directory entry of `tag`, which must lie within the file and hold `least` bytes.
    FontPart Table(const char* tag, std::uint64_t least) const {
        const std::uint16_t count = file_.U16(4);
        const FontPart directory = file_.Sub(12, 16ull * count, "the table directory");
        std::optional<FontPart> found;
        for (std::uint16_t i = 0; i < count; ++i) {
            const std::uint64_t at = 16ull * i;
            const std::string name = "table '" +
                                     std::string{static_cast<char>(directory.U8(at)),
                                                 static_cast<char>(directory.U8(at + 1)),
                                                 static_cast<char>(directory.U8(at + 2)),
                                                 static_cast<char>(directory.U8(at + 3))} +
                                     "'";
            // Every table, needed or not: the rasteriser looks some up (kern, GPOS) by itself.
            FontPart part = file_.Sub(directory.U32(at + 8), directory.U32(at + 12), name);
            // The first entry wins when a tag is repeated; the loop still goes on so that Sub
            // checks the bounds of the rest.
            if (!found && name == std::string("table '") + tag + "'") found = part;
        }
        if (!found) Fault(std::string("has no '") + tag + "' table");
        if (found->size() < least)
            Fault(found->name() + " is " + std::to_string(found->size()) + " bytes, too short");
        return *found;
    }

    void CheckHeader() {
        unitsPerEm_ = head_.U16(18);
        if (unitsPerEm_ < 16 || unitsPerEm_ > 16384)
            Fault("table 'head' gives " + std::to_string(unitsPerEm_) +
                  " units per em (16 to 16384)");
        // Low x, low y, high x, high y: CheckOutline picks an axis's limits with `axis` and `axis
        // + 2`.
        box_ = {head_.I16(36), head_.I16(38), head_.I16(40), head_.I16(42)};
        if (box_[0] > box_[2] || box_[1] > box_[3] || box_[2] - box_[0] > kMaxEms * unitsPerEm_ ||
            box_[3] - box_[1] > kMaxEms * unitsPerEm_)
            Fault("table 'head' gives a glyph box out of shape or wider than " +
                  std::to_string(kMaxEms) + " ems");
        const std::int16_t format = head_.I16(50);
        if (format != 0 && format != 1)
            Fault("table 'head' gives glyph location format " + std::to_string(format));
        longLocations_ = format == 1;
        glyphs_ = maxp_.U16(4);
        if (glyphs_ < 1) Fault("table 'maxp' counts no glyphs");
        // Descent is normally negative, so 800 and -200 give a line height of 1000. At 1000 units
        // per em, 500 to 4000 is accepted.
        const int ascent = hhea_.I16(4), descent = hhea_.I16(6);
        if (ascent - descent < unitsPerEm_ / 2 || ascent - descent > kMaxEms * unitsPerEm_)
            Fault("table 'hhea' gives a line height of " + std::to_string(ascent - descent) +
                  " for " + std::to_string(unitsPerEm_) + " units per em");
    }

    void CheckLocations() {
        const std::uint64_t entry = longLocations_ ? 4 : 2;
        // Each glyph ends where the next begins, so there is one entry more than glyphs: 3 glyphs
        // with short entries need 8 bytes.
        if (loca_.size() < entry * (static_cast<std::uint64_t>(glyphs_) + 1))
            Fault("table 'loca' is too short for the " + std::to_string(glyphs_) + " glyphs");
        std::uint64_t previous = 0;
        for (int g = 0; g <= glyphs_; ++g) {
            const std::uint64_t at = entry * static_cast<std::uint64_t>(g);
            // Short entries hold half the offset: 50 means byte 100.
            const std::uint64_t offset = longLocations_ ? loca_.U32(at) : 2ull * loca_.U16(at);
            // Glyph subtracts neighbouring offsets, which this order keeps from wrapping. Equal
            // neighbours mean an empty glyph.
            if (offset < previous)
                Fault("table 'loca' goes backwards at glyph " + std::to_string(g));
            if (offset > glyf_.size())
                Fault("table 'loca' places glyph " + std::to_string(g) +
                      " past the end of table 'glyf'");
            previous = offset;
            locations_.push_back(offset);
        }
    }

    void CheckMetrics() {
        const int longMetrics = hhea_.U16(34);
        if (longMetrics < 1 || longMetrics > glyphs_)
            Fault("table 'hhea' gives " + std::to_string(longMetrics) + " metrics for " +
                  std::to_string(glyphs_) + " glyphs");
        // Glyphs beyond the long metrics take 2 bytes, not 4: 100 glyphs with 3 long metrics need
        // 12 + 194 = 206. The test above keeps the difference from going negative.
        const std::uint64_t need = 4ull * static_cast<std::uint64_t>(longMetrics) +
                                   2ull * static_cast<std::uint64_t>(glyphs_ - longMetrics);
        if (hmtx_.size() < need) Fault("table 'hmtx' is too short for the glyphs");
    }

    // The subtable the rasteriser picks (the last Unicode one) and every glyph it can give.
    void CheckCharacterMap() {
        const std::uint16_t count = cmap_.U16(2);
        std::optional<std::uint32_t> chosen;
        for (std::uint16_t i = 0; i < count; ++i) {
            const std::uint64_t record = 4ull + 8ull * i;
            const std::uint16_t platform = cmap_.U16(record), encoding = cmap_.U16(record + 2);
            // Platform 3 is Windows, whose encodings 1 and 10 are Unicode. A later match replaces
            // an earlier one.
            if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
                chosen = cmap_.U32(record + 4);
        }
        if (!chosen) Fault("table 'cmap' has no Unicode character map");
        // The map is taken to reach the end of cmap. std::min keeps the size from wrapping when
        // the offset lies beyond it, and Sub then faults.
        const FontPart map =
            cmap_.Sub(*chosen, cmap_.size() - std::min<std::uint64_t>(*chosen, cmap_.size()),
                      "the character map");
        const std::uint16_t format = map.U16(0);
        if (format == 12 || format == 13) {
            const std::uint32_t groups = map.U32(12);
            const FontPart list = map.Sub(16, 12ull * groups, "the character map's groups");
            for (std::uint32_t i = 0; i < groups; ++i) {
                const std::uint64_t first = list.U32(12ull * i), last = list.U32(12ull * i + 4),
                                    glyph = list.U32(12ull * i + 8);
                if (first > last) Fault("the character map has a group that ends before it starts");
                // Codes 65 to 90 from glyph 36 reach glyph 61 in format 12, which counts upward,
                // but stay at 36 in format 13. In 64 bits a huge start cannot wrap to a small
                // number.
                const std::uint64_t highest = format == 12 ? glyph + (last - first) : glyph;
                if (highest >= static_cast<std::uint64_t>(glyphs_))
                    Fault("the character map names glyph " + std::to_string(highest) + " of " +
                          std::to_string(glyphs_));
            }
            return;
        }
        if (format != 0 && format != 4 && format != 6)
            Fault("the character map has format " + std::to_string(format) +
                  ", which cannot be read");
        // Tries each 16-bit code, since in format 4 the bytes read depend on the code itself.
        for (std::uint32_t c = 0; c <= 0xffff; ++c) {
            const std::uint32_t glyph = Lookup(map, format, c);
            if (glyph >= static_cast<std::uint32_t>(glyphs_))
                Fault("the character map names glyph " + std::to_string(glyph) + " of " +
                      std::to_string(glyphs_) + " for U+" + std::to_string(c));
        }
    }

    // The rasteriser's own look-up (stbtt_FindGlyphIndex), each read checked.
    static std::uint32_t Lookup(const FontPart& map, std::uint16_t format, std::uint32_t c) {
        if (format == 0) {
            // The length includes a 6-byte header, so 262 covers codes 0 to 255. Codes outside
            // give glyph 0, the missing glyph.
            const std::uint32_t bytes = map.U16(2);
            return bytes >= 6 && c < bytes - 6 ? map.U8(6 + c) : 0;
        }
        if (format == 6) {
            // One run of codes: with first 32 and count 96, code 65 is entry 33, at byte 76.
            const std::uint32_t first = map.U16(6), count = map.U16(8);
            return c >= first && c < first + count ? map.U16(10 + 2ull * (c - first)) : 0;
        }
        const std::uint32_t segments = map.U16(6) >> 1;
        std::uint32_t range = map.U16(8) >> 1;
        std::uint32_t selector = map.U16(10);
        const std::uint32_t shift = map.U16(12) >> 1;
        const std::uint64_t ends = 14;
        std::uint64_t search = ends;
        if (selector > 16) Fault("the character map's search is out of shape");
        if (c >= map.U16(search + 2ull * shift)) search += 2ull * shift;
        // Steps back one entry so that the step forward after the loop lands on the first end not
        // below the code. With ends 90, 122, 255 and 65535, range 4, selector 2 and shift 0, code
        // 200 passes 122, stops at 255 and gets item 2.
        search -= 2;
        while (selector) {
            range >>= 1;
            if (c > map.U16(search + 2ull * range)) search += 2ull * range;
            --selector;
        }
        search += 2;
        const std::uint64_t item = (search - ends) >> 1;
        // Two spare bytes follow the ends. With 4 segments, ends are at 14, starts at 24, deltas
        // at 32 and range offsets at 40.
        const std::uint64_t starts = 14ull + 2ull * segments + 2;
        const std::uint32_t start = map.U16(starts + 2 * item), last = map.U16(ends + 2 * item);
        if (c < start || c > last) return 0;
        const std::uint64_t rangeAt = 14ull + 6ull * segments + 2 + 2 * item;
        const std::uint32_t offset = map.U16(rangeAt);
        // Without an offset the glyph is the code plus the delta, modulo 65536: 65 with delta -29
        // gives 36.
        if (offset == 0)
            return static_cast<std::uint16_t>(
                c + static_cast<std::uint32_t>(
                        static_cast<int>(map.I16(14ull + 4ull * segments + 2 + 2 * item))));
        // The offset counts from its own position: 4 stored at byte 44, for a segment's third
        // code, leads to byte 52.
        return map.U16(offset + 2ull * (c - start) + rangeAt);
    }

    FontPart Glyph(int g) const {
        const std::uint64_t begin = locations_[static_cast<std::size_t>(g)];
        const std::uint64_t end = locations_[static_cast<std::size_t>(g) + 1];
        return glyf_.Sub(begin, end - begin, "glyph " + std::to_string(g));
    }

    // What stbtt_GetGlyphShape reads of one outline.
    void CheckGlyph(int g) {
        const FontPart glyph = Glyph(g);
        if (glyph.size() == 0) return;  // an empty glyph, such as the space
        if (glyph.size() < 10) Fault(glyph.name() + " is cut short");
        const int xMin = glyph.I16(2), yMin = glyph.I16(4), xMax = glyph.I16(6),
                  yMax = glyph.I16(8);
        if (xMin > xMax || yMin > yMax || xMin < box_[0] || yMin < box_[1] || xMax > box_[2] ||
            yMax > box_[3])
            Fault(glyph.name() + " has a box out of shape or outside the font's");
        // Positive counts contours, negative marks a composite, and zero leaves nothing more to
        // read.
        const int contours = glyph.I16(0);
        if (contours > 0) {
            CheckOutline(glyph, contours);
        } else if (contours < 0) {
            CheckComposite(g, glyph);
        }
    }

    void CheckOutline(const FontPart& glyph, int contours) {
        // -1 lets the first contour end at point 0, and later ends must rise, so `points` is at
        // least 1 and `flags` is not empty.
        int previous = -1;
        for (int i = 0; i < contours; ++i) {
            const int end = glyph.U16(10 + 2ull * static_cast<std::uint64_t>(i));
            if (end <= previous) Fault(glyph.name() + " has contours out of order");
            previous = end;
        }
        const int points = previous + 1;
        std::uint64_t at = 10 + 2ull * static_cast<std::uint64_t>(contours);
        // With 2 contours the length is at byte 14; 5 instruction bytes then put the flags at 21.
        at += 2 + glyph.U16(at);  // the hinting instructions
        std::vector<std::uint8_t> flags(static_cast<std::size_t>(points));
        std::uint8_t flag = 0, repeat = 0;
        for (std::uint8_t& f : flags) {
            if (repeat == 0) {
                flag = glyph.U8(at++);
                // Mask 8 adds a repeat count: flag 9 followed by 3 covers four points.
                if (flag & 8) repeat = glyph.U8(at++);
            } else {
                --repeat;
            }
            f = flag;
        }
        // The points, as the rasteriser adds them up, stay near the font's box.
        for (int axis = 0; axis < 2; ++axis) {
            const std::uint8_t shortBit = axis ? 4 : 2, sameBit = axis ? 32 : 16;
            const int low = box_[static_cast<std::size_t>(axis)] - unitsPerEm_;
            const int high = box_[static_cast<std::size_t>(axis) + 2] + unitsPerEm_;
            std::int32_t value = 0;
            for (const std::uint8_t f : flags) {
                // A short delta is one byte with its sign in `sameBit`. Otherwise `sameBit` means
                // no change and no bytes. All x deltas precede the y ones, so `at` carries on
                // between axes.
                if (f & shortBit) {
                    const int d = glyph.U8(at++);
                    value += (f & sameBit) ? d : -d;
                } else if (!(f & sameBit)) {
                    value += glyph.I16(at);
                    at += 2;
                }
                if (value < low || value > high)
                    Fault(glyph.name() + " has a point far outside the font's box");
            }
        }
        // A contour of one off-curve point at the end makes the rasteriser read past its points.
        const int lastStart = contours > 1 ? glyph.U16(10 + 2ull * (contours - 2)) + 1 : 0;
        if (lastStart == points - 1 && !(flags.back() & 1))
            Fault(glyph.name() + " ends on a contour of one off-curve point");
    }

    void CheckComposite(int g, const FontPart& glyph) {
        std::uint64_t at = 10;
        std::vector<int>& parts = parts_[g];
        for (bool more = true; more;) {
            const std::uint16_t flags = glyph.U16(at);
            const std::uint16_t part = glyph.U16(at + 2);
            at += 4;
            if (!(flags & 2)) Fault(glyph.name() + " places a part by matching points");
            const int dx = (flags & 1) ? glyph.I16(at) : static_cast<std::int8_t>(glyph.U8(at));
            const int dy =
                (flags & 1) ? glyph.I16(at + 2) : static_cast<std::int8_t>(glyph.U8(at + 1));
            if (std::max(std::abs(dx), std::abs(dy)) > kMaxEms * unitsPerEm_)
                Fault(glyph.name() + " places a part far outside the font's box");
            // Mask 1 selects 16-bit arguments over bytes; masks 8, 64 and 128 add one scale, two
            // scales or a 2x2 matrix. Flags 43 take 4 + 4 + 2 = 10 bytes in all.
            at += (flags & 1) ? 4 : 2;
            at += (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
            if (at > glyph.size()) Fault(glyph.name() + " is cut short");
            // CompositeDepth uses the part number as an index.
            if (part >= glyphs_)
                Fault(glyph.name() + " is made of glyph " + std::to_string(part) + " of " +
                      std::to_string(glyphs_));
            parts.push_back(part);
            more = flags & 32;
        }
    }

    // The rasteriser follows parts by recursion: no loops, and not deep.
    int CompositeDepth(int g, std::vector<int>& depth, int level) {
        int& known = depth[static_cast<std::size_t>(g)];
        if (known >= 0) return known;
        // A glyph in a loop has no depth stored while it is being followed, so the recursion
        // climbs until it faults here at level 9.
        if (level > kMaxCompositeDepth)
            Fault("glyph " + std::to_string(g) + " is made of itself or nests too deep");
        const auto found = parts_.find(g);
        int deepest = 0;
        if (found != parts_.end())
            for (const int part : found->second)
                deepest = std::max(deepest, 1 + CompositeDepth(part, depth, level + 1));
        depth[static_cast<std::size_t>(g)] = deepest;
        return deepest;
    }

    // Declared first: members are initialised in this order, and Table reads it for all the
    // others.
    FontPart file_;
    FontPart head_, hhea_, maxp_, hmtx_, cmap_, loca_, glyf_;
    int unitsPerEm_ = 0;
    int glyphs_ = 0;
    std::array<int, 4> box_{};
    bool longLocations_ = false;
    std::vector<std::uint64_t> locations_;
    std::map<int, std::vector<int>> parts_;
};

}  // namespace

std::string TrueTypeProblem(std::string_view bytes) {
    // A TrueType font starts 00 01 00 00 or "true"; an OpenType one with TrueType outlines too.
    if (bytes.size() < 12 ||
        (bytes.substr(0, 4) != std::string_view("\0\1\0\0", 4) && bytes.substr(0, 4) != "true"))
        return "not a TrueType font";
    try {
        FontChecker(bytes).Check();
    } catch (const FontFault& fault) {
        return "not a usable TrueType font: " + fault.why;
    }
    return {};
}

}  // namespace engine
