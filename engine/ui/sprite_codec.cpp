/*
 * Turns a sprite's JSON path into a texture from the reader's asset library and back into the name
 * the writer finds for it, with null for no texture both ways.
 */
#include "engine/ui/sprite_codec.h"

#include "engine/assets/asset_library.h"

namespace engine {

void JsonCodec<std::shared_ptr<Texture>>::Read(const Json& j, std::shared_ptr<Texture>& texture,
                                               DataReader& reader) {
    if (j.is_null()) {
        texture.reset();
        return;
    }
    if (!j.is_string()) throw DataError("", "expected the path of a PNG sprite, or null");
    texture = reader.assets().TextureAsset(j.get<std::string>());
}

Json JsonCodec<std::shared_ptr<Texture>>::Write(const std::shared_ptr<Texture>& texture,
                                                DataWriter& writer) {
    if (!texture) return nullptr;
    Json named = writer.NameOfAsset(texture.get(), "Texture");
    if (!named.is_null()) return named;
    // Reached for a texture without an asset name; a 64 by 32 one gives "a 64x32 sprite made in
    // code".
    return "a " + std::to_string(texture->width()) + "x" + std::to_string(texture->height()) +
           " sprite made in code";
}

}  // namespace engine
