#pragma once
// Marks its object for the player while enabled: an arrow at the screen's edge pointing toward
// it while it is off-screen (behind the camera too), and a marker over it (a pin pointing down
// at it) while it is on-screen. Both are a round head in the arrow's colour with the icon
// inside; the colour and icon are settings. Main thread only.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>

#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/ui/sprite_codec.h"

namespace engine {

class Camera;

/// Where an indicator is drawn: over the target (onScreen) or on the screen's edge, with the
/// direction toward the target (unit, in pixels' axes: +x right, +y down).
struct IndicatorPlacement {
    bool onScreen = false;
    glm::vec2 position{0.0f};
    glm::vec2 direction{0.0f, -1.0f};
};

/// The placement for a target at `world` seen by `camera` on a `screen`-pixel screen, keeping
/// an edge arrow `margin` pixels inside the edges.
IndicatorPlacement PlaceIndicator(const Camera& camera, const glm::vec3& world, glm::vec2 screen,
                                  float margin);

class OffscreenIndicator : public Component {
public:
    glm::vec4 arrowColor{1.0f, 0.8f, 0.1f, 1.0f};
    /// Drawn inside the arrow's round head, at the edge and in the on-screen marker; none: the
    /// head is plain.
    std::shared_ptr<Texture> icon;
    /// Reference pixels: the head's width (at least the icon's) and, from it, the point's
    /// length; the icon's width.
    float arrowSize = 36.0f;
    float iconSize = 44.0f;
    float edgeMargin = 48.0f;
    /// The point above the object that is marked, world units.
    glm::vec3 worldOffset{0.0f};
    bool showMarkerOnScreen = true;
    /// Another indicator this one gives way to: while that one is drawn, this one is not (a
    /// standing landmark pin under the pin of the step at hand, at the same place).
    Ref<OffscreenIndicator> givesWayTo;

    /// Where it is drawn now, or nothing (disabled, inactive, no camera or screen size yet).
    std::optional<IndicatorPlacement> Placement() const;
    /// For dumps and play tests: whether the target is on-screen now.
    bool targetOnScreen() const;

    static void Reflect(auto& r) {
        r.Field("arrowColor", &OffscreenIndicator::arrowColor);
        r.Field("icon", &OffscreenIndicator::icon);
        r.Field("arrowSize", &OffscreenIndicator::arrowSize).Range(1.0, 1024.0);
        r.Field("iconSize", &OffscreenIndicator::iconSize).Range(0.0, 1024.0);
        r.Field("edgeMargin", &OffscreenIndicator::edgeMargin).Range(0.0, 4096.0);
        r.Field("worldOffset", &OffscreenIndicator::worldOffset);
        r.Field("showMarkerOnScreen", &OffscreenIndicator::showMarkerOnScreen);
        r.Field("givesWayTo", &OffscreenIndicator::givesWayTo);
        r.Property("targetOnScreen", &OffscreenIndicator::targetOnScreen);
    }
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::OffscreenIndicator);
