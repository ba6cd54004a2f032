#include "engine/ui/ui_drawer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <glm/common.hpp>
#include <vector>

#include "engine/assets/asset_library.h"
#include "engine/core/load_error.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_walk.h"
#include "engine/scene/transform.h"
#include "engine/ui/font_check.h"
#include "engine/ui/offscreen_indicator.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_keep_out.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/ui_slider.h"

namespace engine {
namespace {

// Channels are clamped to 0..1 and packed into 8 bits each, so 0.5 becomes 128.
ImU32 Color(const glm::vec4& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}
ImVec2 Vec(glm::vec2 v) { return ImVec2(v.x, v.y); }

// Null stands both for no sprite and for a texture id of 0, so callers test one value to choose
// between a picture and a plain shape. The OpenGL back-end takes the texture's number itself as
// the ImTextureID, hence the widening to pointer size before the cast.
ImTextureID SpriteId(Renderer& renderer, Texture* sprite) {
    if (!sprite) return nullptr;
    const unsigned int id = renderer.TextureId(*sprite);
    return id ? reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id)) : nullptr;
}

class Painter {
public:
    Painter(ImDrawList& list, ImFont* font, Renderer& renderer, float scale)
        : list_(list), font_(font ? font : ImGui::GetFont()), renderer_(renderer), scale_(scale) {}

    // Pixels per reference pixel of the element being drawn (a world element's shrinks with
    // its distance).
    void SetScale(float scale) { scale_ = scale; }

    // Text centred in a rectangle, with a soft shadow so it reads over a bright sky too.
    void Text(const UiRect& rect, const std::string& text, float pixels, const glm::vec4& color) {
        if (text.empty() || pixels <= 0.0f) return;
        // FLT_MAX and 0 turn off the width limit and wrapping, so the extent is that of the whole
        // text, which may be wider than the rectangle.
        const ImVec2 extent = font_->CalcTextSizeA(pixels, FLT_MAX, 0.0f, text.c_str());
        const glm::vec2 at = rect.center() - glm::vec2(extent.x, extent.y) * 0.5f;
        // A sixteenth of the text size but at least one pixel: 32-pixel text has its shadow 2
        // pixels right and down. It is added first so the text lies over it, and it fades with the
        // text's alpha.
        const float shadow = std::max(1.0f, pixels / 16.0f);
        list_.AddText(font_, pixels, Vec(at + glm::vec2(shadow)),
                      Color({0.0f, 0.0f, 0.0f, 0.6f * color.a}), text.c_str());
        list_.AddText(font_, pixels, Vec(at), Color(color), text.c_str());
    }

    void Label(const UiLabel& label, const UiRect& rect) {
        if (label.backgroundColor.a > 0.0f)
            list_.AddRectFilled(Vec(rect.min), Vec(rect.max()), Color(label.backgroundColor),
                                8.0f * scale_);
        const ImTextureID icon = SpriteId(renderer_, label.icon.get());
        const UiLabelParts parts = SplitLabel(rect, icon != nullptr, !label.text.empty());
        if (parts.icon)
            list_.AddImage(icon, Vec(parts.icon->min), Vec(parts.icon->max()), ImVec2(0, 0),
                           ImVec2(1, 1), Color(label.iconColor));
        Text(parts.text, label.text, label.fontSize * scale_, label.color);
    }

