#pragma once
// Draws its object's mesh (MeshFilter::drawnMesh(), so an object's own deformed copy once it
// has one) at the object's world placement, in flat colours lit by the scene's light. Disable
// the component (SetEnabled) to hide the object. Main thread only.

#include <glm/vec4.hpp>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

class MeshRenderer : public Component {
public:
    /// Base colour, rgba in 0..1. An alpha below 1 blends the object over what is behind it.
    glm::vec4 color{1.0f};
    /// Colour of each sub-mesh by number; sub-meshes beyond the list use `color`.
    std::vector<glm::vec4> subMeshColors;
    /// Strength of the light's highlight, 0 (matt) to 1 (polished paint).
    float specular = 0.0f;
    /// Whether the object darkens what lies behind it as seen from the light.
    bool castShadows = true;

    /// The colour sub-mesh `index` is drawn in.
    const glm::vec4& ColorOf(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < subMeshColors.size()
                   ? subMeshColors[static_cast<std::size_t>(index)]
                   : color;
    }

    static void Reflect(auto& r) {
        r.Field("color", &MeshRenderer::color);
        r.Field("subMeshColors", &MeshRenderer::subMeshColors);
        r.Field("specular", &MeshRenderer::specular);
        r.Field("castShadows", &MeshRenderer::castShadows);
    }
};

}  // namespace engine
