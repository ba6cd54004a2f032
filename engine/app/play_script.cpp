/*
 * Plays a list of scripted steps against a running scene, standing in for a person at the
 * keyboard, mouse or touch screen. FromJson checks the form of every step before anything runs and
 * sorts the steps by frame. Apply is then called once a frame: it first ends what earlier steps
 * left held, then runs the steps due, then steers the walks under way. Steps that outlast one call
 * leave an entry in the lists of taps, holds or walks, which later calls act on. The first failure
 * is kept in error_ and stops the script for good.
 */
#include "engine/app/play_script.h"

#include <algorithm>
#include <array>
#include <glm/geometric.hpp>
#include <initializer_list>
#include <utility>

#include "engine/character/character_movement.h"
#include "engine/core/data_path.h"
#include "engine/core/load_error.h"
#include "engine/input/input.h"
#include "engine/input/move_input.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_event.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_screen.h"

namespace engine {
namespace {

// Keys as scripts name them: letters, digits and the names of Key.
struct KeyName {
    const char* name;
    Key key;
};
constexpr KeyName kNamedKeys[] = {
    {"Space", Key::Space},
    {"Enter", Key::Enter},
    {"Escape", Key::Escape},
    {"Tab", Key::Tab},
    {"Backspace", Key::Backspace},
    {"Left", Key::Left},
    {"Right", Key::Right},
    {"Up", Key::Up},
    {"Down", Key::Down},
    {"LeftShift", Key::LeftShift},
    {"RightShift", Key::RightShift},
    {"LeftCtrl", Key::LeftCtrl},
    {"RightCtrl", Key::RightCtrl},
    {"LeftAlt", Key::LeftAlt},
    {"RightAlt", Key::RightAlt},
};

// Works by arithmetic on the enum, so Key must keep A to Z, Num0 to Num9 and F1 to F12 in unbroken
// runs: "C" is Key::A + 2. Names are case-sensitive. A lone "F" is taken by the letter branch;
// "F0" and "F13" pass the digit test but fail the range and end as Key::Unknown, which FromJson
// reports.
Key KeyFromName(const std::string& name) {
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'A'));
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Num0) + (name[0] - '0'));
    if (name.size() >= 2 && name[0] == 'F' &&
        name.find_first_not_of("0123456789", 1) == std::string::npos && name.size() <= 3) {
        // At most two digits get this far, so stoi can neither throw nor overflow.
        const int n = std::stoi(name.substr(1));
        if (n >= 1 && n <= 12) return static_cast<Key>(static_cast<int>(Key::F1) + n - 1);
    }
    for (const KeyName& k : kNamedKeys)
        if (name == k.name) return k.key;
    return Key::Unknown;
}

// ok, not the result, tells success: an unknown name also returns MouseButton::Left. FromJson
// rejects bad names, so ApplyStep does not look at ok.
MouseButton ButtonFromName(const std::string& name, bool& ok) {
    ok = true;
    if (name == "Left") return MouseButton::Left;
    if (name == "Right") return MouseButton::Right;
    if (name == "Middle") return MouseButton::Middle;
    ok = false;
    return MouseButton::Left;
}

// Returns false at the first key that is not in the list and leaves its name in bad, which is
// untouched on success. j must be an object, since other JSON values have no keys; the callers
// check that first.
bool HasOnly(const Json& j, std::initializer_list<const char*> keys, std::string& bad) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; })) {
            bad = it.key();
            return false;
        }
    return true;
}

// A missing key and one of the wrong type both give an empty string, so one empty() test covers
// both. For an action, the empty string matches none of the allowed words, so "action": 5 is
// refused.
std::string StringAt(const Json& step, const char* key) {
    return step.contains(key) && step[key].is_string() ? step[key].get<std::string>() : "";
}

