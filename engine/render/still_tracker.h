#pragma once
// Which drawn objects have stayed put: the renderer keeps the shadows of those in a cached
// picture and draws only the others every frame. An object counts as still once its world
// placement has stayed within kTolerance of where it was (a resting body's physics stirs it
// by a hair each step) and its mesh (identity and version) has been the same for a number of
// renders in a row. Nothing needs marking: a moved, deformed or new object is moving again at
// once, and one gone is simply no longer seen. Main thread.

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <unordered_map>

namespace engine {

class StillTracker {
public:
    /// Largest change of any entry of the placement matrix (world units for the position) that
    /// still counts as staying put: far below a shadow texel.
    static constexpr float kTolerance = 1e-3f;
    /// An object that was still and moves again waits twice as many renders as before to be
    /// still again, up to this many doublings.
    static constexpr int kMaxDoublings = 5;

    /// Records this render's sighting of `key` (one per drawn object) and says whether it has
    /// been the same for at least `renders` sightings before this one, in a row (doubled for
    /// each time it was still and moved again, see kMaxDoublings). `still` gets
    /// the placement it has stayed at (draw its cached shadow there, so the picture does not
    /// change with the stirring).
    bool Observe(const void* key, const glm::mat4& model, std::uint64_t meshId,
                 std::uint64_t meshVersion, int renders, glm::mat4& still);
    /// Forgets the objects not seen since the previous EndFrame.
    void EndFrame();

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        glm::mat4 model{1.0f};  // where it stays (the first placement of the run)
        std::uint64_t meshId = 0, meshVersion = 0;
        int unchanged = 0;  // sightings in a row that found it as before
        int doublings = 0;  // of the renders it must wait, once for each time it moved again
        bool seen = false;
    };
    std::unordered_map<const void*, Entry> entries_;
};

}  // namespace engine