    void Image(const UiImage& image, const UiRect& rect) {
        ImTextureID id = SpriteId(renderer_, image.sprite.get());
        // A camera's picture runs bottom to top: its rows are read upside down.
        bool flip = false;
        // The camera's picture replaces the sprite only when the renderer has a texture for it;
        // with an id of 0 the sprite, or the plain colour, stays.
        if (const Camera* camera = image.camera.get())
            if (const unsigned int picture = renderer_.CameraTextureId(*camera)) {
                id = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(picture));
                flip = true;
            }
        const ImU32 color = Color(image.color);
        // The same unit points go through at() for pixels and uv() for the texture, so a partial
        // fill crops the picture instead of squeezing it.
        auto at = [&](glm::vec2 unit) { return Vec(rect.min + unit * rect.size); };
        auto uv = [flip](glm::vec2 unit) {
            return Vec(flip ? glm::vec2(unit.x, 1.0f - unit.y) : unit);
        };
        if (image.fillMethod == UiFillMethod::Radial) {
            const std::vector<glm::vec2> outline = RadialFillOutline(image.fillAmount);
            const glm::vec2 c(0.5f);
            // Each pair of neighbouring outline points makes one slice with the centre. An empty
            // outline (fill 0) skips the loop, as it starts at 1.
            for (std::size_t i = 1; i < outline.size(); ++i) {
                const glm::vec2 a = outline[i - 1], b = outline[i];
                // ImGui has no call for a textured triangle, so a quad with its last corner
                // repeated takes its place.
                if (id)
                    list_.AddImageQuad(id, at(c), at(a), at(b), at(b), uv(c), uv(a), uv(b), uv(b),
                                       color);
                else
                    list_.AddTriangleFilled(at(c), at(a), at(b), color);
            }
            return;
        }
        const UnitRect part = LinearFillRect(image.fillMethod, image.fillAmount);
        // A fill of 0 leaves a part with no width or height, and nothing is added.
        if (part.max.x <= part.min.x || part.max.y <= part.min.y) return;
        if (id)
            list_.AddImage(id, at(part.min), at(part.max), uv(part.min), uv(part.max), color);
        else
            list_.AddRectFilled(at(part.min), at(part.max), color);
    }

    void Slider(const UiSlider& slider, const UiRect& rect) {
        // Half the height would make the ends fully round; the scaled limit of 10 keeps tall bars
        // from turning into pills.
        const float rounding = std::min(rect.size.y * 0.5f, 10.0f * scale_);
        list_.AddRectFilled(Vec(rect.min), Vec(rect.max()), Color(slider.backgroundColor),
                            rounding);
        const float filled = slider.normalizedValue();
        // At 0 the fill is left out; at 0.25 a 200-pixel bar is filled for its first 50 pixels.
        if (filled > 0.0f)
            list_.AddRectFilled(Vec(rect.min),
                                Vec({rect.min.x + rect.size.x * filled, rect.max().y}),
                                Color(slider.fillColor), rounding);
    }

    void Button(const UiButton& button, const UiRect& rect) {
        const float rounding = std::min(rect.size.y * 0.3f, 16.0f * scale_);
        list_.AddRectFilled(Vec(rect.min), Vec(rect.max()),
                            Color(button.pressed() ? button.pressedColor : button.color), rounding);
        list_.AddRect(Vec(rect.min), Vec(rect.max()), Color({1.0f, 1.0f, 1.0f, 0.55f}), rounding, 0,
                      std::max(1.0f, 2.0f * scale_));
        Text(rect, button.text, button.fontSize * scale_, button.textColor);
    }

    // A round head in the arrow's colour with a point toward the target and the icon inside
    // the head: at the screen's edge pointing the way to turn, or as a pin over the target.
    struct IndicatorShape {
        glm::vec2 centre{0.0f};
        glm::vec2 direction{0.0f, 1.0f};
        float radius = 0.0f;
        float point = 0.0f;
        float icon = 0.0f;

        // What must stay clear of the interface: a pin whole; an edge arrow's round head (its
        // point runs off the screen toward the target).
        UiRect Bounds(bool onScreen) const {
            if (!onScreen) return {centre - glm::vec2(radius), glm::vec2(2.0f * radius)};
            const glm::vec2 tip = centre + direction * (radius + point);
            const glm::vec2 lo = glm::min(centre - glm::vec2(radius), tip);
            const glm::vec2 hi = glm::max(centre + glm::vec2(radius), tip);
            return {lo, hi - lo};
        }
    };

    IndicatorShape Shape(const OffscreenIndicator& indicator,
                         const IndicatorPlacement& place) const {
        IndicatorShape shape;
        shape.icon = indicator.iconSize * scale_;
        shape.radius = 0.5f * std::max(indicator.arrowSize * scale_, shape.icon);
        shape.point = 0.45f * indicator.arrowSize * scale_;
        shape.direction = place.onScreen ? glm::vec2(0.0f, 1.0f) : place.direction;
        shape.centre = place.onScreen
                           ? place.position - shape.direction * (shape.radius + shape.point)
                           : place.position;
        return shape;
    }

    void Indicator(const OffscreenIndicator& indicator, const IndicatorShape& shape) {
        const ImU32 color = Color(indicator.arrowColor);
        const ImU32 outline = Color({0.0f, 0.0f, 0.0f, 0.55f * indicator.arrowColor.a});
        const float radius = shape.radius;
        const glm::vec2 d = shape.direction;
        const glm::vec2 centre = shape.centre;
        const glm::vec2 side(-d.y, d.x);
        const glm::vec2 tip = centre + d * (radius + shape.point);
        const glm::vec2 baseA = centre + d * (0.35f * radius) + side * (0.8f * radius);
        const glm::vec2 baseB = centre + d * (0.35f * radius) - side * (0.8f * radius);
        const float line = std::max(1.0f, 2.0f * scale_);
        list_.AddTriangle(Vec(tip), Vec(baseA), Vec(baseB), outline, 2.0f * line);
        list_.AddCircle(Vec(centre), radius, outline, 32, 2.0f * line);
        list_.AddTriangleFilled(Vec(tip), Vec(baseA), Vec(baseB), color);
        list_.AddCircleFilled(Vec(centre), radius, color, 32);
        const ImTextureID id = SpriteId(renderer_, indicator.icon.get());
        if (!id || shape.icon <= 0.0f) return;
        const glm::vec2 half(0.5f * shape.icon);
        list_.AddImage(id, Vec(centre - half), Vec(centre + half));
    }

