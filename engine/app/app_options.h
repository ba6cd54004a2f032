#pragma once
// Developer options of the game executable, parsed from its command line. These are tools for
// developers and tests (repeatable runs, screenshots); the game itself reads no settings.

#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// What the bot plays through: a desktop's (the controller's stick, Shift to run, mouse clicks on
/// buttons) or a phone's (fingers only: the on-screen joystick dragged, buttons tapped).
enum class AutoplayInput { Desktop, Touch };

struct AppOptions {
    /// Run this many frames, then exit. While set, every frame advances the game by a fixed
    /// 1/60 s instead of the measured frame time, so a run is repeatable.
    std::optional<int> frames;
    /// Write the last frame to this PNG file before exiting; empty: no screenshot.
    std::string screenshotPath;
    /// Print the usage text and exit.
    bool help = false;
    /// The scene to play, relative to the data folder.
    std::string scenePath = "scenes/yard.json";
    /// Check these scene, template, data asset, model and image files, print the result, exit.
    std::vector<std::string> checkFiles;
    /// Print every registered component class with its fields and operations as JSON, exit.
    bool listTypes = false;
    /// Apply this play script during a --frames run.
    std::string playScript;
    /// Write the live scene as JSON to this file at the end of the run.
    std::string dumpPath;
    /// Window size in pixels; unset: the default 1280 x 720.
    std::optional<glm::ivec2> windowSize;
    /// Draw on an OpenGL ES 3.0 context (the phone's API) instead of OpenGL 3.3 core.
    bool gles = false;
    /// Samples a pixel the 3D world is drawn with, for smooth edges (at most what the driver
    /// offers); 0 draws it with one, to measure what they cost.
    int msaaSamples = 4;
    /// Start with the developer overlay and the keyboard help on (F1 toggles them).
    bool dev = false;
    /// Let the game's bot play through the player's inputs.
    bool autoplay = false;
    /// With autoplay: end the run once the bot has been paid for this many deals.
    std::optional<int> autoplayDeals;
    /// With autoplay: the inputs it plays through.
    AutoplayInput autoplayInput = AutoplayInput::Desktop;
    /// In a --frames run, draw only every Nth frame (and the last); the game runs the same, only
    /// faster on a software renderer. 1 draws every frame.
    int drawEvery = 1;
    /// Replays: fixed 1/60 s frames (with or without --frames), the scene's real-time clock
    /// driven by the frame count and background work finished within its frame, so that the
    /// same scene, script and seed end in the same state on any machine and build.
    bool deterministic = false;
    /// Seed for engine::random before the scene starts (and for the yard's developer tools,
    /// which reseed as they start); unset: a random one, or kDefaultReplaySeed in a
    /// deterministic run.
    std::optional<std::uint32_t> seed;
};

struct AppOptionsParse {
    AppOptions options;
    /// Empty on success, else one line saying what is wrong (e.g. "unknown option '--fast'").
    std::string error;
};

/// Parses the arguments after the program name. A repeated option keeps its last value.
AppOptionsParse ParseAppOptions(std::span<const char* const> args);

/// Same, straight from main()'s arguments (argv[0] is skipped).
AppOptionsParse ParseAppOptions(int argc, const char* const* argv);

/// The usage text listing every option, ending in a newline.
std::string AppOptionsUsage(const std::string& programName);

/// The seed of a deterministic run that names none.
inline constexpr std::uint32_t kDefaultReplaySeed = 1;

/// Exit code for a command line that could not be parsed.
inline constexpr int kUsageExitCode = 2;

}  // namespace engine
