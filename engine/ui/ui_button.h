#pragma once
// An on-screen button pressed with the left mouse button or a finger (engine::Input's
// pointers, so a play script's mouse and touch steps and a person's click or tap take the same
// path; see ui_pointer.h). Its events are scene events:
//
//   onPointerDown   the pointer went down over it
//   onPointerExit   while held, the pointer left it (a thumb sliding off a hold button)
//   onPointerUp     the pointer that went down on it came up, wherever that is
//   onClick         ... and came up over it
//
// so a tap gives down, up, click; a hold that slides off gives down, exit, up and no click.
// Only the pointer that pressed it moves it on: other fingers come and go freely.
// A button that stops being active while held forgets the press without raising anything.
// The pointer is read in Update. Main thread only.

#include <glm/vec4.hpp>
#include <optional>
#include <string>

#include "engine/input/input.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/scene_event.h"
#include "engine/ui/ui_element.h"

namespace engine {

class UiButton : public UiElement {
public:
    std::string text;
    glm::vec4 textColor{1.0f};
    float fontSize = 32.0f;
    glm::vec4 color{0.16f, 0.45f, 0.85f, 0.92f};
    glm::vec4 pressedColor{0.10f, 0.30f, 0.62f, 0.95f};

    SceneEvent<> onClick;
    SceneEvent<> onPointerDown;
    SceneEvent<> onPointerUp;
    SceneEvent<> onPointerExit;

    /// Held down by the pointer now.
    bool pressed() const { return pressed_; }
    /// Clicks so far.
    int clickCount() const { return clicks_; }

    void Update() override;
    void OnDisable() override;

    static void Reflect(auto& r) {
        UiElement::Reflect(r);
        r.Field("text", &UiButton::text);
        r.Field("textColor", &UiButton::textColor);
        r.Field("fontSize", &UiButton::fontSize).Range(1.0, 512.0);
        r.Field("color", &UiButton::color);
        r.Field("pressedColor", &UiButton::pressedColor);
        r.Field("onClick", &UiButton::onClick);
        r.Field("onPointerDown", &UiButton::onPointerDown);
        r.Field("onPointerUp", &UiButton::onPointerUp);
        r.Field("onPointerExit", &UiButton::onPointerExit);
        r.Property("pressed", &UiButton::pressed);
        r.Property("clickCount", &UiButton::clickCount);
    }

private:
    bool pressed_ = false;
    bool inside_ = false;
    PointerId owner_ = kMousePointer;
    int clicks_ = 0;
};

/// Whether the mouse (or the finger playing it) is over a shown button or draggable slider
/// now, so a click there is the interface's and not the world's (a click that throws at what
/// is under the mouse should not also fire).
bool IsPointerOverUi(Scene& scene);

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::UiButton);
