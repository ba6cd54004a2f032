#pragma once
// Where an interface element sits. In screen space it hangs from an anchor (a corner, an edge's
// centre or the centre of the screen) by an offset, both in reference pixels (UiScreen), and
// scales with the window; the element's own matching point sits on the anchor, so a top-right
// element stays inside the top-right corner at any size. In world space its centre sits over
// its object's position (plus worldOffset) as the main camera sees it, always facing the
// camera, and it is hidden while that point is behind the camera. A world element is its
// design size at referenceDistance metres from the camera (along the view) and scales with
// referenceDistance / distance, held between minScale and maxScale, so a sign far off is small
// and one close by does not cover the screen.
//
// A screen element may carry a second placement, `portrait`, used while the screen is taller
// than wide, so a phone held upright gets a layout of its own instead of the landscape one
// squeezed. Offsets run right and down, as pixels do. Elements on inactive objects (or disabled)
// are neither drawn nor pressed, so a group is shown and hidden with its object's active flag. Main
// thread only.

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <span>
#include <vector>

#include "engine/reflect/json_codec.h"
#include "engine/scene/component.h"

namespace engine {

class Camera;
class Scene;

enum class UiAnchor : std::uint8_t {
    TopLeft = 0,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
};
inline constexpr EnumEntry<UiAnchor> kUiAnchorNames[] = {
    {"TopLeft", UiAnchor::TopLeft},         {"Top", UiAnchor::Top},
    {"TopRight", UiAnchor::TopRight},       {"Left", UiAnchor::Left},
    {"Center", UiAnchor::Center},           {"Right", UiAnchor::Right},
    {"BottomLeft", UiAnchor::BottomLeft},   {"Bottom", UiAnchor::Bottom},
    {"BottomRight", UiAnchor::BottomRight},
};
constexpr std::span<const EnumEntry<UiAnchor>> EnumEntries(UiAnchor) { return kUiAnchorNames; }

enum class UiSpace : std::uint8_t { Screen = 0, World };
inline constexpr EnumEntry<UiSpace> kUiSpaceNames[] = {{"Screen", UiSpace::Screen},
                                                       {"World", UiSpace::World}};
constexpr std::span<const EnumEntry<UiSpace>> EnumEntries(UiSpace) { return kUiSpaceNames; }

/// A rectangle in pixels from the top-left corner of the screen.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

/// A screen element's placement in a portrait screen: anchor, offset and size as UiElement's.
struct UiPortraitPlacement {
    UiAnchor anchor = UiAnchor::Center;
    glm::vec2 offset{0.0f};
    glm::vec2 size{200.0f, 60.0f};

    static void Reflect(auto& r) {
        r.Field("anchor", &UiPortraitPlacement::anchor);
        r.Field("offset", &UiPortraitPlacement::offset);
        r.Field("size", &UiPortraitPlacement::size);
    }
};

/// Written as the record or null (none: the landscape placement serves both).
template <>
struct JsonCodec<std::optional<UiPortraitPlacement>> {
    static void Read(const Json& j, std::optional<UiPortraitPlacement>& v, DataReader& r) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        UiPortraitPlacement read;
        JsonCodec<UiPortraitPlacement>::Read(j, read, r);
        v = read;
    }
    static Json Write(const std::optional<UiPortraitPlacement>& v, DataWriter& w) {
        return v ? JsonCodec<UiPortraitPlacement>::Write(*v, w) : Json(nullptr);
    }
    static Json Describe() {
        return Json{{"nullable", JsonCodec<UiPortraitPlacement>::Describe()}};
    }
};

/// Where an element is drawn and how large: pixels per reference pixel of its content (text,
/// rounding), the screen's scale times, in world space, the distance's.
struct UiPlacement {
    UiRect rect;
    float scale = 1.0f;
};

/// The distance's share of a world element's scale at `distance` metres: referenceDistance /
/// distance held to minScale..maxScale (maxScale wins when they cross). 1 when
/// referenceDistance is not a finite number above 0 (no shrinking); maxScale at distance 0 or
/// less. Bounds that are not finite are left out.
float WorldDistanceScale(float distance, float referenceDistance, float minScale, float maxScale);

/// The anchor's place as fractions of the screen (0, 0 top-left; 1, 1 bottom-right).
glm::vec2 AnchorFraction(UiAnchor anchor);

/// A screen-space element's rectangle on a `screen`-pixel screen at `scale` pixels per
/// reference pixel.
UiRect LayoutScreenRect(UiAnchor anchor, glm::vec2 offset, glm::vec2 size, glm::vec2 screen,
                        float scale);

class UiElement : public Component {
public:
    UiSpace space = UiSpace::Screen;
    UiAnchor anchor = UiAnchor::Center;
    /// From the anchor, reference pixels (screen space) or pixels at reference scale (world).
    glm::vec2 offset{0.0f};
    /// Reference pixels.
    glm::vec2 size{200.0f, 60.0f};
    /// Screen space: anchor, offset and size while the screen is taller than wide; none keeps
    /// the ones above.
    std::optional<UiPortraitPlacement> portrait;
    /// World space: the point above the object the element sits over, world units.
    glm::vec3 worldOffset{0.0f};
    /// World space: the distance from the camera, metres along its view, at which the element
    /// is its design size; 0 keeps that size at any distance.
    float referenceDistance = 8.0f;
    /// World space: the least and most the distance may scale it.
    float minScale = 0.35f;
    float maxScale = 1.25f;

    /// Where the element is drawn on the scene's screen now and at what scale, or nothing when
    /// it is not shown: not active and enabled, the screen's size unknown, or (world space) no
    /// main camera or its point behind the camera.
    std::optional<UiPlacement> Placement() const;
    /// Placement's rectangle.
    std::optional<UiRect> ScreenRect() const;
    /// For dumps: ScreenRect as [x, y, width, height] pixels, empty when not shown.
    std::vector<float> screenRect() const;

    static void Reflect(auto& r) {
        r.Field("space", &UiElement::space);
        r.Field("anchor", &UiElement::anchor);
        r.Field("offset", &UiElement::offset);
        r.Field("size", &UiElement::size);
        r.Field("portrait", &UiElement::portrait);
        r.Field("worldOffset", &UiElement::worldOffset);
        r.Field("referenceDistance", &UiElement::referenceDistance).Range(0.0, 100000.0);
        r.Field("minScale", &UiElement::minScale).Range(0.0, 100.0);
        r.Field("maxScale", &UiElement::maxScale).Range(0.0, 100.0);
        r.Property("screenRect", &UiElement::screenRect);
    }
};

}  // namespace engine
