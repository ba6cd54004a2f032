#include "game/business/tag_row.h"

#include <algorithm>
#include <limits>

#include "engine/ui/ui_element.h"

namespace garage {
namespace {

struct Slot {
    glm::vec2 offset;
    glm::vec2 size;
};

// `own` packed in order, centred on the span `all` covers, `gap` apart; narrowed alike when
// they do not fit at their own widths.
std::vector<Slot> PackSlots(const std::vector<Slot>& all, const std::vector<Slot>& own, float gap) {
    float left = std::numeric_limits<float>::max();
    float right = std::numeric_limits<float>::lowest();
    for (const Slot& s : all) {
        left = std::min(left, s.offset.x - s.size.x * 0.5f);
        right = std::max(right, s.offset.x + s.size.x * 0.5f);
    }
    float width = 0.0f;
    for (const Slot& s : own) width += s.size.x;
    const float gaps = gap * (static_cast<float>(own.size()) - 1.0f);
    // Too many for the span: every tag gives up the same share of its width.
    const float squeeze = width + gaps > right - left && width > 0.0f
                              ? std::max(0.0f, right - left - gaps) / width
                              : 1.0f;
    float x = (left + right) * 0.5f - (width * squeeze + gaps) * 0.5f;
    std::vector<Slot> packed;
    for (const Slot& s : own) {
        const float w = s.size.x * squeeze;
        packed.push_back({{x + w * 0.5f, s.offset.y}, {w, s.size.y}});
        x += w + gap;
    }
    return packed;
}

}  // namespace

void TagRow::Show(std::span<const Tag> tags, std::span<const Upgrades> treatments) {
    if (placements_.empty())
        for (const Tag& tag : tags)
            if (tag.object)
                if (const engine::UiElement* e = tag.object->GetComponent<engine::UiElement>())
                    placements_.push_back({tag.object, e->offset, e->size, e->portrait});

    std::vector<engine::UiElement*> shown;
    std::vector<const Placement*> own;
    for (const Tag& tag : tags) {
        if (!tag.object) continue;
        const bool asked =
            std::find(treatments.begin(), treatments.end(), tag.treatment) != treatments.end();
        tag.object->SetActive(asked);
        if (!asked) continue;
        engine::UiElement* e = tag.object->GetComponent<engine::UiElement>();
        const auto p = std::find_if(placements_.begin(), placements_.end(),
                                    [&](const Placement& q) { return q.object == tag.object; });
        if (!e || p == placements_.end()) continue;
        shown.push_back(e);
        own.push_back(&*p);
    }
    if (shown.empty()) return;

    const auto slots = [&](bool upright, const auto& placements) {
        std::vector<Slot> out;
        for (const auto& item : placements) {
            const Placement& p = *item;
            out.push_back(upright && p.portrait ? Slot{p.portrait->offset, p.portrait->size}
                                                : Slot{p.offset, p.size});
        }
        return out;
    };
    std::vector<const Placement*> all;
    for (const Placement& p : placements_) all.push_back(&p);

    const std::vector<Slot> landscape = PackSlots(slots(false, all), slots(false, own), gap_);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shown[i]->offset = landscape[i].offset;
        shown[i]->size = landscape[i].size;
    }
    // Upright, the tags' own portrait places are packed alike, so a tag with none (which would
    // keep its landscape place) gets one in the row rather than on top of another.
    const bool anyPortrait = std::any_of(placements_.begin(), placements_.end(),
                                         [](const Placement& p) { return p.portrait.has_value(); });
    if (!anyPortrait) return;
    const std::vector<Slot> upright = PackSlots(slots(true, all), slots(true, own), gap_);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const engine::UiAnchor anchor =
            own[i]->portrait ? own[i]->portrait->anchor : shown[i]->anchor;
        shown[i]->portrait =
            engine::UiPortraitPlacement{anchor, upright[i].offset, upright[i].size};
    }
}

}  // namespace garage
