#include "game/data/mesh_deform_points.h"

namespace garage {

void MeshDeformPoints::Init() {
    for (const auto& point : deformPoints)
        if (DentPoint* dent = point.get()) dent->AddDeform();
    // The car is not looked at closely yet: its dents may reach the mesh a frame or two later,
    // rather than in the frame it arrives.
    if (MeshDeformer::MeshDeformer* d = deformer.get()) d->WriteBackInBackground();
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
