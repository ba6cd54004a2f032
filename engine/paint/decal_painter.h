#pragma once
// Paints its decal (colour, size, softness, shape) where a ray from a world position along a
// rotation's forward meets a paintable surface. The ray is followed through the texel ->
// surface maps of the scene's woken textures to the first surface point facing it; that point
// is painted when the texture's own collider (on its object, solid, on a layer of the mask)
// stands across the ray and no other collider lies on the ray before the point. Otherwise the
// ray is cast in the scene's physics world and the PaintableTexture sits on the hit collider's
// object (or on its rigidbody's). The collider only says which object was hit (a convex hull
// may stand off the real surface): the ray is then followed on to the first point of the mesh's
// own surface, from the texel -> surface map.
// Paint lands on the texels whose surface points lie within `size` of that point, measured in
// the world (so it never smears or jumps across uv seams), on the side of the surface the hit
// is on (the far side of a thin panel stays clean). Main thread only; call between physics
// steps (FixedUpdate or Update), not from inside a physics callback.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>

#include "engine/core/ref.h"
#include "engine/paint/paintable_texture.h"
#include "engine/reflect/json_codec.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"

namespace engine {

class PaintableSet;
class PhysicsWorld;

enum class DecalShape : std::int32_t { Round = 0, Square = 1 };

inline constexpr EnumEntry<DecalShape> kDecalShapeNames[] = {{"Round", DecalShape::Round},
                                                             {"Square", DecalShape::Square}};
constexpr std::span<const EnumEntry<DecalShape>> EnumEntries(DecalShape) {
    return kDecalShapeNames;
}

/// What one hit did.
struct DecalHit {
    bool hit = false;       ///< a paintable surface was reached
    glm::vec3 point{0.0f};  ///< world point of the surface reached
    Ref<PaintableTexture> target;
    int texelsInDecal = 0;  ///< surface texels under the decal
    int texelsChanged = 0;  ///< of those, the ones written (0 for a preview)
};

class DecalPainter : public Component {
public:
    /// Paint colour, rgba 0..1 (alpha: the decal's opacity); values outside are clamped.
    glm::vec4 color{1.0f, 0.0f, 0.0f, 1.0f};
    /// World radius of the decal (half the side of a square one), metres. Zero, negative or not
    /// finite: nothing is painted.
    float size = 0.1f;
    /// 0: full paint up to the edge; 1: fading from the centre out. Clamped to 0..1.
    float softness = 0.0f;
    DecalShape shape = DecalShape::Round;
    /// How far the ray reaches, metres.
    float maxDistance = 10.0f;
    /// Layers the ray sees.
    std::uint32_t layerMask = 0xffffffffu;

    /// Paints one hit from `position` along `rotation`'s forward (-z), the decal turned with
    /// the rotation (its right and up lie along the square's sides).
    /// - preview: true measures the hit without painting (where it lands, how many texels the
    ///   decal covers); false paints.
    /// - priority: each texel keeps the priority it was last painted at; a hit of a lower one
    ///   leaves it as it is, an equal or higher one paints over it.
    /// - pressure: scales the opacity, 0..1 (above 1 counts as 1; zero, negative or not finite
    ///   paints nothing). Each texel moves towards the colour by color.a * pressure * the
    ///   softness falloff, so repeated light hits build up to full cover.
    /// - seed: 0 stamps exactly at the hit; any other value jitters the stamp, the same way for
    ///   the same seed: the centre moves up to a quarter of `size` across the surface and a
    ///   square turns about the ray.
    /// A ray that reaches no paintable surface (or a non-finite position or rotation) paints
    /// nothing.
    DecalHit HandleHit(bool preview, int priority, float pressure, int seed,
                       const glm::vec3& position, const glm::quat& rotation);

    static void Reflect(auto& r) {
        r.Field("color", &DecalPainter::color);
        r.Field("size", &DecalPainter::size);
        r.Field("softness", &DecalPainter::softness).Range(0.0, 1.0);
        r.Field("shape", &DecalPainter::shape);
        r.Field("maxDistance", &DecalPainter::maxDistance);
    }

private:
    // The scene's, kept once found (a scene keeps its systems until it goes).
    PaintableSet* paintables_ = nullptr;
    PhysicsWorld* physics_ = nullptr;
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::DecalPainter);
