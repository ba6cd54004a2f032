#pragma once
// Keyboard, mouse and fingers as components see them during a frame: what is held, what went
// down or up since the previous frame, where the mouse and each finger are.
//
// One Input per scene, a scene system reached through Input::Of(scene). The window feeds it
// from SDL events before each frame (FeedSdlEvent); tests press keys through the same Press /
// Release calls, without SDL. The "this frame" edges (GetKeyDown, GetKeyUp, the mouse's) are
// cleared in the scene's LateUpdate pass, so whatever is fed before a Tick is seen as down for
// exactly that one frame, whether Update, FixedUpdate or LateUpdate asks.
//
// Keys are physical positions (SDL scancodes underneath): Key::W is the key where a US
// keyboard has W, whatever the layout prints on it.
//
// Fingers are listed by id while they touch, and for one frame more after they lift. The first
// finger down (while the mouse's left button is up) also plays the left button at its place, so
// code that only knows the mouse (a click on the world) hears a tap; interface elements read
// pointers instead (the mouse while no finger plays it, and every finger), so one touch never
// counts twice. SDL's own touch-made mouse events are not fed (FeedSdlEvent drops them): this
// replaces them, and it leaves out the fingers the on-screen joystick owns. Main thread only.

#include <bitset>
#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <span>
#include <vector>

#include "engine/scene/scene_system.h"

union SDL_Event;

namespace engine {

class Scene;

// clang-format off
enum class Key : std::uint8_t {
    Unknown = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Enter, Escape, Tab, Backspace,
    Left, Right, Up, Down,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on

enum class MouseButton : std::uint8_t { Left = 0, Right, Middle, Count };

/// A finger (SDL's touch device and finger ids) or the mouse (kMousePointer).
struct PointerId {
    std::int64_t device = 0;
    std::int64_t finger = 0;
    bool operator==(const PointerId&) const = default;
};
/// The mouse's left button as a pointer; SDL's id for mouse-made touches, which are not fed.
inline constexpr PointerId kMousePointer{-1, 0};

/// A finger on the screen during this frame.
struct Touch {
    PointerId id;
    /// Drawable-area pixels from the top-left corner.
    glm::vec2 position{0.0f};
    /// Touched down since the previous frame.
    bool began = false;
    /// Lifted since the previous frame; it is listed for this frame, then dropped.
    bool ended = false;
};

/// What an interface element needs of a pointer (the mouse's left button or a finger).
struct Pointer {
    PointerId id;
    glm::vec2 position{0.0f};
    bool down = false;  // went down since the previous frame
    bool held = false;
    bool up = false;  // came up since the previous frame
};

class Input final : public SceneSystem {
public:
    /// The scene's input, added on first use.
    static Input& Of(Scene& scene);

    /// Held down now.
    bool GetKey(Key key) const { return held_.test(Index(key)); }
    /// Went down since the previous frame (also when it went up again before this frame).
    bool GetKeyDown(Key key) const { return pressed_.test(Index(key)); }
    /// Went up since the previous frame.
    bool GetKeyUp(Key key) const { return released_.test(Index(key)); }

    bool GetMouseButton(MouseButton b) const { return mouseHeld_.test(Index(b)); }
    bool GetMouseButtonDown(MouseButton b) const { return mousePressed_.test(Index(b)); }
    bool GetMouseButtonUp(MouseButton b) const { return mouseReleased_.test(Index(b)); }
    /// Pixels from the window's top-left corner (drawable-area pixels).
    glm::vec2 mousePosition() const { return mousePosition_; }
    /// Wheel movement since the previous frame, in notches; +y away from the player.
    glm::vec2 mouseScrollDelta() const { return scroll_; }

    /// The fingers touching now, and those lifted since the previous frame, in the order
    /// they went down.
    std::span<const Touch> touches() const { return touches_; }
    /// Whether the left button is being played by a finger (since its last press).
    bool mouseFromTouch() const { return mouseFromTouch_; }
    /// Every pointer an interface element may be pressed by, in order: the mouse's left button
    /// (unless a finger plays it), then the fingers.
    template <class F>
    void ForEachPointer(F&& visit) const {
        if (!mouseFromTouch_) visit(MousePointer());
        for (const Touch& t : touches_) visit(TouchPointer(t));
    }
    /// The pointer with this id now; nothing for a finger no longer listed (lifted before the
    /// previous frame, or dropped when the window lost focus) or the mouse while a finger
    /// plays it.
    std::optional<Pointer> FindPointer(PointerId id) const;

    // Feeding: the window's event loop, or a test. A press of a key already held is ignored
    // (key repeat), so is a release of a key not held.
    void Press(Key key);
    void Release(Key key);
    void Press(MouseButton button);
    void Release(MouseButton button);
    void MoveMouse(const glm::vec2& position) { mousePosition_ = position; }
    void Scroll(const glm::vec2& notches) { scroll_ += notches; }
    /// A finger touching down, moving and lifting, in drawable pixels. A down for a finger
    /// already touching only moves it; a move or lift of a finger not touching is ignored.
    void TouchDown(PointerId id, const glm::vec2& position);
    void TouchMove(PointerId id, const glm::vec2& position);
    void TouchUp(PointerId id, const glm::vec2& position);
    /// Everything released without edges (the window lost focus: keys let go elsewhere), and
    /// every finger forgotten.
    void ReleaseAll();

    /// Ends the frame: clears the edges and the wheel. Called by the scene after LateUpdate.
    void LateUpdate(Scene& scene) override;

private:
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    static constexpr std::size_t kButtons = static_cast<std::size_t>(MouseButton::Count);
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    static std::size_t Index(MouseButton b) { return static_cast<std::size_t>(b); }

    Pointer MousePointer() const;
    static Pointer TouchPointer(const Touch& touch);
    Touch* FindTouch(PointerId id);
    void PressMouse(MouseButton button);

    std::bitset<kKeys> held_, pressed_, released_;
    std::bitset<kButtons> mouseHeld_, mousePressed_, mouseReleased_;
    glm::vec2 mousePosition_{0.0f};
    glm::vec2 scroll_{0.0f};
    std::vector<Touch> touches_;
    std::optional<PointerId> mouseFinger_;  // the finger playing the left button now
    bool mouseFromTouch_ = false;
};

/// The Key at an SDL scancode; Key::Unknown for keys the game has no name for.
Key KeyFromScancode(int scancode);

/// Feeds one SDL event (key, mouse button, motion, wheel, finger, focus loss) into `input`;
/// other events are ignored, and so are mouse events SDL makes from touches and touches it
/// makes from the mouse (each is fed once, as what it really is). `pixelScale` converts SDL's
/// window coordinates into drawable pixels (drawable width / window width; 1 without high-DPI
/// scaling); fingers, which SDL gives as fractions of the window, need `windowSize` in window
/// coordinates and are not fed while it is 0 x 0.
void FeedSdlEvent(Input& input, const SDL_Event& event, float pixelScale = 1.0f,
                  glm::vec2 windowSize = glm::vec2(0.0f));

}  // namespace engine