private:
    ImDrawList& list_;
    ImFont* font_;
    Renderer& renderer_;
    float scale_;
};

}  // namespace

void UiDrawer::LoadFont(const AssetLibrary& assets, std::string_view path) {
    std::string bytes = assets.ReadFile(path);
    // The rasteriser trusts the file's offsets: a damaged font is refused here, not met later.
    if (const std::string problem = TrueTypeProblem(bytes); !problem.empty())
        throw LoadError(std::string(path), "", problem);
    fontBytes_ = std::move(bytes);
    fontPath_ = std::string(path);
    font_ = nullptr;
    fontContext_ = nullptr;
}

void UiDrawer::PrepareFrame() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context || fontBytes_.empty() || context == fontContext_) return;
    ImGuiIO& io = ImGui::GetIO();
    // The first font is ImGui's default for every window; developer overlays keep the small one.
    if (io.Fonts->Fonts.empty()) io.Fonts->AddFontDefault();
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;  // the bytes stay ours
    config.OversampleH = 2;
    font_ = io.Fonts->AddFontFromMemoryTTF(fontBytes_.data(), static_cast<int>(fontBytes_.size()),
                                           kBakedFontPixels, &config);
    fontContext_ = context;
    // A font the atlas cannot take would leave ImGui without one: keep its own instead.
    if (!io.Fonts->Build()) {
        std::fprintf(stderr, "ui: %s: the font atlas could not be built; using the built-in font\n",
                     fontPath_.c_str());
        io.Fonts->Clear();
        io.Fonts->AddFontDefault();
        io.Fonts->Build();
        font_ = nullptr;
    }
    // The back-end builds the atlas texture on its first frame; one already made lacks the font.
    if (font_ && io.BackendRendererUserData && io.Fonts->TexID) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
}

