#pragma once
// Keyboard and mouse as components see them during a frame: what is held, what went down or up
// since the previous frame, where the mouse is.
//
// One Input per scene, a scene system reached through Input::Of(scene). The window feeds it
// from SDL events before each frame (FeedSdlEvent); tests press keys through the same Press /
// Release calls, without SDL. The "this frame" edges (GetKeyDown, GetKeyUp, the mouse's) are
// cleared in the scene's LateUpdate pass, so whatever is fed before a Tick is seen as down for
// exactly that one frame, whether Update, FixedUpdate or LateUpdate asks.
//
// Keys are physical positions (SDL scancodes underneath): Key::W is the key where a US
// keyboard has W, whatever the layout prints on it. Main thread only.

#include <bitset>
#include <cstdint>
#include <glm/vec2.hpp>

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

    // Feeding: the window's event loop, or a test. A press of a key already held is ignored
    // (key repeat), so is a release of a key not held.
    void Press(Key key);
    void Release(Key key);
    void Press(MouseButton button);
    void Release(MouseButton button);
    void MoveMouse(const glm::vec2& position) { mousePosition_ = position; }
    void Scroll(const glm::vec2& notches) { scroll_ += notches; }
    /// Everything released without edges (the window lost focus: keys let go elsewhere).
    void ReleaseAll();

    /// Ends the frame: clears the edges and the wheel. Called by the scene after LateUpdate.
    void LateUpdate(Scene& scene) override;

private:
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    static constexpr std::size_t kButtons = static_cast<std::size_t>(MouseButton::Count);
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    static std::size_t Index(MouseButton b) { return static_cast<std::size_t>(b); }

    std::bitset<kKeys> held_, pressed_, released_;
    std::bitset<kButtons> mouseHeld_, mousePressed_, mouseReleased_;
    glm::vec2 mousePosition_{0.0f};
    glm::vec2 scroll_{0.0f};
};

/// The Key at an SDL scancode; Key::Unknown for keys the game has no name for.
Key KeyFromScancode(int scancode);

/// Feeds one SDL event (key, mouse button, motion, wheel, focus loss) into `input`; other
/// events are ignored. `pixelScale` converts SDL's window coordinates into drawable pixels
/// (drawable width / window width; 1 without high-DPI scaling).
void FeedSdlEvent(Input& input, const SDL_Event& event, float pixelScale = 1.0f);

}  // namespace engine
