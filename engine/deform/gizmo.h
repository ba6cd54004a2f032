#pragma once
// The kinds of debug shape the deformer draws, which pick their colour.

namespace MeshDeformer {

enum class MG_GizmoType { None = 0, Bounds = 1, Chunk = 2 };

}  // namespace MeshDeformer
