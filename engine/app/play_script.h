#pragma once
// A play script (`--play FILE`): inputs and calls keyed by frame number, applied at the start
// of those frames, before the scene ticks, so a test plays the game through the same paths a
// person does. The format is described in scenes/README.md:
//
//   {"steps": [
//     {"frame": 30, "key": "Space", "action": "tap"},             press, release or tap
//     {"frame": 40, "mouse": [640, 360]},                           move the pointer (pixels)
//     {"frame": 41, "button": "Left", "action": "press"},
//     {"frame": 50, "tap": "Interface/Throw Button", "action": "tap"},  a UiButton, by path
//     {"frame": 60, "call": "Yard/Car", "component": "MeshDeformer",
//      "operation": "ReturnChunksToOriginal", "arguments": []},
//     {"frame": 70, "set": "Yard/Car", "component": "MeshDeformer",
//      "field": "deformationMagnitudeScale", "value": 2},
//     {"frame": 80, "joystick": [0, 1], "frames": 60},             the on-screen stick held
//     {"frame": 80, "axis": [0.5, 0], "frames": 60},               a controller's stick held
//     {"frame": 85, "touch": [150, 600], "finger": 1, "action": "press"},  press, move,
//     {"frame": 86, "touch": "Interface/Throw Button", "finger": 2},        release or tap
//     {"frame": 88, "walkTo": "Yard/Bench", "walker": "Worker", "within": 0.4, "frames": 300},
//     {"frame": 90, "dump": "yard-90.json"}]}
//
// A walkTo holds the controller's stick toward the target, relative to the walker's view as a
// person would, every frame until the walker stands within `within` metres of it (on the
// ground plane) or `frames` frames have passed; then the stick is centred.
//
// A dump lands in the run's output folder: the path is relative to it and may not leave it (no
// absolute path, no ".." above it, no link out of it), nor land on the game's data.
//
// The whole script is checked when it is read (LoadError at the first bad step); a step that
// cannot be applied when its frame comes (no such object, component, operation; arguments
// that do not fit) stops the run with a message naming the step. Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/input.h"
#include "engine/reflect/json_codec.h"

namespace engine {

class Scene;

class PlayScript {
public:
    /// Largest script file read, bytes: scripts are short lists of steps.
    static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

    /// Reads and checks a script file (a path on the command line, not scene data). Throws
    /// LoadError: not a regular file (looked at before it is opened), larger than kMaxFileBytes,
    /// unreadable, not a script.
    static PlayScript Load(const std::filesystem::path& file);
    /// The same from a parsed script; `name` is used in messages.
    static PlayScript FromJson(const Json& script, std::string name);

    /// Applies the steps of frame `frame` (0 is the first frame) to `scene`. Returns false and
    /// sets error() when a step cannot be applied; later calls then do nothing.
    bool Apply(Scene& scene, std::uint64_t frame);

    /// Throws LoadError naming the first step on frame `frameCount` or later: a run of that
    /// many frames would end before it, and a play that silently skips steps proves nothing.
    void ExpectWithin(std::uint64_t frameCount) const;

    /// Writes a dump (`dump` steps) to a file already checked against outputFolder; set by the
    /// game, which knows how to name its assets.
    std::function<void(const std::filesystem::path& file)> writeDump;
    /// Where dumps land; relative to the working folder.
    std::filesystem::path outputFolder = ".";
    /// The game's data folder, whose scenes/ and assets/ no dump overwrites; empty: the working
    /// folder.
    std::filesystem::path dataRoot;

    const std::string& error() const { return error_; }
    /// The last frame that has a step, or -1 for an empty script.
    std::int64_t lastFrame() const;

private:
    struct Step {
        std::uint64_t frame = 0;
        std::string place;  // "/steps/3"
        Json data;
    };

    enum class TouchAction { Down, Move, Up };
    struct Walk {
        std::string walker;
        std::string target;
        float within = 0.3f;
        std::uint64_t endFrame = 0;
        std::string place;
    };
    struct TouchTap {
        PointerId finger;
        glm::vec2 at;
        std::uint64_t releaseFrame;
    };

    bool Fail(const Step& step, const std::string& message);
    void ApplyStep(Scene& scene, const Step& step);
    static void Touch(Scene& scene, PointerId finger, glm::vec2 at, TouchAction action);
    /// Steers the stick for each walk under way; false (error() set) when an object is missing.
    bool SteerWalks(Scene& scene, std::uint64_t frame);

    std::string name_;
    std::vector<Step> steps_;
    std::vector<std::pair<Key, std::uint64_t>> taps_;  // key, frame to let go
    std::vector<std::pair<MouseButton, std::uint64_t>>
        buttonTaps_;  // in frame order, file order within a frame
    // Joystick (0) or controller axis (1) held until a frame, then centred.
    std::vector<std::pair<int, std::uint64_t>> moveHolds_;
    std::vector<TouchTap> touchTaps_;
    std::vector<Walk> walks_;
    std::size_t next_ = 0;
    std::string error_;
};

}  // namespace engine