// References in a script are object paths ("Yard/Car"), optionally with an index among the
// components of the wanted class: {"object": "Yard/Car", "index": 1}.
class ScriptReader final : public DataReader {
public:
    explicit ScriptReader(Scene& scene) : scene_(scene) {}

    // Looks the object up when the step runs, not at load, so the path has to exist only by then.
    // null gives a null reference, and a plain path means index 0. Errors carry a pointer relative
    // to the value, such as "/index".
    Object* ResolveRef(const Json& value, const RefTarget& target) override {
        if (value.is_null()) return nullptr;
        std::string path;
        std::size_t index = 0;
        if (value.is_string()) {
            path = value.get<std::string>();
        } else if (value.is_object() && value.contains("object") && value["object"].is_string()) {
            path = value["object"].get<std::string>();
            if (value.contains("index")) {
                if (!value["index"].is_number_unsigned())
                    throw DataError("/index", "expected 0 or more");
                index = value["index"].get<std::size_t>();
            }
        } else {
            throw DataError("", "expected an object path or {\"object\": path, \"index\": n}");
        }
        GameObject* object = FindObjectByPath(scene_, path);
        if (!object) throw DataError("", "no object at \"" + path + "\"");
        return PickRefTarget(*object, target, index, path);
    }
    std::shared_ptr<const void> DataAsset(
        std::string_view, std::type_index, std::string_view,
        const std::function<std::shared_ptr<const void>(const Json&)>&) override {
        throw DataError("", "a play script cannot load data assets");
    }
    AssetLibrary& assets() override { throw DataError("", "a play script cannot load assets"); }

private:
    Scene& scene_;
};

// The component a call or set step names, or a message saying why there is none.
Component* FindComponent(Scene& scene, const Json& step, const char* objectKey, std::string& why) {
    const std::string path = StringAt(step, objectKey);
    GameObject* object = FindObjectByPath(scene, path);
    if (!object) {
        why = "no object at \"" + path + "\"";
        return nullptr;
    }
    const std::string type = StringAt(step, "component");
    // Components queued for destruction are passed over, so a step does not act on one that is
    // about to go. The class name must be equal, and the first match wins.
    for (const auto& c : object->components())
        if (!c->isDestroyQueued() && c->type().name() == type) return c.get();
    why = "\"" + path + "\" has no " + type;
    return nullptr;
}

}  // namespace

void PlayScript::Touch(Scene& scene, PointerId finger, glm::vec2 at, TouchAction action) {
    // Routed as the window routes a finger: the on-screen joystick first, then the interface.
    // The script's pixels are the screen's, so the window and its drawable area are one size.
    const glm::vec2 window = UiScreen::Of(scene).size;
    MoveInput& move = MoveInput::Of(scene);
    Input& input = Input::Of(scene);
    if (action == TouchAction::Down) {
        if (!move.FingerDown(finger, at, window)) input.TouchDown(finger, at);
    } else if (action == TouchAction::Move) {
        if (!move.FingerMove(finger, at)) input.TouchMove(finger, at);
    } else if (!move.FingerUp(finger)) {
        input.TouchUp(finger, at);
    }
}

PlayScript PlayScript::Load(const std::filesystem::path& file) {
    const std::string name = file.string();
    const std::string bytes = ReadRegularFile(file, name, kMaxFileBytes);
    const Json script = ParseJson(bytes, name);
    return FromJson(script, name);
}

