#pragma once
// Draws its object's mesh (MeshFilter::drawnMesh(), so an object's own deformed copy once it
// has one) at the object's world placement, lit by the scene's light. Each sub-mesh is drawn
// with its material (colour, texture, highlight) or, when it has none, in a flat colour.
// Disable the component (SetEnabled) to hide the object. Main thread only.

#include <cstdint>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

#include "engine/reflect/type_of.h"
#include "engine/render/material.h"
#include "engine/render/material_codec.h"
#include "engine/render/texture.h"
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
    /// Material of each sub-mesh by number. A sub-mesh beyond the list, or with none, is drawn
    /// in ColorOf(index) with `specular`; one with a material in the material's colour,
    /// texture and highlight. Materials may be shared with other renderers.
    std::vector<std::shared_ptr<Material>> materials;
    /// Whether the object darkens what lies behind it as seen from the light.
    bool castShadows = true;
    /// Paint laid over the surface colour at the mesh's uvs (premultiplied rgba: alpha says how
    /// much paint covers the colour); set by a PaintableTexture beside it, not by data. Null:
    /// none, and the object draws exactly as without paint.
    std::shared_ptr<Texture> paintOverlay;
    /// Bit i set: sub-mesh i shows paintOverlay (sub-meshes from 63 on follow bit 63).
    std::uint64_t paintSubMeshMask = ~std::uint64_t{0};

    /// Whether sub-mesh `index` is drawn with paintOverlay.
    bool PaintedSubMesh(int index) const {
        return paintOverlay && index >= 0 && (paintSubMeshMask >> (index < 63 ? index : 63) & 1u);
    }

    /// The flat colour of sub-mesh `index`, used when it has no material.
    const glm::vec4& ColorOf(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < subMeshColors.size()
                   ? subMeshColors[static_cast<std::size_t>(index)]
                   : color;
    }
    /// The material sub-mesh `index` is drawn with, or nullptr.
    const Material* MaterialOf(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < materials.size()
                   ? materials[static_cast<std::size_t>(index)].get()
                   : nullptr;
    }
    /// The colour sub-mesh `index` is drawn in: its material's or ColorOf(index).
    const glm::vec4& SurfaceColorOf(int index) const {
        const Material* material = MaterialOf(index);
        return material ? material->color : ColorOf(index);
    }

    static void Reflect(auto& r) {
        r.Field("color", &MeshRenderer::color);
        r.Field("subMeshColors", &MeshRenderer::subMeshColors);
        r.Field("specular", &MeshRenderer::specular);
        r.Field("castShadows", &MeshRenderer::castShadows);
        r.Field("materials", &MeshRenderer::materials);
    }
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::MeshRenderer);
