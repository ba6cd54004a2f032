/*
 * Works on the lowest and highest corners, then goes back to centre and size.
 */
#include "engine/core/bounds.h"

#include <glm/common.hpp>

namespace engine {

Bounds Bounds::FromMinMax(const glm::vec3& min, const glm::vec3& max) {
    // From -1 to 3 on one axis: centre 1, size 4.
    return Bounds((min + max) * 0.5f, max - min);
}

bool Bounds::Contains(const glm::vec3& p) const {
    const glm::vec3 lo = min();
    const glm::vec3 hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    const glm::vec3 lo = min(), hi = max(), olo = o.min(), ohi = o.max();
    return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z &&
           hi.z >= olo.z;
}

// A default Bounds is the point at the origin, not an empty box, so growing one keeps the origin
// inside.
void Bounds::Encapsulate(const glm::vec3& point) {
    *this = FromMinMax(glm::min(min(), point), glm::max(max(), point));
}

}  // namespace engine