// Checks what can be told without a scene: shape, types, known names and counts. Whether an
// object, component or field exists shows only when the step runs. A fault names the step by its
// index in the file, as in "/steps/3".
PlayScript PlayScript::FromJson(const Json& script, std::string name) {
    PlayScript out;
    out.name_ = std::move(name);
    std::string bad;
    if (!script.is_object() || !script.contains("steps") || !script["steps"].is_array())
        throw LoadError(out.name_, "", "a play script is an object with a list of \"steps\"");
    if (!HasOnly(script, {"steps", "comment"}, bad))
        throw LoadError(out.name_, "/" + bad, "unknown key \"" + bad + "\"");
    const Json& steps = script["steps"];
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string place = "/steps/" + std::to_string(i);
        const Json& step = steps[i];
        auto fault = [&](const std::string& message) {
            return LoadError(out.name_, place, message);
        };
        if (!step.is_object()) throw fault("expected an object");
        if (!step.contains("frame") || !step["frame"].is_number_unsigned())
            throw fault("expected a \"frame\": 0 or more");
        const char* kinds[] = {"key",  "mouse",    "button", "tap",   "call",  "set",
                               "dump", "joystick", "axis",   "touch", "walkTo"};
        int kindCount = 0;
        std::string kind;
        // The kind of a step is the key that carries its main value, so {"frame": 3, "key": "W"}
        // is a key step. None or several of these keys in one step is an error; ApplyStep relies
        // on there being exactly one.
        for (const char* k : kinds)
            if (step.contains(k)) {
                ++kindCount;
                kind = k;
            }
        if (kindCount != 1)
            throw fault(
                "a step does one of key, mouse, button, tap, call, set, dump, joystick, axis, "
                "touch, walkTo");
        // Unknown keys are only noted in the branches and thrown after them, so a wrong main value
        // is reported ahead of a stray key.
        bool keysOk = true;
        if (kind == "key") {
            keysOk = HasOnly(step, {"frame", "key", "action", "comment"}, bad);
            if (!step["key"].is_string() ||
                KeyFromName(step["key"].get<std::string>()) == Key::Unknown)
                throw fault("unknown key " + step["key"].dump());
        } else if (kind == "button") {
            keysOk = HasOnly(step, {"frame", "button", "action", "comment"}, bad);
            bool ok = false;
            if (step["button"].is_string()) ButtonFromName(step["button"].get<std::string>(), ok);
            if (!ok)
                throw fault("unknown mouse button " + step["button"].dump() +
                            " (Left, Right, Middle)");
        } else if (kind == "tap") {
            keysOk = HasOnly(step, {"frame", "tap", "action", "comment"}, bad);
            if (StringAt(step, "tap").empty())
                throw fault("expected \"tap\": the object path of an on-screen button");
        } else if (kind == "mouse") {
            keysOk = HasOnly(step, {"frame", "mouse", "comment"}, bad);
            const Json& m = step["mouse"];
            if (!m.is_array() || m.size() != 2 || !m[0].is_number() || !m[1].is_number())
                throw fault("expected \"mouse\": [x, y] in pixels");
        } else if (kind == "call") {
            keysOk = HasOnly(
                step, {"frame", "call", "component", "operation", "arguments", "comment"}, bad);
            if (!step["call"].is_string() || StringAt(step, "component").empty() ||
                StringAt(step, "operation").empty())
                throw fault(
                    "a call names \"call\" (an object path), \"component\" and \"operation\"");
            if (step.contains("arguments") && !step["arguments"].is_array())
                throw fault("expected a list of arguments");
        } else if (kind == "set") {
            keysOk = HasOnly(step, {"frame", "set", "component", "field", "value", "comment"}, bad);
            if (!step["set"].is_string() || StringAt(step, "component").empty() ||
                StringAt(step, "field").empty() || !step.contains("value"))
                throw fault(
                    "a set names \"set\" (an object path), \"component\", \"field\" and \"value\"");
        } else if (kind == "joystick" || kind == "axis") {
            keysOk = HasOnly(step, {"frame", kind.c_str(), "frames", "comment"}, bad);
            const Json& v = step[kind];
            if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
                throw fault("expected \"" + kind + "\": [x, y], each -1..1 (x right, y forward)");
            // Zero is refused because Apply ends holds before it runs the frame's steps: a hold
            // ending on its own start frame would be entered after that check, and its stick would
            // not return to rest.
            if (!step.contains("frames") || !step["frames"].is_number_unsigned() ||
                step["frames"].get<std::uint64_t>() == 0)
                throw fault(
                    "expected \"frames\": how many frames the direction is held, 1 or more");
        } else if (kind == "touch") {
            keysOk = HasOnly(step, {"frame", "touch", "finger", "action", "comment"}, bad);
            const Json& t = step["touch"];
            const bool place =
                (t.is_string() && !t.get<std::string>().empty()) ||
                (t.is_array() && t.size() == 2 && t[0].is_number() && t[1].is_number());
            if (!place)
                throw fault(
                    "expected \"touch\": [x, y] in pixels, or the object path of an on-screen "
                    "element");
            if (step.contains("finger") && !step["finger"].is_number_unsigned())
                throw fault("expected \"finger\": 0 or more");
            const std::string action = step.contains("action") ? StringAt(step, "action") : "tap";
            if (action != "press" && action != "move" && action != "release" && action != "tap")
                throw fault("expected \"action\": press, move, release or tap");
        } else if (kind == "walkTo") {
            keysOk =
                HasOnly(step, {"frame", "walkTo", "walker", "within", "frames", "comment"}, bad);
            if (StringAt(step, "walkTo").empty() || StringAt(step, "walker").empty())
                throw fault("a walkTo names \"walkTo\" (the target's object path) and \"walker\"");
            if (step.contains("within") &&
                (!step["within"].is_number() || !(step["within"].get<double>() > 0.0)))
                throw fault("expected \"within\": metres, more than 0");
            if (!step.contains("frames") || !step["frames"].is_number_unsigned() ||
                step["frames"].get<std::uint64_t>() == 0)
                throw fault("expected \"frames\": the most frames the walk may take, 1 or more");
        } else if (kind == "dump") {
            keysOk = HasOnly(step, {"frame", "dump", "comment"}, bad);
            if (StringAt(step, "dump").empty()) throw fault("expected the file to dump to");
        }
        if (!keysOk) throw fault("unknown key \"" + bad + "\" in a " + kind + " step");
        if (kind == "key" || kind == "button" || kind == "tap") {
            const std::string action = step.contains("action") ? StringAt(step, "action") : "tap";
            if (action != "press" && action != "release" && action != "tap")
                throw fault("expected \"action\": press, release or tap");
        }
        // The step keeps its place in the file as text, since sorting changes its index and later
        // errors must still point to where it was written.
        out.steps_.push_back({step["frame"].get<std::uint64_t>(), place, step});
    }
    // Steps may be written in any order; those of one frame keep their file order. Frames 5, 2, 5
    // play as 2, then the first 5, then the second. lastFrame, ExpectWithin and the forward pass
    // in Apply all need this order.
    std::stable_sort(out.steps_.begin(), out.steps_.end(),
                     [](const Step& a, const Step& b) { return a.frame < b.frame; });
    return out;
}

