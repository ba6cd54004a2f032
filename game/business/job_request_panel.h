#pragma once
// The one on-screen panel on which the player reads a deal (treatment icons, price, a preview
// of the finished car) and accepts or declines it. Its behaviour comes with the job request
// panel.

#include "engine/core/ref.h"
#include "engine/fx/feedback_player.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_label.h"

namespace garage {

class CarDeal;

class JobRequestPanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> imgRepair;
    engine::Ref<engine::GameObject> imgPaint;
    engine::Ref<engine::GameObject> imgWheels;
    engine::Ref<engine::GameObject> parentCarDone;  ///< holds the finished-car preview
    engine::Ref<engine::UiLabel> txtPrice;
    engine::Ref<engine::FeedbackPlayer> feedbackShowPanel;
    engine::Ref<engine::FeedbackPlayer> feedbackHidePanel;

    void ShowPanel(engine::Ref<garage::CarDeal> deal) { (void)deal; }
    void AcceptJob() {}
    void DeclineJob() {}
    void HidePanel() {}

    /// The deal shown last, none at first; kept when the panel hides.
    engine::Ref<garage::CarDeal> CarDeal() const { return carDeal; }

    static void Reflect(engine::TypeBuilder<JobRequestPanel>& r);

private:
    engine::Ref<garage::CarDeal> carDeal;
};

}  // namespace garage
