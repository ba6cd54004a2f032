#pragma once
// One move input for the whole scene, whatever the device: the keyboard (WASD and the arrow
// keys), an on-screen joystick and a game controller's stick, added up and held within the
// unit circle. x is to the right, y is forward (away from the player).
//
// Control: only the object that holds control reads the input; every other reader gets zero,
// so a worker stands still while its car is driven and the other way round. With no holder set
// any reader gets it (a scene with one character needs no set-up). Main thread only.

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <utility>

#include "engine/core/ref.h"
#include "engine/input/input.h"
#include "engine/scene/scene_system.h"

union SDL_Event;

namespace engine {

class GameObject;
class Scene;
class Transform;

class MoveInput final : public SceneSystem {
public:
    /// The scene's move input, added on first use.
    static MoveInput& Of(Scene& scene);

    /// Gives control to `object` (nullptr: to anyone who asks).
    void Hold(GameObject* object);
    GameObject* holder() const;
    /// Whether `object` gets the input now.
    bool Holds(const GameObject& object) const;

    /// The on-screen joystick's and the controller stick's deflection, each within the unit
    /// circle (longer values are shortened; non-finite ones count as centred).
    void SetJoystick(const glm::vec2& value) { joystick_ = Clamp(value); }
    void SetAxis(const glm::vec2& value) { axis_ = Clamp(value); }
    glm::vec2 joystick() const { return joystick_; }

    /// The on-screen joystick dragged with the mouse or a finger (window pixels): a drag that
    /// begins in the bottom-left quarter of the window, off the interface, puts the stick's
    /// centre there, and the pointer's offset from it, over `radius`, is the deflection, until
    /// it lets go. The pointer that began the drag owns it: other fingers neither move nor end
    /// it, and sliding over a button on the way keeps it a drag.
    void BeginDrag(const glm::vec2& at, float radius, PointerId owner = kMousePointer);
    void Drag(const glm::vec2& at);
    void EndDrag();
    bool dragging() const { return dragging_; }
    /// Whether a drag is under way and `pointer` began it.
    bool DragOwnedBy(PointerId pointer) const { return dragging_ && dragOwner_ == pointer; }

    /// Where the interface takes presses: `test` says whether a point (drawable pixels) is on
    /// an element that is pressed (a button, a draggable slider). A press there is never the
    /// joystick's, even in its corner, so a button placed there can be tapped. Unset: none is.
    void SetInterfaceTest(std::function<bool(const glm::vec2&)> test) {
        interfaceTest_ = std::move(test);
    }
    /// Whether the interface takes a press at `at` (drawable pixels).
    bool InterfaceTakes(const glm::vec2& at) const { return interfaceTest_ && interfaceTest_(at); }
    /// Whether a press at `at` (window pixels, in a `window`-pixel window whose drawable area
    /// is `pixelScale` times larger) begins a joystick drag: in the corner, off the interface.
    bool StartsDrag(const glm::vec2& at, const glm::vec2& window, float pixelScale = 1.0f) const;

    /// A finger (window pixels, in a `window`-pixel window) as the window routes SDL's: one
    /// that goes down where a drag starts (StartsDrag) while no drag is under way begins a
    /// drag it owns, and the owner's moves and lift drive and end it. Returns true when the
    /// joystick took the event, which then is not the interface's or the world's.
    bool FingerDown(PointerId finger, const glm::vec2& at, const glm::vec2& window,
                    float pixelScale = 1.0f);
    bool FingerMove(PointerId finger, const glm::vec2& at);
    bool FingerUp(PointerId finger);
    glm::vec2 dragCenter() const { return dragCenter_; }
    float dragRadius() const { return dragRadius_; }
    glm::vec2 axis() const { return axis_; }

    /// Every device added up, within the unit circle; zero for an object without control.
    glm::vec2 Read(Scene& scene, const GameObject& reader) const;
    /// What the keyboard alone says: WASD or arrows, diagonals shortened to length 1.
    static glm::vec2 Keyboard(Scene& scene);
    static glm::vec2 Clamp(const glm::vec2& value);

private:
    Ref<GameObject> holder_;
    glm::vec2 joystick_{0.0f};
    bool dragging_ = false;
    PointerId dragOwner_ = kMousePointer;
    glm::vec2 dragCenter_{0.0f};
    float dragRadius_ = 1.0f;
    glm::vec2 axis_{0.0f};
    std::function<bool(const glm::vec2&)> interfaceTest_;
};

/// The on-screen stick on a `screen`-pixel screen: its radius, and where it rests (drawn, and
/// where a thumb goes for it first) while no drag is under way.
float JoystickRadius(const glm::vec2& screen);
glm::vec2 JoystickRestCenter(const glm::vec2& screen);

enum class FingerAction { Down, Move, Up };

/// One finger routed as the window routes SDL's, for code that plays a touch screen without
/// one: the joystick first (FingerDown, FingerMove, FingerUp), and what it leaves to `input`.
/// `at` in drawable pixels of a `screen`-pixel screen (window and drawable area one size).
void FeedFinger(MoveInput& move, Input& input, PointerId finger, const glm::vec2& at,
                FingerAction action, const glm::vec2& screen);

/// Feeds one SDL event that moves: a game controller plugged in is opened (and closed when it
/// goes, its stick centred), its left stick is the axis; a mouse press or finger in the
/// bottom-left quarter of the window, not on the interface, starts the on-screen joystick, and
/// that pointer's motion and release drive and end it (SDL's mouse copies of touches and touch
/// copies of the mouse are left alone). `windowSize` in the event's pixels, `pixelScale` the
/// drawable area's pixels per one of them. Returns true when the event started or belongs to a
/// joystick drag, which is then not a click or touch for the game.
bool FeedSdlMoveEvent(MoveInput& move, const SDL_Event& event, const glm::vec2& windowSize,
                      float pixelScale = 1.0f);

/// A stick's or keys' `move` (x right, y forward) as a horizontal world direction seen from
/// `view`: forward is where the view looks, flattened onto the ground (its up direction when it
/// looks straight down). No view: y is world -z. The length of `move` is kept.
glm::vec3 CameraRelative(const glm::vec2& move, const Transform* view);

/// The inverse: the stick (x right, y forward) that CameraRelative turns into the horizontal
/// world direction `way` seen from `view`, for steering a walker toward a point as a player's
/// thumb would. The length of `way` on the ground is kept.
glm::vec2 StickToward(const glm::vec3& way, const Transform* view);

}  // namespace engine
