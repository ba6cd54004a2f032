/*
 * Fills three option slots with either colours or parts and later answers a click from the slot
 * itself. Each fill writes two records: an array indexed by option, gaps included, and a packed
 * list without gaps for readers of the offer. A flag remembers which kind was offered last and
 * steers the click to the matching array. A pick then goes through the manager to its main worker,
 * and the panel hides only after the choice has been handed over.
 */
#include "game/garage/choice_panel.h"

#include <cstddef>
#include <utility>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/garage/garage_character.h"
#include "game/garage/garage_manager.h"
#include "game/garage/garage_room.h"
#include "game/garage/spray_paint_colors.h"

namespace garage {
void ChoicePanel::ShowColorChoice(std::vector<PaintColor> colors) {
    currentColors.clear();
    // Runs over all options even when fewer colours come in, so nothing from an earlier offer
    // stays visible: with one colour, options 1 and 2 get None and are hidden.
    for (int i = 0; i < kOptions; ++i) {
        const auto at = static_cast<std::size_t>(i);
        AddColorToCurrent(at < colors.size() ? colors[at] : PaintColor::None, i);
    }
    offersParts_ = false;
    engine::PlayIfSet(feedbackShowPanel);
}

void ChoicePanel::ShowPartsChoice(engine::Ref<PartInfo> first, engine::Ref<PartInfo> second,
                                  engine::Ref<PartInfo> third) {
    currentParts.clear();
    AddPartToCurrent(std::move(first), 0);
    AddPartToCurrent(std::move(second), 1);
    AddPartToCurrent(std::move(third), 2);
    offersParts_ = true;
    engine::PlayIfSet(feedbackShowPanel);
}

void ChoicePanel::OnChoiceClick(int index) {
    if (index < 0 || index >= kOptions) return;
    const auto at = static_cast<std::size_t>(index);
    if (offersParts_)
        PickPart(optionParts_[at]);
    else
        PickColor(optionColors_[at]);
}

void ChoicePanel::HidePanel() { engine::PlayIfSet(feedbackHidePanel); }

void ChoicePanel::AddColorToCurrent(PaintColor color, int option) {
    const bool shown = color != PaintColor::None;
    // Stored before the early return, so a hidden option holds None and PickColor refuses a click
    // on it. It is stored even where the option has no image.
    optionColors_[static_cast<std::size_t>(option)] = color;
    engine::UiImage* image = SetOptionShown(option, shown);
    if (!shown) return;
    if (image) {
        // Black and Green have no picture of their own: the image keeps the one it had.
        if (color == PaintColor::Red) image->sprite = spritesColorRed;
        if (color == PaintColor::Yellow) image->sprite = spritesColorYellow;
        if (color == PaintColor::Blue) image->sprite = spritesColorBlue;
    }
    currentColors.push_back(color);
}

void ChoicePanel::AddPartToCurrent(engine::Ref<PartInfo> part, int option) {
    const PartInfo* info = part.get();
    engine::UiImage* image = SetOptionShown(option, info != nullptr);
    // Copied rather than moved, because the last line still needs the ref for currentParts. An
    // empty option is overwritten too, which drops the part it held before.
    optionParts_[static_cast<std::size_t>(option)] = info ? part : engine::Ref<PartInfo>{};
    if (!info) return;
    if (image) image->sprite = info->Image;
    currentParts.push_back(std::move(part));
}

void ChoicePanel::PickColor(PaintColor color) {
    if (color == PaintColor::None) return;
    GarageManager* manager = GarageManager::Instance();
    GarageCharacter* worker = manager ? manager->mainCharacter.get() : nullptr;
    SprayPaintColors* spray = worker ? worker->sprayPaintColors.get() : nullptr;
    // Without a spray to hold it the colour is not chosen, so the bay is not told it was.
    if (!spray) return;
    // The spray takes the colour before the bay is told, so whatever the bay starts in response
    // finds it already set. A non-null spray also implies a non-null manager on the next line.
    spray->SetPaintColor(color);
    if (GarageRoom* bay = manager->CurrentFocusedGarage.get()) bay->OnSelectPaintColor();
    engine::PlayIfSet(feedbackHidePanel);
}

void ChoicePanel::PickPart(const engine::Ref<PartInfo>& part) {
    if (!part) return;
    GarageManager* manager = GarageManager::Instance();
    GarageCharacter* worker = manager ? manager->mainCharacter.get() : nullptr;
    if (!worker) return;
    worker->GrabPart(part);
    engine::PlayIfSet(feedbackHidePanel);
}

engine::UiImage* ChoicePanel::SetOptionShown(int option, bool shown) {
    const auto at = static_cast<std::size_t>(option);
    engine::UiImage* image = at < images.size() ? images[at].get() : nullptr;
    if (!image) return nullptr;
    // The option is the image's parent; an image at the root stands for itself.
    engine::Transform* parent = image->transform().parent();
    engine::GameObject& holder = parent ? parent->gameObject() : image->gameObject();
    holder.SetActive(shown);
    return image;
}

}  // namespace garage
