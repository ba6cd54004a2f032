#include "engine/paint/decal_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <utility>

#include "engine/core/bounds.h"
#include "engine/core/finite.h"
#include "engine/paint/paintable_set.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

// Deeper than any dent the deformer makes.
constexpr float kSurfaceBeforeCollider = 0.3f;

float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// splitmix64: a well-spread number from the seed, so neighbouring seeds jitter unlike each other.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}
float Unit(std::uint64_t bits) { return static_cast<float>(bits >> 40) / 16777216.0f; }

// One byte moved towards `target` by `amount` (0..1); a step of at least one once the amount is
// worth one, so that repeated light hits reach the colour instead of stalling short of it.
std::uint8_t Towards(std::uint8_t from, std::uint8_t target, float amount) {
    const float moved =
        static_cast<float>(from) + (static_cast<float>(target) - static_cast<float>(from)) * amount;
    auto out = static_cast<int>(moved + 0.5f);  // both ends are 0..255: no negative to round
    if (out == from && from != target && amount * 255.0f >= 1.0f) out += target > from ? 1 : -1;
    return static_cast<std::uint8_t>(std::clamp(out, 0, 255));
}

// Where the ray first meets a texture's surface (t along the world ray).
struct Crossing {
    PaintableTexture* paint = nullptr;
    int texel = -1;
    float t = 0.0f;
};

// The first surface point facing the world ray `origin + t * forward` (forward of unit length)
// with t in [from, to], followed in the surface's object space. A ray that passes wide of the
// surface's bounding sphere is turned away before the transform is inverted.
bool FollowRay(const TexelSurfaceMap& map, const glm::mat4& toWorld, const glm::vec3& origin,
               const glm::vec3& forward, float from, float to, int& texel, float& t) {
    if (!(from <= to)) return false;
    // A point within a spacing of the ray in object space lies within `stretch` times that of
    // it in the world: the Frobenius norm bounds how far the transform stretches any length.
    const glm::mat3 linear(toWorld);
    const float stretch =
        std::sqrt(glm::dot(linear[0], linear[0]) + glm::dot(linear[1], linear[1]) +
                  glm::dot(linear[2], linear[2]));
    const glm::vec3 low = map.boxLow(), high = map.boxHigh();
    const float reach =
        (0.5f * glm::length(high - low) + 2.0f * map.spacing() + 1e-5f) * stretch + 1e-5f;
    const glm::vec3 toCentre = glm::vec3(toWorld * glm::vec4((low + high) * 0.5f, 1.0f)) - origin;
    const glm::vec3 off = toCentre - forward * std::clamp(glm::dot(toCentre, forward), from, to);
    if (glm::dot(off, off) > reach * reach) return false;
    const glm::mat4 toLocal = glm::inverse(toWorld);
    return map.FirstAlongRay(glm::vec3(toLocal * glm::vec4(origin, 1.0f)),
                             glm::mat3(toLocal) * forward, from, to, texel, t,
                             /*facingOnly=*/true);
}

// Whether the ray from `origin` along unit `forward` enters `box` within `reach`.
bool RayMeetsBox(const Bounds& box, const glm::vec3& origin, const glm::vec3& forward,
                 float reach) {
    const glm::vec3 low = box.min(), high = box.max();
    float enter = 0.0f, leave = reach;
    for (int axis = 0; axis < 3; ++axis) {
        if (forward[axis] == 0.0f) {
            if (origin[axis] < low[axis] || origin[axis] > high[axis]) return false;
            continue;
        }
        const float inverse = 1.0f / forward[axis];
        float a = (low[axis] - origin[axis]) * inverse, b = (high[axis] - origin[axis]) * inverse;
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave) return false;
    }
    return true;
}

// Whether nothing but `paint`'s own collider (or the colliders of its body) lies on the ray
// before `t`, where the ray meets that texture's surface first: then that surface is what the
// ray meets, and Bullet is asked only about the other colliders, never running its test against
// the painted body's own hull (by far the dearest part of a hit). A simplified hull may cut
// inside the mesh: a ray grazing the mesh there paints the surface it meets. False when unsure
// (the texture's collider out of the world, off the mask, or wide of the ray): the long way
// decides.
bool NothingElseBefore(PhysicsWorld& physics, const PaintableTexture& paint,
                       const glm::vec3& origin, const glm::vec3& forward, float t, float reach,
                       std::uint32_t layerMask) {
    const auto* own = paint.gameObject().GetComponent<Collider>();
    if (!own || own->isTrigger) return false;
    // A body held by another object is passed through whole, parts that are not the texture's
    // with it.
    const Rigidbody* body = own->attachedRigidbody();
    if (body && &body->gameObject() != &paint.gameObject()) return false;
    const int layer = paint.gameObject().layer();
    if (!((layerMask >> layer) & 1u)) return false;
    const Bounds box = own->bounds();  // a zero box while out of the world
    if (box.size == glm::vec3(0.0f) || !RayMeetsBox(box, origin, forward, reach)) return false;
    RaycastHit other;
    return !physics.Raycast(origin, forward, other, t, layerMask, QueryTriggers::Ignore, own);
}

