/*
 * Converts a material pointer to and from scene JSON. Reading takes null for no material, a string
 * for one shared from the asset library, or an object parsed by the material file's rules. Writing
 * prefers the asset's name and spells out the values only when the writer knows none.
 */
#include "engine/render/material_codec.h"

#include "engine/assets/asset_library.h"
#include "engine/core/load_error.h"

namespace engine {

void JsonCodec<std::shared_ptr<Material>>::Read(const Json& j, std::shared_ptr<Material>& material,
                                                DataReader& reader) {
    if (j.is_null()) {
        material.reset();
        return;
    }
    if (j.is_string()) {
        material = reader.assets().MaterialAsset(j.get<std::string>());
        return;
    }
    if (!j.is_object())
        throw DataError("", "expected a material file, a model's material or {\"color\": ...}");
    // Written in place: the material file's rules, with faults at their place in this value.
    try {
        // The value goes back to text because the parser takes text. Each such value gets a
        // Material of its own, and a fault throws before the assignment, leaving `material` as it
        // was.
        material = std::make_shared<Material>(ParseMaterialJson(
            j.dump(), "",
            [&reader](const std::string& path) { return reader.assets().TextureAsset(path); }));
    } catch (const LoadError& e) {
        if (!e.file().empty()) throw;  // the texture it names is at fault
        throw DataError(e.place(), e.message());
    }
}

Json JsonCodec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& material,
                                                 DataWriter& writer) {
    if (!material) return nullptr;
    Json named = writer.NameOfAsset(material.get(), "Material");
    if (!named.is_null()) return named;
    const glm::vec4& c = material->color;
    return Json{{"color", Json::array({c.r, c.g, c.b, c.a})},
                {"specular", material->specular},
                {"emission", material->emission}};
}

}  // namespace engine
