/*
 * Checks how command-line arguments become an AppOptions value or an error text. Most tests pass a
 * braced argument list through Parse and read the AppOptionsParse that comes back: an empty error
 * means the line was accepted, and only then are its options compared. The accepting and rejecting
 * tables run row by row, so a new option or edge value is usually one more row. Two tests go
 * around Parse, to cover the argc/argv overload and the usage text.
 */
#include "engine/app/app_options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

// Takes the arguments without a program name, so the first element is already parsed as an option.
// The vector parameter lets callers write a braced list, with {} standing for an empty command
// line. The pointers refer to string literals, which outlive the call.
AppOptionsParse Parse(const std::vector<const char*>& args) { return ParseAppOptions(args); }

TEST(AppOptions, AcceptsEachOptionInBothSpellings) {
    struct Case {
        std::vector<const char*> args;
        // nullopt means the option was not given, which keeps that apart from any number.
        std::optional<int> frames;
        std::string screenshot;
        bool help;
    };
    const std::vector<Case> cases = {
        {{}, std::nullopt, "", false},
        {{"--frames", "300"}, 300, "", false},
        {{"--frames=7"}, 7, "", false},
        {{"--screenshot", "out/a.png"}, std::nullopt, "out/a.png", false},
        {{"--screenshot=b.png", "--frames", "1"}, 1, "b.png", false},
        {{"--help"}, std::nullopt, "", true},
        {{"-h"}, std::nullopt, "", true},
        // The last of a repeated option wins, so a script's defaults can be overridden.
        {{"--frames", "300", "--screenshot", "x.png", "--frames", "10"}, 10, "x.png", false},
    };
    for (const Case& c : cases) {
        // front() on an empty vector is undefined, so the row without arguments gets a label of
        // its own.
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : std::string(c.args.front()));
        const AppOptionsParse parsed = Parse(c.args);
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options.frames, c.frames);
        EXPECT_EQ(parsed.options.screenshotPath, c.screenshot);
        EXPECT_EQ(parsed.options.help, c.help);
    }
}

TEST(AppOptions, SceneDataOptions) {
    // --check takes several files and stops at the next option: a.json and b.gltf are collected,
    // then --frames 4 is parsed as usual and replaces the earlier 3.
    const AppOptionsParse parsed =
        Parse({"--scene", "scenes/test.json", "--frames", "3", "--play=p.json", "--dump", "d.json",
               "--size", "720x1280", "--list-types", "--gles", "--dev", "--check", "a.json",
               "b.gltf", "--frames", "4"});
    // Stops the test here on a rejected line, as the option checks below would only add noise.
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.scenePath, "scenes/test.json");
    EXPECT_EQ(parsed.options.playScript, "p.json");
    EXPECT_EQ(parsed.options.dumpPath, "d.json");
    EXPECT_EQ(parsed.options.windowSize, glm::ivec2(720, 1280));
    EXPECT_TRUE(parsed.options.listTypes);
    EXPECT_TRUE(parsed.options.gles);
    EXPECT_FALSE(Parse({}).options.gles);
    EXPECT_TRUE(parsed.options.dev);
    EXPECT_FALSE(Parse({}).options.dev);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(parsed.options.checkFiles, (std::vector<std::string>{"a.json", "b.gltf"}));
    EXPECT_EQ(parsed.options.frames, 4);
    EXPECT_EQ(Parse({}).options.scenePath, "scenes/yard.json");
}

TEST(AppOptions, MsaaChoosesTheSamplesOrSwitchesThemOff) {
    // Without the option the count is 4. The values 0 and 16 are both accepted, while the
    // rejection table has -4 and 17 just outside them.
    EXPECT_EQ(Parse({}).options.msaaSamples, 4);
    EXPECT_EQ(Parse({"--msaa", "0"}).options.msaaSamples, 0);
    EXPECT_EQ(Parse({"--msaa=16"}).options.msaaSamples, 16);
}

TEST(AppOptions, AutoplayAndDrawEvery) {
    const AppOptionsParse plain = Parse({"--autoplay"});
    ASSERT_EQ(plain.error, "");
    EXPECT_TRUE(plain.options.autoplay);
    // Starting the bot without a count leaves the count unset rather than giving it a default
    // number.
    EXPECT_EQ(plain.options.autoplayDeals, std::nullopt);
    EXPECT_EQ(plain.options.drawEvery, 1);
    EXPECT_EQ(plain.options.autoplayInput, AutoplayInput::Desktop);
    // Fingers only; naming the inputs is enough to start the bot.
    const AppOptionsParse touch = Parse({"--autoplay-input", "touch"});
    ASSERT_EQ(touch.error, "");
    EXPECT_TRUE(touch.options.autoplay);
    EXPECT_EQ(touch.options.autoplayInput, AutoplayInput::Touch);
    EXPECT_EQ(Parse({"--autoplay-input=touch", "--autoplay-input=desktop"}).options.autoplayInput,
              AutoplayInput::Desktop);
    // A deal count alone is enough to start the bot.
    const AppOptionsParse counted =
        Parse({"--autoplay-deals=3", "--frames", "9", "--draw-every", "8"});
    ASSERT_EQ(counted.error, "");
    EXPECT_TRUE(counted.options.autoplay);
    EXPECT_EQ(counted.options.autoplayDeals, 3);
    EXPECT_EQ(counted.options.drawEvery, 8);
}

