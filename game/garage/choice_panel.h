#pragma once
// The on-screen panel of three options on which the player picks a paint colour or sees the
// body parts on offer in a bay. Its behaviour comes with the garage bay; until then showing,
// hiding and clicking do nothing.

#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/fx/feedback_player.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/ui/sprite_codec.h"
#include "engine/ui/ui_image.h"
#include "game/data/paint_color.h"
#include "game/data/part_info.h"

namespace garage {

class ChoicePanel : public engine::Component {
public:
    void ShowColorChoice(std::vector<PaintColor> colors) { (void)colors; }
    /// The second and third part may be none.
    void ShowPartsChoice(engine::Ref<PartInfo> first, engine::Ref<PartInfo> second,
                         engine::Ref<PartInfo> third) {
        (void)first, (void)second, (void)third;
    }
    /// `index`: the option clicked, 0 to 2.
    void OnChoiceClick(int index) { (void)index; }
    void HidePanel() {}

    static void Reflect(auto& r) {
        r.Field("images", &ChoicePanel::images);
        r.Field("spritesColorRed", &ChoicePanel::spritesColorRed);
        r.Field("spritesColorYellow", &ChoicePanel::spritesColorYellow);
        r.Field("spritesColorBlue", &ChoicePanel::spritesColorBlue);
        r.Field("feedbackShowPanel", &ChoicePanel::feedbackShowPanel);
        r.Field("feedbackHidePanel", &ChoicePanel::feedbackHidePanel);
        r.Field("currentParts", &ChoicePanel::currentParts);
        r.Field("currentColors", &ChoicePanel::currentColors);
        r.Method("ShowColorChoice", &ChoicePanel::ShowColorChoice);
        r.Method("ShowPartsChoice", &ChoicePanel::ShowPartsChoice);
        r.Method("OnChoiceClick", &ChoicePanel::OnChoiceClick);
        r.Method("HidePanel", &ChoicePanel::HidePanel);
    }

private:
    /// The options' pictures; each image's parent object is the option, shown or hidden.
    std::vector<engine::Ref<engine::UiImage>> images;
    std::shared_ptr<engine::Texture> spritesColorRed;
    std::shared_ptr<engine::Texture> spritesColorYellow;
    std::shared_ptr<engine::Texture> spritesColorBlue;
    engine::Ref<engine::FeedbackPlayer> feedbackShowPanel;
    engine::Ref<engine::FeedbackPlayer> feedbackHidePanel;
    std::vector<engine::Ref<PartInfo>> currentParts;  ///< on offer, in option order
    std::vector<PaintColor> currentColors;            ///< on offer, in option order, no None
};

}  // namespace garage
