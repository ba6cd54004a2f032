#pragma once
// Sprites in scene data: the path of a PNG ("assets/textures/arrow.png"), loaded through the
// scene's asset library (a missing or broken file is a load error naming it), or null for none.

#include <memory>

#include "engine/reflect/json_codec.h"
#include "engine/render/texture.h"

namespace engine {

template <>
struct JsonCodec<std::shared_ptr<Texture>> {
    static void Read(const Json& j, std::shared_ptr<Texture>& texture, DataReader& reader);
    static Json Write(const std::shared_ptr<Texture>& texture, DataWriter& writer);
    static Json Describe() { return "sprite"; }
};

}  // namespace engine
