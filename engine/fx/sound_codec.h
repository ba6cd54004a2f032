#pragma once
// Sounds in scene data: the path of a WAV file, "assets/sounds/ball_throw.wav", or null for
// none. The file is read when the scene loads, so a missing one is a load error with its path.

#include <memory>

#include "engine/fx/sound.h"
#include "engine/reflect/json_codec.h"

namespace engine {

template <>
struct JsonCodec<std::shared_ptr<Sound>> {
    static void Read(const Json& j, std::shared_ptr<Sound>& sound, DataReader& reader);
    static Json Write(const std::shared_ptr<Sound>& sound, DataWriter& writer);
    static Json Describe() { return "sound"; }
};

}  // namespace engine
