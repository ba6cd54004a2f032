#pragma once
// A row of treatment tags (an owner's over its head, the job panel's): each tag shows exactly
// when the deal asks for its treatment, and the shown ones are packed in list order, centred
// on the row, so a missing tag leaves no gap. The row spans the tags' own placements in the
// data (read on the first Show); a gap of `gap` pixels stays between tags, and more tags than
// fit at their own width are narrowed to share the span. When any tag has a portrait placement,
// the upright row is packed the same way from the portrait places (a tag without one counting
// its landscape place), so both layouts stay a row. Main thread only.

#include <glm/vec2.hpp>
#include <optional>
#include <span>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/ui_element.h"
#include "game/data/upgrades.h"

namespace garage {

class TagRow {
public:
    struct Tag {
        engine::GameObject* object = nullptr;  ///< none: that treatment has no tag
        Upgrades treatment = Upgrades::None;
    };

    explicit TagRow(float gap) : gap_(gap) {}

    void Show(std::span<const Tag> tags, std::span<const Upgrades> treatments);

private:
    struct Placement {
        engine::GameObject* object;
        glm::vec2 offset;
        glm::vec2 size;
        std::optional<engine::UiPortraitPlacement> portrait;
    };

    float gap_;
    std::vector<Placement> placements_;  // the tags as the data placed them
};

}  // namespace garage
