/*
 * Turns the command line into one AppOptions value, or into a single line saying what is wrong
 * with it. One pass walks the arguments: each is split into a name and an optional inline value,
 * tried against a table of plain switches, then against a chain of named options that check their
 * value before storing it. The first bad argument ends the pass. Rules that tie two options
 * together wait until the pass is over, so the order of options does not affect them. The usage
 * text is written by hand beside the parser, and the two have to be kept in step.
 */
#include "engine/app/app_options.h"

#include <charconv>
#include <string_view>
#include <utility>

namespace engine {

namespace {

// Succeeds only when the whole text is a number from 1 to the largest int. std::from_chars skips
// no spaces and takes no plus sign, and it reports empty text and overflow through ec. Comparing
// ptr with end refuses trailing characters: "300x" parses as 300 but stops at the x. "0" and "-5"
// parse fully and fail the last test.
std::optional<int> ParsePositiveInt(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 1) return std::nullopt;
    return value;
}

// Pointers to members let one loop set whichever field a name stands for. A new on/off option
// needs its field, a row here and a line in the usage text, but no branch in the parser.
constexpr std::pair<std::string_view, bool AppOptions::*> kSwitches[] = {
    {"--list-types", &AppOptions::listTypes},
    {"--gles", &AppOptions::gles},
    {"--dev", &AppOptions::dev},
    {"--autoplay", &AppOptions::autoplay},
    {"--deterministic", &AppOptions::deterministic},
};

}  // namespace

// On an error the result still holds the options stored before the bad argument, so a caller has
// to look at error before using them.
AppOptionsParse ParseAppOptions(std::span<const char* const> args) {
    AppOptionsParse result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Both "--frames 300" and "--frames=300" are accepted.
        std::string_view name = arg;
        // Unset and empty mean different things: "--frames=" carries an empty value, which is then
        // refused, while "--frames" goes on to the next argument.
        std::optional<std::string_view> inlineValue;
        // Only the first '=' splits, so "--scene=a=b.json" names the file "a=b.json". An argument
        // without the leading "--" stays whole.
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        // Taking the next argument moves i past it, so a branch calls this once and keeps the
        // result. The next argument is taken whatever it looks like: "--frames --dev" reports
        // '--dev' as the bad number.
        const auto takeValue = [&]() -> std::optional<std::string_view> {
            if (inlineValue) return inlineValue;
            if (i + 1 < args.size()) return std::string_view(args[++i]);
            return std::nullopt;
        };

        // Options that only switch something on.
        bool AppOptions::*flag = nullptr;
        for (const auto& [flagName, member] : kSwitches)
            if (name == flagName) flag = member;

        if (flag) {
            // "--dev=0" is an error; otherwise it would switch the option on.
            if (inlineValue) {
                result.error = "option '" + std::string(name) + "' takes no value";
                return result;
            }
            result.options.*flag = true;
        } else if (name == "--help" || name == "-h") {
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
        } else if (name == "--scene" || name == "--play" || name == "--dump") {
            const auto value = takeValue();
            // An empty path is refused here because an empty playScript later means that no script
            // was given.
            if (!value || value->empty()) {
                result.error = "option '" + std::string(name) + "' needs a file path";
                return result;
            }
            std::string& target = name == "--scene"  ? result.options.scenePath
                                  : name == "--play" ? result.options.playScript
                                                     : result.options.dumpPath;
            target = std::string(*value);
        } else if (name == "--check") {
            // Every following argument up to the next option is a file to check.
            if (inlineValue) {
                if (inlineValue->empty()) {
                    result.error = "option '--check' needs at least one file";
                    return result;
                }
                // The inline file does not end the list: "--check=a.json b.json" checks both.
                result.options.checkFiles.emplace_back(*inlineValue);
            }
            // Only a leading "--" ends the list, so an argument with a single dash counts as a
            // file. Files are appended, so those of an earlier --check stay.
            while (i + 1 < args.size() && !std::string_view(args[i + 1]).starts_with("--"))
                result.options.checkFiles.emplace_back(args[++i]);
            if (result.options.checkFiles.empty()) {
                result.error = "option '--check' needs at least one file";
                return result;
            }
        } else if (name == "--msaa") {
            const auto value = takeValue();
            // -1 stands for a missing or unreadable value, so the one range test below covers
            // every failure. Zero is matched as text because ParsePositiveInt refuses it.
            int samples = -1;
            if (value && *value == "0")
                samples = 0;
            else if (value)
                samples = ParsePositiveInt(*value).value_or(-1);
            if (samples < 0 || samples > 16) {
                result.error =
                    "option '--msaa' needs a number of samples from 0 (off) to 16, not '" +
                    std::string(value.value_or("")) + "'";
                return result;
            }
            result.options.msaaSamples = samples;
        } else if (name == "--autoplay-deals" || name == "--draw-every") {
            const auto value = takeValue();
            // A missing value and a malformed one end in the same message, the missing one shown
            // as ''.
            const auto number = value ? ParsePositiveInt(*value) : std::nullopt;
            if (!number) {
                result.error = "option '" + std::string(name) +
                               "' needs a whole number of at least 1, not '" +
                               std::string(value.value_or("")) + "'";
                return result;
            }
            if (name == "--draw-every") {
                result.options.drawEvery = *number;
            } else {
                // Naming a number of deals also starts the bot, so --autoplay need not be given as
                // well.
                result.options.autoplay = true;
                result.options.autoplayDeals = *number;
            }
        } else if (name == "--autoplay-input") {
            const auto value = takeValue();
            if (value && *value == "desktop") {
                result.options.autoplayInput = AutoplayInput::Desktop;
            } else if (value && *value == "touch") {
                result.options.autoplayInput = AutoplayInput::Touch;
            } else {
                result.error = "option '--autoplay-input' needs desktop or touch, not '" +
                               std::string(value.value_or("")) + "'";
                return result;
            }
            result.options.autoplay = true;
        } else if (name == "--seed") {
            const auto value = takeValue();
            std::uint32_t seed = 0;
            const char* end = value ? value->data() + value->size() : nullptr;
            const auto parsed = value
                                    ? std::from_chars(value->data(), end, seed)
                                    : std::from_chars_result{nullptr, std::errc::invalid_argument};
            // 4294967296 fails through ec as out of range, and "-1" fails too, since an unsigned
            // parse accepts no minus sign.
            if (!value || value->empty() || parsed.ec != std::errc() || parsed.ptr != end) {
                result.error = "option '--seed' needs a whole number from 0 to 4294967295, not '" +
                               std::string(value.value_or("")) + "'";
                return result;
            }
            result.options.seed = seed;
        } else if (name == "--size") {
            const auto value = takeValue();
            // Splits at the first lower-case x: "800x600" gives 800 and 600, while "800x600x2"
            // leaves "600x2" as the height, which is refused.
            const auto x = value ? value->find('x') : std::string_view::npos;
            const auto w =
                x == std::string_view::npos ? std::nullopt : ParsePositiveInt(value->substr(0, x));
            const auto h =
                x == std::string_view::npos ? std::nullopt : ParsePositiveInt(value->substr(x + 1));
            // The presence tests come first, so neither number is read when its half did not
            // parse.
            if (!w || !h || *w > 8192 || *h > 8192) {
                result.error =
                    "option '--size' needs WIDTHxHEIGHT in pixels, each 1 to 8192, not '" +
                    std::string(value.value_or("")) + "'";
                return result;
            }
            result.options.windowSize = glm::ivec2(*w, *h);
        } else if (name == "--screenshot") {
            const auto value = takeValue();
            if (!value || value->empty()) {
                result.error = "option '--screenshot' needs a PNG file path";
                return result;
            }
            result.options.screenshotPath = std::string(*value);
        } else {
            // Quotes the whole argument, inline value included, as it was typed.
            result.error = "unknown option '" + std::string(arg) + "' (see --help)";
            return result;
        }
    }
    // Checked after the loop so that --frames may come before or after the option that needs it.
    // When both rules are broken, only the one about --play is reported.
    if (!result.options.playScript.empty() && !result.options.frames)
        result.error = "option '--play' needs --frames: a script runs on fixed frames";
    else if (result.options.drawEvery > 1 && !result.options.frames)
        result.error = "option '--draw-every' needs --frames: a player sees every frame";
    return result;
}

