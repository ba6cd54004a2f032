#include "game/data/mesh_deform_points.h"

namespace garage {

void MeshDeformPoints::Init() {
    for (const auto& point : deformPoints)
        if (DentPoint* dent = point.get()) dent->AddDeform();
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
