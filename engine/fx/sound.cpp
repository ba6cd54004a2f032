#include "engine/fx/sound.h"

#include <SDL_mixer.h>

#include <cstdint>
#include <cstdio>
#include <map>

#include "engine/assets/asset_library.h"
#include "engine/core/load_error.h"
#include "engine/fx/audio_device.h"

namespace engine {
namespace {

std::uint32_t U32At(const std::string& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
std::uint16_t U16At(const std::string& b, std::size_t at) {
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

// What is wrong with the body of a RIFF/WAVE file, or empty. The chunks must lie within the file,
// a format chunk must come before the samples, and plain PCM or float samples must fill whole
// blocks of the format's size; anything else the mixer's decoder would refuse when the sound
// first plays is found by decoding it here, once.
std::string WavFault(const std::string& bytes) {
    constexpr std::uint16_t kPcm = 1, kFloat = 3;
    bool haveFormat = false;
    std::uint16_t format = 0, blockAlign = 0;
    for (std::size_t at = 12;;) {
        if (bytes.size() - at < 8) return haveFormat ? "no data chunk" : "no format chunk";
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = U32At(bytes, at + 4);
        const std::size_t left = bytes.size() - at - 8;
        if (size > left)
            return "the \"" + id + "\" chunk says " + std::to_string(size) +
                   " bytes, the file holds " + std::to_string(left) + " after its header";
        if (id == "fmt ") {
            if (size < 16) return "the format chunk is too short";
            format = U16At(bytes, at + 8);
            const std::uint16_t channels = U16At(bytes, at + 10);
            const std::uint32_t rate = U32At(bytes, at + 12);
            blockAlign = U16At(bytes, at + 20);
            const std::uint16_t bits = U16At(bytes, at + 22);
            if (channels < 1 || channels > 8)
                return "it has " + std::to_string(channels) + " channels (1 to 8 play)";
            if (rate < 1 || rate > 384000)
                return "its sample rate is " + std::to_string(rate) + " Hz";
            if ((format == kPcm || format == kFloat) &&
                (bits == 0 || bits % 8 != 0 || blockAlign != channels * (bits / 8)))
                return "its block alignment (" + std::to_string(blockAlign) +
                       " bytes) does not fit " + std::to_string(channels) + " channels of " +
                       std::to_string(bits) + " bits";
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return "the data chunk comes before the format chunk";
            if ((format == kPcm || format == kFloat) && size % blockAlign != 0)
                return "its data (" + std::to_string(size) + " bytes) is not a whole number of " +
                       std::to_string(blockAlign) + "-byte frames";
            break;
        }
        at += 8 + size + (size & 1);  // chunks are padded to an even length
        if (at > bytes.size()) return "the \"" + id + "\" chunk's padding byte is missing";
    }
    SDL_AudioSpec decoded;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &decoded, &samples, &length))
        return std::string("it cannot be decoded: ") + SDL_GetError();
    SDL_FreeWAV(samples);
    return "";
}

}  // namespace

Sound::Sound(std::string path, std::string bytes)
    : path_(std::move(path)), bytes_(std::move(bytes)) {
    if (bytes_.size() < 12 || bytes_.compare(0, 4, "RIFF") != 0 ||
        bytes_.compare(8, 4, "WAVE") != 0)
        throw LoadError(path_, "", "not a WAV file (no RIFF/WAVE header)");
    if (bytes_.size() > std::size_t{INT32_MAX}) throw LoadError(path_, "", "too large a sound");
    if (const std::string fault = WavFault(bytes_); !fault.empty())
        throw LoadError(path_, "", "broken WAV file: " + fault);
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
