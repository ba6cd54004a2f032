/*
 * Opens the mixer on demand and plays sound chunks on it, with one shared State behind all calls.
 * Play goes through Open each time, which after the first try answers from the open and failed
 * flags, then fetches the chunk and starts it. Close clears both flags, so the next Play tries the
 * device again.
 */
#include "engine/fx/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/fx/sound.h"

namespace engine::audio {
namespace {

struct State {
    bool open = false;
    bool failed = false;
    bool subsystemStarted = false;
    unsigned long generation = 0;
    int plays = 0;
    std::string error;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

bool Open() {
    State& s = S();
    if (s.open) return true;
    if (s.failed) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        s.error = SDL_GetError();
    } else {
        s.subsystemStarted = true;
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
            Mix_AllocateChannels(16);
            s.open = true;
            ++s.generation;
            s.error.clear();
            return true;
        }
        s.error = Mix_GetError();
        // Balances the successful SDL_InitSubSystem above; clearing the flag after it keeps Close
        // from quitting the subsystem a second time.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.subsystemStarted = false;
    }
    s.failed = true;
    std::fprintf(stderr, "no audio device (%s): the game runs silent\n", s.error.c_str());
    return false;
}

bool IsOpen() { return S().open; }

void Close() {
    State& s = S();
    if (s.open) Mix_CloseAudio();
    if (s.subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = false;
    s.subsystemStarted = false;
    s.failed = false;
    s.error.clear();
}

const std::string& error() { return S().error; }

unsigned long generation() { return S().generation; }

bool Play(Sound& sound, float volume) {
    ++S().plays;
    if (!Open()) return false;
    Mix_Chunk* chunk = sound.Chunk();
    if (!chunk) return false;
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    // Adding 0.5 rounds to the nearest step: 0.3 of 128 is 38.4, plus 0.5 gives 38.9, cut to 38.
    Mix_VolumeChunk(chunk, int(v * MIX_MAX_VOLUME + 0.5f));
    // Every channel busy: the new sound is dropped, not an error worth a word.
    return Mix_PlayChannel(-1, chunk, 0) >= 0;
}

int playsRequested() { return S().plays; }

}  // namespace engine::audio
