#include "game/business/tag_row.h"

#include <algorithm>
#include <limits>

#include "engine/ui/ui_element.h"

namespace garage {

void TagRow::Show(std::span<const Tag> tags, std::span<const Upgrades> treatments) {
    if (placements_.empty())
        for (const Tag& tag : tags)
            if (tag.object)
                if (const engine::UiElement* e = tag.object->GetComponent<engine::UiElement>())
                    placements_.push_back({tag.object, e->offset, e->size});

    float left = std::numeric_limits<float>::max();
    float right = std::numeric_limits<float>::lowest();
    for (const Placement& p : placements_) {
        left = std::min(left, p.offset.x - p.size.x * 0.5f);
        right = std::max(right, p.offset.x + p.size.x * 0.5f);
    }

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

    const float count = static_cast<float>(shown.size());
    float width = 0.0f;
    for (const Placement* p : own) width += p->size.x;
    const float gaps = gap_ * (count - 1.0f);
    // Too many for the span: every tag gives up the same share of its width.
    const float squeeze = width + gaps > right - left && width > 0.0f
                              ? std::max(0.0f, right - left - gaps) / width
                              : 1.0f;
    float x = (left + right) * 0.5f - (width * squeeze + gaps) * 0.5f;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const float w = own[i]->size.x * squeeze;
        shown[i]->size = {w, own[i]->size.y};
        shown[i]->offset = {x + w * 0.5f, own[i]->offset.y};
        x += w + gap_;
    }
}

}  // namespace garage
