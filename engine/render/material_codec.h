#pragma once
// Materials in scene data: a material file or a model's material by reference
// ("assets/materials/paint.json", "assets/models/car.gltf#material:Paint"), or one written in
// place in the material file's own form: {"color": [1, 0, 0, 1], "specular": 0.5}.

#include <memory>

#include "engine/reflect/json_codec.h"
#include "engine/render/material.h"

namespace engine {

template <>
struct JsonCodec<std::shared_ptr<Material>> {
    static void Read(const Json& j, std::shared_ptr<Material>& material, DataReader& reader);
    static Json Write(const std::shared_ptr<Material>& material, DataWriter& writer);
    static Json Describe() { return "material"; }
};

}  // namespace engine
