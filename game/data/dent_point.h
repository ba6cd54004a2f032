#pragma once
// One dent point of a car body, as the body's dent set sees it: it can be pushed in, marked
// and pushed back out. The bay's DeformPoint is the one kind there is; the hammering it needs
// knows bays and workers, which the car's data must not.

#include "engine/scene/component.h"

namespace garage {

class DentPoint : public engine::Component {
public:
    /// Data names the one kind there is, so a reference to a dent point reads and reports as
    /// before ("has no DeformPoint").
    static constexpr const char* kTypeName = "DeformPoint";

    /// Pushes the body in at this point; once until pushed out.
    virtual void AddDeform() = 0;
    /// Switches the point's indicator on or off.
    virtual void SetTarget(bool enabled) = 0;
    /// Pushes the dent back out; only an active dent.
    virtual void ReturnToOriginal() = 0;
};

}  // namespace garage
