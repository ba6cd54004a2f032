#pragma once
// Meshes in scene data: a model's mesh by reference ("assets/models/car.gltf#Body") or a
// built-in shape described in place:
//   {"primitive": "box", "size": [2, 1, 4], "segments": [8, 4, 16]}
//   {"primitive": "sphere", "radius": 0.5, "segments": 24, "rings": 16}
//   {"primitive": "ellipsoid", "radii": [1, 0.5, 2]}
//   {"primitive": "plane", "size": [10, 10], "subdivisions": 4}
//   {"primitive": "cylinder", "radius": 0.4, "height": 0.3, "segments": 24, "heightSegments": 1}
//   {"primitive": "roundedBox", "size": [1, 1, 1], "radius": 0.2, "segments": [4, 4, 4]}
//   {"primitive": "carBody", "size": [1.8, 0.9, 4.2], "cabinHeight": 0.6, ...}
// Sizes must be positive and counts are bounded, so a typo cannot build a mesh that fills the
// memory.

#include <memory>

#include "engine/mesh/mesh.h"
#include "engine/reflect/json_codec.h"

namespace engine {

/// Builds the built-in shape a {"primitive": ...} object describes. Throws DataError.
std::shared_ptr<Mesh> MakePrimitiveFromJson(const Json& shape);

template <>
struct JsonCodec<std::shared_ptr<Mesh>> {
    static void Read(const Json& j, std::shared_ptr<Mesh>& mesh, DataReader& reader);
    static Json Write(const std::shared_ptr<Mesh>& mesh, DataWriter& writer);
    static Json Describe() { return "mesh"; }
};

}  // namespace engine