TEST(AppOptions, ReplayOptions) {
    struct Case {
        std::vector<const char*> args;
        bool deterministic;
        // Optional because 0 is a valid seed and must differ from no seed. The largest accepted
        // value is 4294967295, the top of 32 unsigned bits; one more is rejected. A seed alone
        // does not turn deterministic on.
        std::optional<std::uint32_t> seed;
    };
    const std::vector<Case> cases = {
        {{}, false, std::nullopt},
        {{"--deterministic"}, true, std::nullopt},
        {{"--seed", "0"}, false, 0u},
        {{"--seed=4294967295", "--deterministic"}, true, 4294967295u},
        {{"--seed", "5", "--frames", "2", "--seed", "17"}, false, 17u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : std::string(c.args.front()));
        const AppOptionsParse parsed = Parse(c.args);
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options.deterministic, c.deterministic);
        EXPECT_EQ(parsed.options.seed, c.seed);
    }
}

TEST(AppOptions, RejectsBadCommandLinesNamingTheCulprit) {
    struct Case {
        std::vector<const char*> args;
        // Text the error must contain: the bad value or unknown argument in single quotes, or the
        // bare option name when its value is missing, unwanted, or depends on another option.
        std::string mentioned;
    };
    // Numbers must be consumed whole and fit their range: '12x' has a trailing letter, ' 3' a
    // leading space, and 99999999999 exceeds a 32-bit int. '0x10' as a size reads as width 0,
    // height 10. In "--check --frames 2" the next option ends the file list before it has any
    // entry.
    const std::vector<Case> cases = {
        {{"--frames"}, "--frames"},
        {{"--frames", "0"}, "'0'"},
        {{"--frames", "-3"}, "'-3'"},
        {{"--frames", "12x"}, "'12x'"},
        {{"--frames="}, "--frames"},
        {{"--frames", "99999999999"}, "'99999999999'"},
        {{"--screenshot"}, "--screenshot"},
        {{"--screenshot="}, "--screenshot"},
        {{"--fast"}, "'--fast'"},
        {{"level.json"}, "'level.json'"},
        {{"--help=yes"}, "--help"},
        {{"--frames", "5", "--bogus"}, "'--bogus'"},
        {{"--check"}, "--check"},
        {{"--check", "--frames", "2"}, "--check"},
        {{"--scene"}, "--scene"},
        {{"--dump="}, "--dump"},
        {{"--play", "p.json"}, "--frames"},
        {{"--size", "0x10"}, "'0x10'"},
        {{"--size", "640"}, "'640'"},
        {{"--size", "99999x10"}, "'99999x10'"},
        {{"--list-types=1"}, "--list-types"},
        {{"--gles=yes"}, "--gles"},
        {{"--dev=1"}, "--dev"},
        {{"--autoplay=1"}, "--autoplay"},
        {{"--autoplay-deals", "0"}, "'0'"},
        {{"--autoplay-deals"}, "--autoplay-deals"},
        {{"--autoplay-input", "mouse"}, "'mouse'"},
        {{"--autoplay-input"}, "--autoplay-input"},
        {{"--draw-every", "-1", "--frames", "3"}, "'-1'"},
        {{"--draw-every", "4"}, "--frames"},
        {{"--deterministic=1"}, "--deterministic"},
        {{"--seed"}, "--seed"},
        {{"--seed="}, "--seed"},
        {{"--seed", "-1"}, "'-1'"},
        {{"--seed", "4294967296"}, "'4294967296'"},
        {{"--seed", "12ab"}, "'12ab'"},
        {{"--seed", " 3"}, "' 3'"},
        {{"--msaa"}, "--msaa"},
        {{"--msaa", "-4"}, "'-4'"},
        {{"--msaa", "17"}, "'17'"},
        {{"--msaa", "4x"}, "'4x'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mentioned);
        const AppOptionsParse parsed = Parse(c.args);
        // Also proves the rejection itself, since an empty error contains none of these texts.
        EXPECT_NE(parsed.error.find(c.mentioned), std::string::npos) << parsed.error;
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << "one line: " << parsed.error;
    }
}

TEST(AppOptions, MainArgumentsSkipTheProgramName) {
    // The program name is deliberately spelled like an option. Were it not skipped, the first
    // --frames would take the second as its value and fail instead of giving 4. The array has no
    // closing null, so the count of 3 is what bounds it.
    const char* argv[] = {"--frames", "--frames", "4"};
    const AppOptionsParse parsed = ParseAppOptions(3, argv);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.frames, 4);
}

TEST(AppOptions, UsageListsEveryOption) {
    const std::string usage = AppOptionsUsage("garage");
    for (const char* option : {"--frames", "--screenshot", "--gles", "--autoplay",
                               "--autoplay-deals", "--autoplay-input", "--draw-every",
                               "--deterministic", "--seed", "--dev", "--msaa", "--help"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace engine
