#pragma once
// Draws the interface after the 3D pass with Dear ImGui: every shown label, image, slider and
// button that hangs in the world, then the off-screen indicators, then the screen's own
// elements on top of both (a panel is never covered by a marker). Everything goes on ImGui's
// foreground draw list (over developer overlays), which takes no input: presses stay the game's
// (engine::Input), so buttons work the same for a person and a play script.
//
// The font is a TTF file of the data folder, read by LoadFont before the window opens (a
// missing file is a LoadError naming it) and handed to Dear ImGui by PrepareFrame, which must
// run outside an ImGui frame (a frame-start callback). Main thread only.

#include <glm/vec2.hpp>
#include <string>
#include <string_view>

struct ImFont;
struct ImGuiContext;

namespace engine {

class AssetLibrary;
class Renderer;
class Scene;

class UiDrawer {
public:
    static constexpr std::string_view kDefaultFont = "assets/fonts/DejaVuSans-Bold.ttf";
    /// Size the glyphs are baked at, pixels; larger text is scaled up from it.
    static constexpr float kBakedFontPixels = 48.0f;

    /// Reads the font file and checks it (font_check.h). Throws LoadError (not found,
    /// unreadable, not a TrueType font, damaged).
    void LoadFont(const AssetLibrary& assets, std::string_view path = kDefaultFont);

    /// Adds the font to the current ImGui context's atlas once per context (and rebuilds the
    /// atlas texture if the OpenGL back-end had already made it). Outside an ImGui frame.
    void PrepareFrame();

    /// Inside the ImGui frame: tells the scene's UiScreen the size and draws the interface.
    /// `renderer` hands sprites to the GPU.
    void Draw(Scene& scene, glm::ivec2 screenSize, Renderer& renderer);

    /// Shapes drawn by the last Draw, for tests.
    int elementsDrawn() const { return elementsDrawn_; }

private:
    std::string fontBytes_;
    std::string fontPath_;
    ImFont* font_ = nullptr;
    ImGuiContext* fontContext_ = nullptr;
    int elementsDrawn_ = 0;
};

}  // namespace engine
