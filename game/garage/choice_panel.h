#pragma once
// The on-screen panel of three options on which the player picks a paint colour, or one of the
// body parts on offer, in a bay. Each option shows a picture (a colour's sprite, a part's
// image); an option with nothing to show is hidden. The panel is shown and hidden by its two
// feedback players. Main thread only.
//
// A click answers what the panel offered last: a colour goes to the main worker's spray, the
// focused bay is told and the panel hides; a part is handed to the main worker to carry and the
// panel hides. A click on an option that shows nothing (out of range, hidden, a part since
// destroyed) does nothing, and a click while parts are offered never hands back a colour.

#include <array>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/fx/feedback_player.h"
#include "engine/reflect/type_of.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/ui/sprite_codec.h"
#include "engine/ui/ui_image.h"
#include "game/data/paint_color.h"
#include "game/data/part_info.h"

namespace garage {

class ChoicePanel : public engine::Component {
public:
    static constexpr int kOptions = 3;

    /// Offers the first three colours of `colors` (None and missing entries hide their
    /// option), then plays feedbackShowPanel; the part list is kept as it was.
    void ShowColorChoice(std::vector<PaintColor> colors);
    /// Offers the three parts (the second and third may be none, which hides their option),
    /// then plays feedbackShowPanel; the colour list is kept as it was.
    void ShowPartsChoice(engine::Ref<PartInfo> first, engine::Ref<PartInfo> second,
                         engine::Ref<PartInfo> third);
    /// `index`: the option clicked, 0 to 2.
    void OnChoiceClick(int index);
    /// Plays feedbackHidePanel; what was offered stays until the panel is filled again.
    void HidePanel();
    /// The colours on offer, in option order, without None.
    const std::vector<PaintColor>& CurrentColors() const { return currentColors; }

    static void Reflect(auto& r) {
        r.Field("images", &ChoicePanel::images).Required();
        r.Field("spritesColorRed", &ChoicePanel::spritesColorRed);
        r.Field("spritesColorYellow", &ChoicePanel::spritesColorYellow);
        r.Field("spritesColorBlue", &ChoicePanel::spritesColorBlue);
        r.Field("feedbackShowPanel", &ChoicePanel::feedbackShowPanel);
        r.Field("feedbackHidePanel", &ChoicePanel::feedbackHidePanel);
        r.Field("currentParts", &ChoicePanel::currentParts).ReadOnly();
        r.Field("currentColors", &ChoicePanel::currentColors).ReadOnly();
        r.Method("ShowColorChoice", &ChoicePanel::ShowColorChoice);
        r.Method("ShowPartsChoice", &ChoicePanel::ShowPartsChoice);
        r.Method("OnChoiceClick", &ChoicePanel::OnChoiceClick);
        r.Method("HidePanel", &ChoicePanel::HidePanel);
    }

private:
    void AddColorToCurrent(PaintColor color, int option);
    void AddPartToCurrent(engine::Ref<PartInfo> part, int option);
    void PickColor(PaintColor color);
    void PickPart(const engine::Ref<PartInfo>& part);
    /// Shows or hides option `option` (its image's parent); returns its image, or null.
    engine::UiImage* SetOptionShown(int option, bool shown);

    /// The options' pictures; each image's parent object is the option, shown or hidden.
    std::vector<engine::Ref<engine::UiImage>> images;
    std::shared_ptr<engine::Texture> spritesColorRed;
    std::shared_ptr<engine::Texture> spritesColorYellow;
    std::shared_ptr<engine::Texture> spritesColorBlue;
    engine::Ref<engine::FeedbackPlayer> feedbackShowPanel;
    engine::Ref<engine::FeedbackPlayer> feedbackHidePanel;
    std::vector<engine::Ref<PartInfo>> currentParts;  ///< on offer, in option order
    std::vector<PaintColor> currentColors;            ///< on offer, in option order, no None

    // What each option shows. The lists above skip empty options, so a click is answered from
    // these by option, never by a list position that a hidden option would shift.
    std::array<PaintColor, kOptions> optionColors_{};
    std::array<engine::Ref<PartInfo>, kOptions> optionParts_{};
    bool offersParts_ = false;  // which of the two the panel was filled with last
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::ChoicePanel);