void UiDrawer::Draw(Scene& scene, glm::ivec2 screenSize, Renderer& renderer) {
    elementsDrawn_ = 0;
    UiScreen& screen = UiScreen::Of(scene);
    screen.size = glm::vec2(screenSize);
    const float scale = screen.scale();
    if (scale <= 0.0f) return;
    ImFont* font = ImGui::GetCurrentContext() == fontContext_ ? font_ : nullptr;
    Painter painter(*ImGui::GetForegroundDrawList(), font, renderer, scale);

    // World labels, then the markers over the world, then the interface: a panel or a button
    // is never covered by an owner's pin or an edge arrow, which also keep off it (pushed
    // aside, or left out where no short push clears it). One walk finds what is shown, so the
    // interface drawn last is the one the world kept off.
    struct Shown {
        const UiElement* element;
        UiPlacement placement;
        const Transform* group;  // world elements of one parent give way together
    };
    std::vector<Shown> world, interfaceElements;
    std::vector<UiRect> interface;
    ForEachActiveObject(scene, [&](GameObject& object) {
        for (const auto& component : object.components()) {
            const auto* element = dynamic_cast<const UiElement*>(component.get());
            if (!element) continue;
            const std::optional<UiPlacement> placement = element->Placement();
            if (!placement) continue;
            if (element->space == UiSpace::Screen) {
                interface.push_back(placement->rect);
                interfaceElements.push_back({element, *placement, nullptr});
            } else {
                world.push_back({element, *placement, object.transform().parent()});
            }
        }
    });
    interface.push_back(JoystickRestRect(screen.size));
    // The world's elements are kept off the interface a parent's children at a time, all moved
    // by the one push that clears their joint box: a row of tags over an owner stays a row at
    // the screen's edge instead of its end tag being pushed over the one beside it.
    std::vector<std::optional<glm::vec2>> worldPush(world.size());
    std::vector<bool> placed(world.size(), false);
    for (std::size_t i = 0; i < world.size(); ++i) {
        if (placed[i]) continue;
        const Transform* group = world[i].group;
        const auto together = [&](std::size_t j) {
            return j == i || (group && world[j].group == group);
        };
        glm::vec2 lo = world[i].placement.rect.min, hi = world[i].placement.rect.max();
        for (std::size_t j = i + 1; j < world.size(); ++j)
            if (together(j)) {
                const UiRect& r = world[j].placement.rect;
                lo = glm::min(lo, r.min);
                hi = glm::max(hi, r.max());
            }
        const UiRect joint{lo, hi - lo};
        const std::optional<UiRect> kept =
            KeepOutOfInterface(joint, screen.size, interface, std::max(joint.size.x, joint.size.y));
        for (std::size_t j = i; j < world.size(); ++j)
            if (together(j)) {
                placed[j] = true;
                if (kept) worldPush[j] = kept->min - joint.min;
            }
    }
    const auto drawElements = [&](const std::vector<Shown>& shown, bool keepOut) {
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const Shown& s = shown[i];
            const UiPlacement& placement = s.placement;
            UiRect kept = placement.rect;
            if (keepOut) {
                if (!worldPush[i]) continue;
                kept.min += *worldPush[i];
            }
            const UiRect* rect = &kept;
            const UiElement* element = s.element;
            painter.SetScale(placement.scale);
            if (const auto* label = dynamic_cast<const UiLabel*>(element))
                painter.Label(*label, *rect);
            else if (const auto* image = dynamic_cast<const UiImage*>(element))
                painter.Image(*image, *rect);
            else if (const auto* slider = dynamic_cast<const UiSlider*>(element))
                painter.Slider(*slider, *rect);
            else if (const auto* button = dynamic_cast<const UiButton*>(element))
                painter.Button(*button, *rect);
            else
                continue;
            ++elementsDrawn_;
        }
    };
    drawElements(world, true);
    painter.SetScale(scale);
    ForEachActiveObject(scene, [&](GameObject& object) {
        for (const auto& component : object.components())
            if (const auto* indicator = dynamic_cast<const OffscreenIndicator*>(component.get()))
                if (const auto place = indicator->Placement()) {
                    if (place->onScreen && !indicator->showMarkerOnScreen) continue;
                    auto shape = painter.Shape(*indicator, *place);
                    const UiRect bounds = shape.Bounds(place->onScreen);
                    const std::optional<UiRect> kept = KeepOutOfInterface(
                        bounds, screen.size, interface, std::max(bounds.size.x, bounds.size.y));
                    if (!kept) continue;
                    shape.centre += kept->min - bounds.min;
                    painter.Indicator(*indicator, shape);
                    ++elementsDrawn_;
                }
    });
    drawElements(interfaceElements, false);
}

}  // namespace engine
