#include "game/data/mesh_deform_points.h"

namespace garage {

void MeshDeformPoints::Init() {
    MeshDeformer::MeshDeformer* d = deformer.get();
    // The car is not looked at closely yet: its own mesh copy and its dents may come a frame
    // or a few later, one per frame, rather than all in the frame it arrives.
    if (d) d->HoldStartUp();
    for (const auto& point : deformPoints)
        if (DentPoint* dent = point.get()) dent->AddDeform();
    if (d) d->WriteBackInBackground();
}

void MeshDeformPoints::ShowTargets() {
    for (const auto& point : deformPoints)
        if (DentPoint* dent = point.get()) dent->SetTarget(true);
}

void MeshDeformPoints::ReturnAllToOriginal() {
    for (const auto& point : deformPoints)
        if (DentPoint* dent = point.get()) dent->ReturnToOriginal();
}

}  // namespace garage
