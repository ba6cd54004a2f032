#pragma once
// The one on-screen panel on which the player reads a deal (treatment icons, price, a preview
// of the finished car) and accepts or declines it. Its feedback players show and hide it; the
// panel does not track its visibility. Main thread only.
//
// The preview: a finished-car model, drawn at random, placed under parentCarDone when the panel
// is filled for a different deal and kept while the same deal is shown again; it is not drawn
// into the panel as a 3D view.

#include <vector>

#include "engine/core/ref.h"
#include "engine/fx/feedback_player.h"
#include "engine/reflect/type_of.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_label.h"
#include "game/business/tag_row.h"

namespace garage {

class CarDeal;

class JobRequestPanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> imgRepair;
    engine::Ref<engine::GameObject> imgPaint;
    engine::Ref<engine::GameObject> imgWheels;
    engine::Ref<engine::GameObject> imgSpoiler;  ///< optional, like the bumpers'
    engine::Ref<engine::GameObject> imgBumperFront;
    engine::Ref<engine::GameObject> imgBumperBack;
    engine::Ref<engine::GameObject> parentCarDone;  ///< holds the finished-car preview
    engine::Ref<engine::UiLabel> txtPrice;
    engine::Ref<engine::FeedbackPlayer> feedbackShowPanel;
    engine::Ref<engine::FeedbackPlayer> feedbackHidePanel;

    /// Fills the panel for `deal` (its icons, packed as the owner's are, its Price) unless it is
    /// the deal shown last, then shows the panel. No deal: nothing.
    void ShowPanel(engine::Ref<garage::CarDeal> deal);
    /// Approves the shown deal and hides the panel. Nothing when there is no deal (or it was
    /// deleted) or it is no longer on offer (approved or declined already).
    void AcceptJob();
    /// Declines the shown deal and hides the panel; nothing in the same cases as AcceptJob.
    void DeclineJob();
    void HidePanel();

    /// The deal shown last, none at first and once it is deleted; kept when the panel hides.
    engine::Ref<garage::CarDeal> CarDeal() const { return carDeal; }
    /// The finished-car model placed for the shown deal, or none.
    engine::Ref<engine::GameObject> previewModel() const { return preview; }

    static void Reflect(engine::TypeBuilder<JobRequestPanel>& r);

private:
    void InitPanel(garage::CarDeal& deal);
    void SetDoneCarModel(const std::vector<engine::Ref<engine::GameObject>>& models);
    bool OnOffer(const garage::CarDeal& deal) const;

    engine::Ref<garage::CarDeal> carDeal;
    engine::Ref<engine::GameObject> preview;
    TagRow tags_{10.0f};
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::JobRequestPanel);
