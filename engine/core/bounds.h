#pragma once
// Axis-aligned box stored as centre and size, the form scene data and meshes use.

#include <glm/vec3.hpp>

namespace engine {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};

    Bounds() = default;
    Bounds(const glm::vec3& center_, const glm::vec3& size_) : center(center_), size(size_) {}
    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max);

    glm::vec3 extents() const { return size * 0.5f; }
    glm::vec3 min() const { return center - extents(); }
    glm::vec3 max() const { return center + extents(); }

    /// True when the point is inside or on a face.
    bool Contains(const glm::vec3& point) const;
    /// True when the boxes overlap or touch.
    bool Intersects(const Bounds& other) const;
    /// Grows the box to include the point.
    void Encapsulate(const glm::vec3& point);

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace engine