// -1 stands for a script without steps. Only the frames on which steps start count: a final tap at
// frame 10 gives 10, though its release comes at 11. Holds and walks can run on past it too.
std::int64_t PlayScript::lastFrame() const {
    return steps_.empty() ? -1 : static_cast<std::int64_t>(steps_.back().frame);
}

// Frames count from 0, so a run of 100 frames ends with frame 99 and a step at 100 throws. The
// ends of taps, holds and walks are not checked.
void PlayScript::ExpectWithin(std::uint64_t frameCount) const {
    // Steps are sorted by frame, file order kept within one: the first past the end is the one
    // to name.
    const auto late = std::find_if(steps_.begin(), steps_.end(),
                                   [&](const Step& step) { return step.frame >= frameCount; });
    if (late == steps_.end()) return;
    throw LoadError(name_, late->place,
                    "the step's frame " + std::to_string(late->frame) +
                        " is past the run's last frame " + std::to_string(frameCount - 1) +
                        " (--frames " + std::to_string(frameCount) + "): it would never be played");
}

// Always returns false, so Apply can report and stop in one statement. The stored message also
// makes each later Apply return false at once.
bool PlayScript::Fail(const Step& step, const std::string& message) {
    error_ = name_ + ": " + step.place + " (frame " + std::to_string(step.frame) + "): " + message;
    return false;
}

