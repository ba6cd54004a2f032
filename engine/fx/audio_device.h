#pragma once
// The game's one audio output, opened through SDL_mixer on the first sound played. Having no
// audio device is normal (a server, a test machine): the game then runs silent and says so once
// on stderr. With SDL_AUDIODRIVER=dummy the device opens and plays into nothing.
// Main thread only.

#include <string>

namespace engine {

class Sound;

namespace audio {

/// Opens the device if it is not open and no earlier try failed; true when it is open.
bool Open();
/// Whether the device is open now.
bool IsOpen();
/// Closes the device (and forgets an earlier failure, so the next Open tries again).
void Close();
/// Why the device could not be opened; empty when it is open or was never tried.
const std::string& error();
/// Bumped each time the device opens, so chunks decoded for an older device are made again.
unsigned long generation();

/// Plays `sound` once at `volume` (0..1) on a free channel. Returns false, silently after the
/// first word, when there is no device.
bool Play(Sound& sound, float volume = 1.0f);
/// Sounds started so far (played or, with no device, asked for), for tests and dumps.
int playsRequested();

}  // namespace audio
}  // namespace engine
