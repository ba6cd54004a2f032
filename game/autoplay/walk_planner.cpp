#include "game/autoplay/walk_planner.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <limits>

namespace garage {

namespace {

glm::vec2 Perp(glm::vec2 v) { return {-v.y, v.x}; }

// The point in the box's own frame.
glm::vec2 Local(const GroundBox& box, glm::vec2 p) {
    const glm::vec2 d = p - box.center;
    return {glm::dot(d, box.axis), glm::dot(d, Perp(box.axis))};
}

}  // namespace

bool Contains(const GroundBox& box, glm::vec2 point) {
    const glm::vec2 l = Local(box, point);
    return std::abs(l.x) < box.halfSize.x && std::abs(l.y) < box.halfSize.y;
}

bool SegmentCrosses(const GroundBox& box, glm::vec2 a, glm::vec2 b) {
    // Slab test in the box's frame, strict so that a path along an edge or through a corner
    // passes.
    const glm::vec2 p = Local(box, a);
    const glm::vec2 d = Local(box, b) - p;
    float t0 = 0.0f, t1 = 1.0f;
    for (int i = 0; i < 2; ++i) {
        const float h = box.halfSize[i];
        if (std::abs(d[i]) < 1e-9f) {
            if (std::abs(p[i]) >= h) return false;
            continue;
        }
        float ta = (-h - p[i]) / d[i];
        float tb = (h - p[i]) / d[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t1 - t0 <= 1e-5f) return false;
    }
    return true;
}

void WalkPlanner::Add(const GroundBox& box) {
    const bool ok =
        std::isfinite(box.center.x) && std::isfinite(box.center.y) && box.halfSize.x > 0.0f &&
        box.halfSize.y > 0.0f && std::isfinite(box.halfSize.x) && std::isfinite(box.halfSize.y) &&
        std::isfinite(box.axis.x) && std::isfinite(box.axis.y) && glm::length(box.axis) > 1e-6f;
    if (!ok) return;
    GroundBox b = box;
    b.axis = glm::normalize(box.axis);
    boxes_.push_back(b);
}

GroundBox WalkPlanner::Grown(const GroundBox& box, float extra) const {
    GroundBox g = box;
    g.halfSize += glm::vec2(clearance_ + extra);
    return g;
}

std::vector<int> WalkPlanner::Containing(glm::vec2 point) const {
    std::vector<int> inside;
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        if (Contains(Grown(boxes_[i], 0.0f), point)) inside.push_back(static_cast<int>(i));
    return inside;
}

bool WalkPlanner::Clear(glm::vec2 a, glm::vec2 b, const std::vector<int>& ignore) const {
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const bool relaxed =
            std::find(ignore.begin(), ignore.end(), static_cast<int>(i)) != ignore.end();
        // An end inside the clearance may cross the margin, never the obstacle itself (a hair
        // inside it, so a spot on its very edge stays reachable).
        GroundBox box = relaxed ? boxes_[i] : Grown(boxes_[i], 0.0f);
        if (relaxed) {
            box.halfSize = glm::max(box.halfSize - glm::vec2(0.1f), glm::vec2(0.0f));
            // An end in the obstacle itself (a lot to stand in) reaches it whatever the way.
            if (Contains(box, a) || Contains(box, b)) continue;
        }
        if (SegmentCrosses(box, a, b)) return false;
    }
    return true;
}

std::vector<glm::vec2> WalkPlanner::Route(glm::vec2 from, glm::vec2 to) const {
    const std::vector<int> atStart = Containing(from);
    const std::vector<int> atGoal = Containing(to);
    auto ignoreFor = [&](int nodeA, int nodeB, int goal) {
        std::vector<int> ignore;
        if (nodeA == 0 || nodeB == 0) ignore.insert(ignore.end(), atStart.begin(), atStart.end());
        if (nodeA == goal || nodeB == goal)
            ignore.insert(ignore.end(), atGoal.begin(), atGoal.end());
        return ignore;
    };
    // Nodes: start, the grown corners (a hair further out, so paths along them are clear),
    // goal.
    std::vector<glm::vec2> nodes{from};
    for (const GroundBox& box : boxes_) {
        const GroundBox g = Grown(box, 0.05f);
        const glm::vec2 u = g.axis * g.halfSize.x;
        const glm::vec2 v = Perp(g.axis) * g.halfSize.y;
        for (const glm::vec2 corner :
             {g.center + u + v, g.center + u - v, g.center - u + v, g.center - u - v}) {
            // A corner inside another obstacle is no way through.
            bool blocked = false;
            for (const GroundBox& other : boxes_)
                if (Contains(Grown(other, 0.0f), corner)) blocked = true;
            if (!blocked) nodes.push_back(corner);
        }
    }
    const int goal = static_cast<int>(nodes.size());
    nodes.push_back(to);
    if (Clear(from, to, ignoreFor(0, goal, goal))) return {to};

    // Dijkstra over the visibility graph; a few dozen nodes, so the plain O(n^2) form.
    const std::size_t n = nodes.size();
    std::vector<float> dist(n, std::numeric_limits<float>::infinity());
    std::vector<int> prev(n, -1);
    std::vector<bool> done(n, false);
    dist[0] = 0.0f;
    for (std::size_t step = 0; step < n; ++step) {
        int u = -1;
        for (std::size_t i = 0; i < n; ++i)
            if (!done[i] && (u < 0 || dist[i] < dist[static_cast<std::size_t>(u)]))
                u = static_cast<int>(i);
        if (u < 0 || !std::isfinite(dist[static_cast<std::size_t>(u)])) break;
        if (u == goal) break;
        done[static_cast<std::size_t>(u)] = true;
        for (std::size_t v = 0; v < n; ++v) {
            if (done[v] || static_cast<int>(v) == u) continue;
            const float d = dist[static_cast<std::size_t>(u)] +
                            glm::length(nodes[v] - nodes[static_cast<std::size_t>(u)]);
            if (d >= dist[v]) continue;
            if (!Clear(nodes[static_cast<std::size_t>(u)], nodes[v],
                       ignoreFor(u, static_cast<int>(v), goal)))
                continue;
            dist[v] = d;
            prev[v] = u;
        }
    }
    if (prev[static_cast<std::size_t>(goal)] < 0) return {to};
    std::vector<glm::vec2> path;
    for (int at = goal; at > 0; at = prev[static_cast<std::size_t>(at)])
        path.push_back(nodes[static_cast<std::size_t>(at)]);
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace garage