PaintableTexture* PaintableOf(const RaycastHit& hit) {
    if (Collider* collider = hit.collider.get())
        if (auto* paint = collider->gameObject().GetComponent<PaintableTexture>()) return paint;
    if (Rigidbody* body = hit.rigidbody.get())
        return body->gameObject().GetComponent<PaintableTexture>();
    return nullptr;
}

}  // namespace

DecalHit DecalPainter::HandleHit(bool preview, int priority, float pressure, int seed,
                                 const glm::vec3& position, const glm::quat& rotation) {
    DecalHit out;
    const float quatLength = glm::length(rotation);
    if (!IsFinite(position) || !(quatLength > 0.0f) || !std::isfinite(quatLength)) return out;
    if (!(maxDistance > 0.0f)) return out;
    const glm::quat turn = rotation / quatLength;
    const glm::vec3 forward = turn * glm::vec3(0.0f, 0.0f, -1.0f);

    // Every surface the ray could paint is followed first. When none lies along the ray
    // nothing can be painted, whatever collider physics would report, so physics is not asked
    // (its ray against a hull costs more than all the rest of a hit). A texture not made yet
    // may hold a surface: then physics decides as ever.
    constexpr int kKept = 4;
    Crossing crossings[kKept];
    int kept = 0;
    Crossing nearest;
    bool unsure = false, anySurface = false;
    if (!paintables_) paintables_ = PaintableSet::Find(scene());
    if (paintables_)
        for (PaintableTexture* candidate : paintables_->members()) {
            if (!candidate->tried()) {
                unsure = true;
                break;
            }
            const TexelSurfaceMap* surface = candidate->surface();
            if (!surface || surface->count() == 0) continue;
            Crossing c{candidate, -1, 0.0f};
            if (!FollowRay(*surface, candidate->transform().localToWorldMatrix(), position, forward,
                           0.0f, maxDistance, c.texel, c.t))
                continue;
            anySurface = true;
            if (!nearest.paint || c.t < nearest.t) nearest = c;
            if (kept < kKept) crossings[kept++] = c;
        }
    if (!unsure && !anySurface) return out;

    if (!physics_) physics_ = &PhysicsWorld::Of(scene());
    PaintableTexture* paint = nullptr;
    int first = -1;
    float t = 0.0f;
    if (!unsure && NothingElseBefore(*physics_, *nearest.paint, position, forward, nearest.t,
                                     maxDistance, layerMask)) {
        paint = nearest.paint;
        first = nearest.texel;
        t = nearest.t;
    } else {
        RaycastHit ray;
        if (!physics_->Raycast(position, forward, ray, maxDistance, layerMask)) return out;
        paint = PaintableOf(ray);
        if (!paint || !paint->listed() || !paint->Ready()) return out;
        // The collider may be a hull standing off the body (the surface lies behind its hit),
        // or the body dented behind its painted shape (the surface lies up to a dent's depth
        // before it): the surface is looked for from a little before the hit on, first point
        // facing the ray. The first crossing found above is that point unless it lies before
        // the search.
        const float searchFrom = std::max(0.0f, ray.distance - kSurfaceBeforeCollider);
        const Crossing* known = std::find_if(crossings, crossings + kept, [&](const Crossing& c) {
            return c.paint == paint && c.t >= searchFrom;
        });
        if (known != crossings + kept) {
            first = known->texel;
            t = known->t;
        } else if (!FollowRay(*paint->surface(), paint->transform().localToWorldMatrix(), position,
                              forward, searchFrom, maxDistance, first, t)) {
            return out;
        }
    }
    const TexelSurfaceMap& map = *paint->surface();
    const Transform& placed = paint->transform();
    const glm::mat4 toWorld = placed.localToWorldMatrix();
    const glm::mat4 toLocal = glm::inverse(toWorld);
    const glm::vec3 localForward = glm::mat3(toLocal) * forward;
    out.hit = true;
    out.point = position + forward * t;
    out.target = Ref<PaintableTexture>(paint);

    const float radius = size;
    const float opacity =
        Clamp01(color.a) * (std::isnan(pressure) ? 0.0f : std::min(pressure, 1.0f));
    if (!(radius > 0.0f) || !std::isfinite(radius)) return out;

    glm::vec3 right = turn * glm::vec3(1.0f, 0.0f, 0.0f);
    glm::vec3 up = turn * glm::vec3(0.0f, 1.0f, 0.0f);
    glm::vec3 center = out.point;
    if (seed != 0) {
        const std::uint64_t a = Mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)));
        const std::uint64_t b = Mix(a);
        const std::uint64_t c = Mix(b);
        const float angle = Unit(a) * 6.28318531f;
        const float reach = 0.25f * radius * std::sqrt(Unit(b));
        const float where = Unit(c) * 6.28318531f;
        const glm::vec3 turnedRight = right * std::cos(angle) + up * std::sin(angle);
        up = glm::cross(-forward, turnedRight);
        right = turnedRight;
        center += (right * std::cos(where) + up * std::sin(where)) * reach;
    }

    // The grid is searched in object space: a world radius spans at most radius / smallest
    // scale there.
    const glm::vec3 scale = glm::abs(placed.lossyScale());
    const float smallest = std::min({scale.x, scale.y, scale.z});
    if (!(smallest > 0.0f)) return out;
    const glm::vec3 localCenter = glm::vec3(toLocal * glm::vec4(center, 1.0f));
    const float localRadius = radius / smallest * (shape == DecalShape::Square ? 1.7321f : 1.0f);

    // Each texel is measured in object space too: its world offset from the centre is
    // linear * (local offset), so the decal's axes are taken back through the transpose once
    // and a round decal's squared world distance is a quadratic form of the local offset. No
    // texel is transformed and only the painted ones pay a square root.
    const glm::mat3 linear(toWorld);
    const glm::mat3 back = glm::transpose(linear);
    const glm::mat3 metric = back * linear;
    const glm::vec3 rightBack = back * right, upBack = back * up, forwardBack = back * forward;
    const bool square = shape == DecalShape::Square;
    const float localRadius2 = localRadius * localRadius;
    const float radius2 = radius * radius;
    const float inverseRadius = 1.0f / radius;

    const float soft = Clamp01(softness);
    const glm::vec3 target = glm::vec3(Clamp01(color.r), Clamp01(color.g), Clamp01(color.b));
    const Rgba8 full(static_cast<std::uint8_t>(std::lround(target.r * 255.0f)),
                     static_cast<std::uint8_t>(std::lround(target.g * 255.0f)),
                     static_cast<std::uint8_t>(std::lround(target.b * 255.0f)), 255);
    const bool painting = !preview && opacity > 0.0f;
    map.ForEachNear(localCenter, localRadius, [&](int i) {
        const glm::vec3 local = map.position(i) - localCenter;
        if (glm::dot(local, local) > localRadius2) return;  // cheap test first
        float d = 0.0f;
        if (square) {
            if (std::abs(glm::dot(local, forwardBack)) > radius) return;
            d = std::max(std::abs(glm::dot(local, rightBack)), std::abs(glm::dot(local, upBack))) *
                inverseRadius;
            if (!(d <= 1.0f)) return;
        } else {
            const float reach2 = glm::dot(local, metric * local);
            if (!(reach2 <= radius2)) return;
            d = std::sqrt(reach2) * inverseRadius;
        }
        if (glm::dot(map.normal(i), localForward) >= 0.0f) return;  // faces away from the ray
        ++out.texelsInDecal;
        if (!painting) return;
        const float falloff = d <= 1.0f - soft ? 1.0f : (1.0f - d) / soft;
        const float amount = opacity * falloff;
        if (!(amount > 0.0f)) return;
        Rgba8 now = full;  // a full amount lands the colour itself
        if (amount < 1.0f) {
            const Rgba8 old = paint->TexelOf(i);
            now = Rgba8(Towards(old.r, full.r, amount), Towards(old.g, full.g, amount),
                        Towards(old.b, full.b, amount), Towards(old.a, full.a, amount));
        }
        if (paint->Write(i, now, priority)) ++out.texelsChanged;
    });
    return out;
}

}  // namespace engine
