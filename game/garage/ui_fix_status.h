#pragma once
// One row of the fix-status panel: for one treatment of the car in the focused bay it shows
// the look for next, under way or finished (three child objects set up in the scene), and hides
// the whole row when the owner did not ask for it. It keeps no state of its own: what it shows
// is the active flags of its object and of the three looks.

#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/data/fix_status.h"

namespace garage {

class UIFixStatus : public engine::Component {
public:
    engine::Ref<engine::GameObject> parentNext;
    engine::Ref<engine::GameObject> parentCurrent;
    engine::Ref<engine::GameObject> parentFinished;

    /// Shows the row with the one look of `status`; Disabled hides the row. A number outside
    /// the list leaves the row shown with no look.
    void SetStatus(FixStatus status);

    static void Reflect(auto& r) {
        r.Field("parentNext", &UIFixStatus::parentNext);
        r.Field("parentCurrent", &UIFixStatus::parentCurrent);
        r.Field("parentFinished", &UIFixStatus::parentFinished);
        r.Method("SetStatus", &UIFixStatus::SetStatus);
    }
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::UIFixStatus);
