#pragma once
// The paintable textures of one scene that have woken (their object was active in the
// hierarchy), so that a painter can follow its ray over every surface it might paint before it
// asks physics what the ray meets: a ray that passes no paintable surface paints nothing,
// whatever collider it hits, and that is far cheaper to learn from the surfaces. A texture
// joins when it wakes and leaves when it is freed. Main thread only.

#include <vector>

#include "engine/scene/scene_system.h"

namespace engine {

class PaintableTexture;
class Scene;

class PaintableSet : public SceneSystem {
public:
    /// The scene's set, added on first use.
    static PaintableSet& Of(Scene& scene);
    /// The scene's set, or null while no texture has woken in it.
    static PaintableSet* Find(const Scene& scene);

    /// Adds `paint` (once).
    void Add(PaintableTexture& paint);
    /// Takes `paint` out; nothing when it is not in.
    void Remove(const PaintableTexture& paint);
    /// The textures in, in the order they woke.
    const std::vector<PaintableTexture*>& members() const { return members_; }

private:
    std::vector<PaintableTexture*> members_;
};

}  // namespace engine