// Call it with each frame number in turn, before the scene ticks. Ends are matched by equality
// with the frame, so a number left out would leave a key or stick held, and steps of skipped
// frames are dropped, not caught up. Ends come before starts: with taps of one key at frames 4 and
// 5, frame 5 releases it and then presses it again, which Input would otherwise ignore as a key
// repeat.
bool PlayScript::Apply(Scene& scene, std::uint64_t frame) {
    if (!error_.empty()) return false;
    // A tap pressed last frame lets go now, so the frame between saw it held.
    Input& input = Input::Of(scene);
    for (const auto& [key, releaseFrame] : taps_)
        if (releaseFrame == frame) input.Release(key);
    MoveInput& move = MoveInput::Of(scene);
    // 0 is the joystick and 1 the axis, as ApplyStep stores them. Zeroing comes before the steps,
    // so a new direction that starts on this frame is not wiped out.
    for (const auto& [stick, releaseFrame] : moveHolds_)
        if (releaseFrame == frame) {
            if (stick == 0)
                move.SetJoystick(glm::vec2(0.0f));
            else
                move.SetAxis(glm::vec2(0.0f));
        }
    for (const auto& [button, releaseFrame] : buttonTaps_)
        if (releaseFrame == frame) input.Release(button);
    // The finger lifts where it came down, at the position stored with the tap, even if the
    // element has moved since.
    for (const TouchTap& tap : touchTaps_)
        if (tap.releaseFrame == frame) Touch(scene, tap.finger, tap.at, TouchAction::Up);
    while (next_ < steps_.size() && steps_[next_].frame < frame) ++next_;  // frames skipped
    // next_ stays on a step that throws, so Fail can name it. The step is not tried again, because
    // error_ turns later calls away at the top.
    for (; next_ < steps_.size() && steps_[next_].frame == frame; ++next_) {
        try {
            ApplyStep(scene, steps_[next_]);
        } catch (const DataError& e) {
            return Fail(steps_[next_], (e.pointer().empty() ? "" : e.pointer() + ": ") + e.what());
        } catch (const std::exception& e) {
            return Fail(steps_[next_], e.what());
        }
    }
    // After the frame's steps, so a walk steers on the frame it starts.
    return SteerWalks(scene, frame);
}

