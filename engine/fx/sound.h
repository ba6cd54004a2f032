#pragma once
// A short sound effect: the bytes of a WAV file, checked whole (decoded once) when loaded and
// handed to the mixer on first play. Loading needs no audio device, so scenes load and check the
// same with or without one. Main thread only.

#include <memory>
#include <string>
#include <string_view>

struct Mix_Chunk;

namespace engine {

class AssetLibrary;

class Sound {
public:
    /// A sound from WAV bytes; `path` names it in errors and dumps. Throws LoadError(path, "",
    /// ...) when the bytes are not a RIFF/WAVE file or its body is broken (chunks past the end of
    /// the file, a block size that does not fit the format, anything the decoder refuses): a
    /// sound that loads also plays.
    Sound(std::string path, std::string bytes);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    /// The WAV file at a scene path, through the library's path rules; loaded once per file and
    /// shared while in use. Throws LoadError naming the path (refused, missing, not a WAV).
    static std::shared_ptr<Sound> Load(AssetLibrary& assets, std::string_view path);

    const std::string& path() const { return path_; }
    std::size_t byteCount() const { return bytes_.size(); }

    /// The mixer's copy, decoded for the open device; nullptr without a device or when the
    /// mixer cannot decode it (said once on stderr).
    Mix_Chunk* Chunk();

private:
    std::string path_;
    std::string bytes_;
    Mix_Chunk* chunk_ = nullptr;
    unsigned long deviceGeneration_ = 0;  // the device the chunk was decoded for
    bool decodeFailed_ = false;
};

}  // namespace engine
