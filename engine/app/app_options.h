#pragma once
// Developer options of the game executable, parsed from its command line. These are tools for
// developers and tests (repeatable runs, screenshots); the game itself reads no settings.

#include <optional>
#include <span>
#include <string>

namespace engine {

struct AppOptions {
    /// Run this many frames, then exit. While set, every frame advances the game by a fixed
    /// 1/60 s instead of the measured frame time, so a run is repeatable.
    std::optional<int> frames;
    /// Write the last frame to this PNG file before exiting; empty: no screenshot.
    std::string screenshotPath;
    /// Print the usage text and exit.
    bool help = false;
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

/// Exit code for a command line that could not be parsed.
inline constexpr int kUsageExitCode = 2;

}  // namespace engine