AppOptionsParse ParseAppOptions(int argc, const char* const* argv) {
    // Also covers an argc of 0, where argc - 1 would turn into a huge unsigned length.
    if (argc <= 1) return {};
    return ParseAppOptions(
        std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
}

// The defaults quoted here repeat the initial values in AppOptions and the window size used when
// none is given; changing one of those means changing this text too.
std::string AppOptionsUsage(const std::string& programName) {
    return "Usage: " + programName +
           " [options]\n"
           "Developer options (the game itself has no settings):\n"
           "  --scene FILE       play this scene (default scenes/yard.json)\n"
           "  --check FILE...    check scene, template, data asset, model and image files, then "
           "exit\n"
           "  --list-types       print every component class with its fields and operations "
           "(JSON)\n"
           "  --frames N         run N frames, each advancing the game by 1/60 s, then exit\n"
           "  --play SCRIPT      apply a play script (inputs and calls by frame) in a --frames "
           "run\n"
           "  --dump FILE        write the live scene as JSON to FILE at the end of the run\n"
           "                     (with its state hash, also printed)\n"
           "  --deterministic    replay mode: fixed frames, real time from the frame count\n"
           "  --seed N           seed the game's random numbers (with --deterministic: 1)\n"
           "  --screenshot PATH  write the last frame to PATH as a PNG before exiting\n"
           "  --size WxH         window size in pixels (default 1280x720)\n"
           "  --gles             draw with OpenGL ES 3.0 (as on a phone) instead of 3.3 core\n"
           "  --msaa N           samples a pixel for the 3D world's edges, 0 (off) to 16\n"
           "                     (default 4, as many as the driver offers)\n"
           "  --dev              start with the developer overlay and key help on (F1)\n"
           "  --autoplay         the game's bot plays, through the player's own inputs\n"
           "  --autoplay-deals N the bot plays until it has been paid for N deals, then exits\n"
           "  --autoplay-input desktop|touch\n"
           "                     what the bot plays through: the stick, Shift and mouse clicks\n"
           "                     (desktop, the default) or fingers only (touch: it drags the\n"
           "                     on-screen joystick and taps buttons)\n"
           "  --draw-every N     in a --frames run, draw only every Nth frame (and the last)\n"
           "  --help             show this text\n"
           "Without a display, set SDL_VIDEODRIVER=offscreen.\n";
}

}  // namespace engine