// Runs one step and relies on FromJson for its form: values are read without new type checks. What
// depends on the scene is checked here and thrown as a DataError, which Apply turns into the
// script's error.
void PlayScript::ApplyStep(Scene& scene, const Step& step) {
    const Json& s = step.data;
    Input& input = Input::Of(scene);
    const std::string action = s.contains("action") ? StringAt(s, "action") : "tap";
    if (s.contains("key")) {
        const Key key = KeyFromName(StringAt(s, "key"));
        if (action == "release") {
            input.Release(key);
        } else {
            input.Press(key);
            // A tap pressed in frame 7 is released at the start of Apply in frame 8.
            if (action == "tap") taps_.emplace_back(key, step.frame + 1);
        }
    } else if (s.contains("button")) {
        bool ok = false;
        const MouseButton button = ButtonFromName(StringAt(s, "button"), ok);
        if (action == "release") {
            input.Release(button);
        } else {
            input.Press(button);
            if (action == "tap") buttonTaps_.emplace_back(button, step.frame + 1);
        }
    } else if (s.contains("tap")) {
        // The pointer goes to the button's centre and the left button acts there, as a
        // person's finger would: the button sees it through Input like any click.
        const std::string path = StringAt(s, "tap");
        GameObject* object = FindObjectByPath(scene, path);
        if (!object) throw DataError("", "no object at \"" + path + "\"");
        const UiButton* button = object->GetComponent<UiButton>();
        if (!button) throw DataError("", "\"" + path + "\" has no UiButton");
        const std::optional<UiRect> rect = button->ScreenRect();
        if (!rect)
            throw DataError("", "the button at \"" + path +
                                    "\" is not on screen (inactive, disabled, behind the "
                                    "camera, or nothing drawn yet)");
        input.MoveMouse(rect->center());
        if (action == "release") {
            input.Release(MouseButton::Left);
        } else {
            input.Press(MouseButton::Left);
            if (action == "tap") buttonTaps_.emplace_back(MouseButton::Left, step.frame + 1);
        }
    } else if (s.contains("mouse")) {
        input.MoveMouse({s["mouse"][0].get<float>(), s["mouse"][1].get<float>()});
    } else if (s.contains("call")) {
        std::string why;
        Component* target = FindComponent(scene, s, "call", why);
        if (!target) throw DataError("", why);
        ScriptReader reader(scene);
        const MethodInfo* method = nullptr;
        // method is filled in by ReadCallArguments together with the converted values. It is used
        // below without a null test, so that function must either set it or throw.
        const std::vector<Value> values =
            ReadCallArguments(*target, StringAt(s, "operation"),
                              s.contains("arguments") ? &s["arguments"] : nullptr, reader, method);
        method->invoke(*target, values);
    } else if (s.contains("set")) {
        std::string why;
        Component* target = FindComponent(scene, s, "set", why);
        if (!target) throw DataError("", why);
        const std::string name = StringAt(s, "field");
        const FieldInfo* field = target->type().FindField(name);
        // Tested ahead of the general case so that a read-only field gets its own message. A field
        // without a read function gets the same message as an unknown name.
        if (field && field->readOnly)
            throw DataError("/field", target->type().name() + "." + name +
                                          " is read-only: the game sets it while playing");
        if (!field || !field->read)
            throw DataError("/field", target->type().name() + " has no field named \"" + name +
                                          "\" that data can set");
        ScriptReader reader(scene);
        try {
            field->read(*target, s["value"], reader);
        } catch (const DataError& e) {
            throw e.Under("value");
        }
    } else if (s.contains("joystick") || s.contains("axis")) {
        const bool joystick = s.contains("joystick");
        const Json& v = s[joystick ? "joystick" : "axis"];
        const glm::vec2 value(v[0].get<float>(), v[1].get<float>());
        if (joystick)
            MoveInput::Of(scene).SetJoystick(value);
        else
            MoveInput::Of(scene).SetAxis(value);
        // A hold of 20 frames from frame 10 is in force on frames 10 to 29 and is set to zero at
        // the start of Apply in frame 30.
        moveHolds_.emplace_back(joystick ? 0 : 1, step.frame + s["frames"].get<std::uint64_t>());
    } else if (s.contains("touch")) {
        const Json& t = s["touch"];
        glm::vec2 at(0.0f);
        if (t.is_string()) {
            const std::string path = t.get<std::string>();
            GameObject* object = FindObjectByPath(scene, path);
            if (!object) throw DataError("", "no object at \"" + path + "\"");
            const UiElement* element = object->GetComponent<UiElement>();
            if (!element) throw DataError("", "\"" + path + "\" has no interface element");
            const std::optional<UiRect> rect = element->ScreenRect();
            if (!rect)
                throw DataError("", "the element at \"" + path +
                                        "\" is not on screen (inactive, disabled, behind the "
                                        "camera, or nothing drawn yet)");
            at = rect->center();
        } else {
            at = {t[0].get<float>(), t[1].get<float>()};
        }
        if (!(UiScreen::Of(scene).size.x > 0.0f))
            throw DataError("", "a touch needs the screen's size: nothing is drawn yet");
        // Steps that leave out "finger" all speak for finger 0, so a press, moves and a release
        // without it make one gesture. Two touches at once need different numbers.
        const PointerId finger{0, s.contains("finger") ? s["finger"].get<std::int64_t>() : 0};
        if (action == "move") {
            Touch(scene, finger, at, TouchAction::Move);
        } else if (action == "release") {
            Touch(scene, finger, at, TouchAction::Up);
        } else {
            Touch(scene, finger, at, TouchAction::Down);
            if (action == "tap") touchTaps_.push_back({finger, at, step.frame + 1});
        }
    } else if (s.contains("walkTo")) {
        // Paths, not pointers, are kept, and SteerWalks looks both up again every frame, so an
        // object that disappears during the walk is reported rather than used. The lookup below
        // makes a wrong path fail on the frame the walk starts. Without "within", the walk ends
        // 0.3 metres from the target.
        Walk walk{StringAt(s, "walker"), StringAt(s, "walkTo"),
                  s.contains("within") ? s["within"].get<float>() : 0.3f,
                  step.frame + s["frames"].get<std::uint64_t>(), step.place};
        for (const std::string* path : {&walk.walker, &walk.target})
            if (!FindObjectByPath(scene, *path))
                throw DataError("", "no object at \"" + *path + "\"");
        walks_.push_back(std::move(walk));
    } else if (s.contains("dump")) {
        // Dumping works only in a run that has set writeDump. An empty dataRoot is passed on as
        // the current folder, and a path that ResolveOutputPath refuses is reported as the script
        // wrote it.
        if (!writeDump) throw DataError("", "this run cannot write dumps");
        const std::string path = StringAt(s, "dump");
        std::filesystem::path file;
        try {
            file = ResolveOutputPath(outputFolder, dataRoot.empty() ? "." : dataRoot, path);
        } catch (const LoadError& e) {
            throw DataError("", "cannot dump to \"" + path + "\": " + e.message());
        }
        writeDump(file);
    }
}

