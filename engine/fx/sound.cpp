#include "engine/fx/sound.h"

#include <SDL_mixer.h>

#include <cstdio>
#include <map>

#include "engine/assets/asset_library.h"
#include "engine/core/load_error.h"
#include "engine/fx/audio_device.h"

namespace engine {

Sound::Sound(std::string path, std::string bytes)
    : path_(std::move(path)), bytes_(std::move(bytes)) {
    if (bytes_.size() < 12 || bytes_.compare(0, 4, "RIFF") != 0 ||
        bytes_.compare(8, 4, "WAVE") != 0)
        throw LoadError(path_, "", "not a WAV file (no RIFF/WAVE header)");
}

Sound::~Sound() {
    // Safe after the device closed too: the mixer then has no channel left to stop.
    if (chunk_) Mix_FreeChunk(chunk_);
}

std::shared_ptr<Sound> Sound::Load(AssetLibrary& assets, std::string_view path) {
    // Shared by the file it resolves to, while someone holds it.
    static std::map<std::string, std::weak_ptr<Sound>> cache;
    const std::string key = assets.Resolve(path).string();
    if (auto found = cache[key].lock()) return found;
    auto sound = std::make_shared<Sound>(AssetLibrary::Normalize(path), assets.ReadFile(path));
    cache[key] = sound;
    return sound;
}

Mix_Chunk* Sound::Chunk() {
    if (!audio::IsOpen()) return nullptr;
    if (chunk_ && deviceGeneration_ == audio::generation()) return chunk_;
    // Decoded for a device since closed: its format may not fit the new one.
    if (chunk_) Mix_FreeChunk(chunk_);
    chunk_ = nullptr;
    if (decodeFailed_) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), int(bytes_.size()));
    chunk_ = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk_) {
        decodeFailed_ = true;
        std::fprintf(stderr, "warning: %s: cannot decode the sound: %s\n", path_.c_str(),
                     Mix_GetError());
        return nullptr;
    }
    deviceGeneration_ = audio::generation();
    return chunk_;
}

}  // namespace engine
