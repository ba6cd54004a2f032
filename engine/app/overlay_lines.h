#pragma once
// Extra lines for the developer overlay (the frame box with fps and the game clock), published
// by whatever has something worth watching. Each publisher keeps one line under its own key and
// replaces it when its value changes; lines show in the order their keys first appeared.
// Text only, so nothing the overlay draws can outlive its publisher. The overlay is a
// developer's: hidden unless switched on (F1, or --dev from the start). Main thread only.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/scene_system.h"

namespace engine {

class Scene;

class OverlayLines final : public SceneSystem {
public:
    /// The scene's overlay lines, added on first use.
    static OverlayLines& Of(Scene& scene);

    /// Shows `text` as the line under `key`, replacing what it showed before.
    void Set(std::string_view key, std::string text);
    /// Takes the line under `key` away; an unknown key changes nothing.
    void Remove(std::string_view key);

    /// Whether the developer overlay (and the keyboard help) is on screen; off at first.
    bool visible() const { return visible_; }
    void SetVisible(bool on) { visible_ = on; }

    /// (key, text) pairs in the order they are drawn.
    const std::vector<std::pair<std::string, std::string>>& lines() const { return lines_; }

private:
    std::vector<std::pair<std::string, std::string>> lines_;
    bool visible_ = false;
};

}  // namespace engine
