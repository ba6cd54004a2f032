#pragma once
// How a surface looks: a base colour, an optional base-colour texture (multiplied by the
// colour), and the strength of the light's highlight. A MeshRenderer names one per sub-mesh.
// Materials are shared: the ones from the asset library are drawn by every object that names
// them, so copy one (std::make_shared<Material>(*shared)) before changing one object's look.
// Main thread only.

#include <functional>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/texture.h"

namespace engine {

struct Material {
    /// As in the model or data file; for messages and tools.
    std::string name;
    /// Base colour, rgba in 0..1. An alpha below 1 blends the surface over what is behind it
    /// (the texture's alpha does not choose that).
    glm::vec4 color{1.0f};
    /// Multiplies the colour at each point by its texel; none: the colour alone.
    std::shared_ptr<Texture> baseColorTexture;
    /// Strength of the light's highlight, 0 (matt) to 1 (polished).
    float specular = 0.0f;
    /// Share of the colour shown whatever the light, 0 to 1: lamps glow in the shade.
    float emission = 0.0f;
};

/// Loads the texture a material file names, by its path as written there.
using MaterialTextureLoader = std::function<std::shared_ptr<Texture>(const std::string& path)>;

/// Reads a material data file: a JSON object
///     {"name": "Paint", "color": [r, g, b, a], "texture": "assets/textures/x.png",
///      "specular": 0.3, "emission": 0}
/// where every field may be left out (white, no texture, matt) and color may have 3 numbers.
/// Throws LoadError(file, JSON pointer, message) for bad JSON, an unknown field, a value of the
/// wrong kind or outside 0..1, or a texture that cannot be loaded.
Material ParseMaterialJson(std::string_view text, const std::string& file,
                           const MaterialTextureLoader& loadTexture);

}  // namespace engine
