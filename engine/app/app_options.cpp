#include "engine/app/app_options.h"

#include <charconv>
#include <string_view>

namespace engine {

namespace {

std::optional<int> ParsePositiveInt(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 1) return std::nullopt;
    return value;
}

}  // namespace

AppOptionsParse ParseAppOptions(std::span<const char* const> args) {
    AppOptionsParse result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Both "--frames 300" and "--frames=300" are accepted.
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const auto takeValue = [&]() -> std::optional<std::string_view> {
            if (inlineValue) return inlineValue;
            if (i + 1 < args.size()) return std::string_view(args[++i]);
            return std::nullopt;
        };

        if (name == "--help" || name == "-h") {
            if (inlineValue) {
                result.error = "option '--help' takes no value";
                return result;
            }
            result.options.help = true;
        } else if (name == "--frames") {
            const auto value = takeValue();
            if (!value) {
                result.error = "option '--frames' needs a number of frames";
                return result;
            }
            const auto frames = ParsePositiveInt(*value);
            if (!frames) {
                result.error = "option '--frames' needs a whole number of at least 1, not '" +
                               std::string(*value) + "'";
                return result;
            }
            result.options.frames = *frames;
        } else if (name == "--screenshot") {
            const auto value = takeValue();
            if (!value || value->empty()) {
                result.error = "option '--screenshot' needs a PNG file path";
                return result;
            }
            result.options.screenshotPath = std::string(*value);
        } else {
            result.error = "unknown option '" + std::string(arg) + "' (see --help)";
            return result;
        }
    }
    return result;
}

AppOptionsParse ParseAppOptions(int argc, const char* const* argv) {
    if (argc <= 1) return {};
    return ParseAppOptions(
        std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
}

std::string AppOptionsUsage(const std::string& programName) {
    return "Usage: " + programName +
           " [options]\n"
           "Developer options (the game itself has no settings):\n"
           "  --frames N         run N frames, each advancing the game by 1/60 s, then exit\n"
           "  --screenshot PATH  write the last frame to PATH as a PNG before exiting\n"
           "  --help             show this text\n"
           "Without a display, set SDL_VIDEODRIVER=offscreen.\n";
}

}  // namespace engine
