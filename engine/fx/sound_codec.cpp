/*
 * Turns a sound reference in scene data into a shared Sound and back: reading loads the file
 * through the reader's asset library, writing gives the path the Sound keeps, and null stays null.
 */
#include "engine/fx/sound_codec.h"

#include "engine/assets/asset_library.h"

namespace engine {

void JsonCodec<std::shared_ptr<Sound>>::Read(const Json& j, std::shared_ptr<Sound>& sound,
                                             DataReader& reader) {
    if (j.is_null()) {
        sound.reset();
        return;
    }
    if (!j.is_string()) throw DataError("", "expected the path of a WAV file");
    sound = Sound::Load(reader.assets(), j.get<std::string>());
}

Json JsonCodec<std::shared_ptr<Sound>>::Write(const std::shared_ptr<Sound>& sound, DataWriter&) {
    if (!sound) return nullptr;
    return sound->path();
}

}  // namespace engine
