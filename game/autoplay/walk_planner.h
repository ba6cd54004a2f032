#pragma once
// Routes a walker across the yard floor round rectangular obstacles (walls, crates, cars seen
// from above): the shortest path over the corners of the obstacles grown by the walker's
// radius, so a bot walks round a parked car instead of into it. Plain geometry on the ground
// plane (x, z); no scene access.

#include <glm/vec2.hpp>
#include <vector>

namespace garage {

/// A rectangle on the ground: centre, half sizes along its own axes, and the direction of its
/// first axis (unit length).
struct GroundBox {
    glm::vec2 center{0.0f};
    glm::vec2 halfSize{0.5f};
    glm::vec2 axis{1.0f, 0.0f};
};

class WalkPlanner {
public:
    /// `clearance`: how far the walker's centre keeps from every obstacle, m.
    explicit WalkPlanner(float clearance = 0.45f) : clearance_(clearance) {}

    void Clear() { boxes_.clear(); }
    /// Boxes with a non-finite or non-positive size are left out.
    void Add(const GroundBox& box);
    const std::vector<GroundBox>& boxes() const { return boxes_; }

    /// The waypoints from `from` to `to`, `to` last. A straight walk when nothing is in the
    /// way; when an end lies inside a grown obstacle (a target on a car's side, a walker pressed
    /// against a wall) the legs touching it may cross that one's margin but not the obstacle
    /// itself, unless the end lies in the obstacle too (a lot to stand in). No route at all:
    /// just `to`.
    std::vector<glm::vec2> Route(glm::vec2 from, glm::vec2 to) const;

    /// Whether the straight walk from `a` to `b` keeps clear of every obstacle; of the ones
    /// listed in `ignore` (by index) it only may not cross the obstacle itself.
    bool Clear(glm::vec2 a, glm::vec2 b, const std::vector<int>& ignore = {}) const;

private:
    // The box grown by the clearance (and `extra`).
    GroundBox Grown(const GroundBox& box, float extra) const;
    std::vector<int> Containing(glm::vec2 point) const;

    float clearance_;
    std::vector<GroundBox> boxes_;
};

/// Whether the segment a-b passes through the inside of `box`.
bool SegmentCrosses(const GroundBox& box, glm::vec2 a, glm::vec2 b);
bool Contains(const GroundBox& box, glm::vec2 point);

}  // namespace garage
