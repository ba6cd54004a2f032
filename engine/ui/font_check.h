#pragma once
// Checks a TrueType font before Dear ImGui's rasteriser (stb_truetype) sees it. stb_truetype
// trusts every offset and count in the file, so a damaged font would read past its bytes or
// trip an assertion while the atlas is built. This walks everything the rasteriser will read:
// the table directory, the tables it needs (head, hhea, hmtx, maxp, cmap, loca, glyf), the
// character map it picks and every glyph outline, with each read checked against the bytes.
// Any thread.

#include <string>
#include <string_view>

namespace engine {

/// What is wrong with `bytes` as a TrueType font, in words ("table 'loca' runs past the end of
/// the file"), or empty when stb_truetype can safely rasterise it.
std::string TrueTypeProblem(std::string_view bytes);

}  // namespace engine