// Steers through the axis that MoveInput adds to the player's own input, so the walker's movement
// code does the walking. The scene has one axis: a walk overwrites what an axis step set for the
// frame, and with several walks the last in the list decides. A missing object sets error_ and
// returns false.
bool PlayScript::SteerWalks(Scene& scene, std::uint64_t frame) {
    if (walks_.empty()) return true;
    MoveInput& move = MoveInput::Of(scene);
    for (auto walk = walks_.begin(); walk != walks_.end();) {
        GameObject* walker = FindObjectByPath(scene, walk->walker);
        GameObject* target = FindObjectByPath(scene, walk->target);
        if (!walker || !target) {
            error_ = name_ + ": " + walk->place + " (frame " + std::to_string(frame) +
                     "): no object at \"" + (walker ? walk->target : walk->walker) + "\"";
            return false;
        }
        // Height is dropped, so only the distance along the ground counts: a gap of (3, 2, 4) is 5
        // metres.
        glm::vec3 gap = target->transform().position() - walker->transform().position();
        gap.y = 0.0f;
        const float distance = glm::length(gap);
        // Running out of frames ends a walk just as arriving does, without an error: 100 frames
        // from frame 50 stop at 150 at the latest. The axis goes back to zero so the walker does
        // not keep going. This test also catches a distance of zero, which the division below
        // could not take.
        if (distance <= walk->within || frame >= walk->endFrame) {
            move.SetAxis(glm::vec2(0.0f));
            // erase returns the next walk, so the loop itself steps forward only for walks that go
            // on.
            walk = walks_.erase(walk);
            continue;
        }
        const auto* movement = walker->GetComponent<CharacterMovement>();
        // The direction is worked out against the view of the walker's CharacterMovement; eye is
        // null when there is no such component or it has no view.
        const Transform* eye = movement && movement->view ? &movement->view->transform() : nullptr;
        move.SetAxis(StickToward(gap / distance, eye));
        ++walk;
    }
    return true;
}

}  // namespace engine
