#include "engine/deform/mesh_deformer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <span>
#include <stdexcept>
#include <utility>

#include "engine/core/finite.h"
#include "engine/deform/chunking.h"
#include "engine/deform/dent.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/render/debug_draw.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace MeshDeformer {
namespace {

// Real time a dent may work before it pauses until the next frame.
constexpr double kBudgetSeconds = 1.0 / 120.0;

}  // namespace

// Lives among the routine's locals: the routine frees its slot and leaves the count however
// it ends, by finishing or by being cut off (object switched off or destroyed, the scene torn
// down), when the scheduler destroys its frame while the component still exists.
struct MeshDeformer::RunningDeformation {
    MeshDeformer& owner;
    int slot;
    bool changed = false;
    bool finished = false;

    RunningDeformation(MeshDeformer& o, int s) : owner(o), slot(s) { ++owner.deformationsRunning; }
    RunningDeformation(const RunningDeformation&) = delete;
    RunningDeformation& operator=(const RunningDeformation&) = delete;
    ~RunningDeformation() {
        // A cut-off dent keeps the moves it made in currentVertices; they are written back on
        // the component's next frame rather than from inside the teardown.
        if (!finished && changed) owner.writeBackPending = true;
        if (slot >= 0 && static_cast<std::size_t>(slot) < owner.tempIgnoreObjects.size())
            owner.tempIgnoreObjects[static_cast<std::size_t>(slot)] = nullptr;
        --owner.deformationsRunning;
    }
};

MeshDeformer::~MeshDeformer() { StopThreads(); }

void MeshDeformer::Start() {
    // Threaded, the start waits for the first Update: a HoldStartUp asked for by another
    // component's Start in this frame can still hold it.
    if (!Threaded()) Init();
}

void MeshDeformer::HoldStartUp() {
    if (!Threaded() || holding_) return;
    holding_ = true;
    holdFrame_ = scene().frameIndex();
}

void MeshDeformer::Release() {
    if (!holding_) return;
    holding_ = false;
    Init();
    for (; heldStarted < heldDents.size(); ++heldStarted) {
        const HeldDent& held = heldDents[heldStarted];
        currentChanges[static_cast<std::size_t>(held.changeIndex)].vertexIndexes =
            StartDent(held.localPoint, held.deformation, held.ignoreSlot);
    }
    heldDents.clear();
    heldStarted = 0;
}

void MeshDeformer::RunHeldPiece() {
    if (scene().frameIndex() == holdFrame_) return;  // the frame it was asked for: nothing
    if (!isInitialized) {
        // Two pieces: the holder's own copy of the mesh, then the deformer's of its positions.
        if (!heldCopyMade) {
            heldCopyMade = true;
            if (!meshToDeform) meshToDeform = gameObject().GetComponent<engine::MeshFilter>();
            if (engine::MeshFilter* holder = meshToDeform.get()) {
                holder->mesh();
                return;
            }
        }
        Init();
        return;
    }
    if (heldStarted < heldDents.size()) {
        const HeldDent& held = heldDents[heldStarted++];
        currentChanges[static_cast<std::size_t>(held.changeIndex)].vertexIndexes =
            StartDent(held.localPoint, held.deformation, held.ignoreSlot);
        return;
    }
    Release();  // all started: the write-back may follow in this frame
}

void MeshDeformer::OnDestroy() { StopThreads(); }

void MeshDeformer::Init() {
    if (isInitialized) return;
    if (!meshToDeform) meshToDeform = gameObject().GetComponent<engine::MeshFilter>();
    if (engine::MeshFilter* holder = meshToDeform.get()) {
        baseMesh = holder->sharedMesh();
        // The holder's own copy: drawn from now on, so the shared mesh stays as it is for every
        // other object using it.
        deformingMesh = holder->mesh();
    }
    if (deformingMesh) {
        currentVertices = deformingMesh->vertices();
        currentBounds.Forget();
        const std::vector<std::uint32_t>& triangles = deformingMesh->triangles();
        // Bit for bit: a zero of the other sign would be put back as the shared mesh's.
        const auto same = [](const auto& a, const auto& b) {
            return a.size() == b.size() &&
                   (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
        };
        if (baseMesh && same(baseMesh->vertices(), currentVertices) &&
            same(baseMesh->triangles(), triangles))
            undented = UndentedMeshCache::Shared().Get(baseMesh);
        else
            undented =
                std::make_shared<const UndentedMesh>(UndentedMesh{currentVertices, triangles});
        submeshes.clear();
        submeshes.reserve(static_cast<std::size_t>(deformingMesh->subMeshCount()));
        for (int i = 0; i < deformingMesh->subMeshCount(); ++i)
            submeshes.push_back(deformingMesh->GetSubMesh(i));
    }
    // A copy of a template takes the list another copy built; otherwise it builds one and
    // keeps it for the next.
    if (deformingMesh) {
        std::optional<ChunkListCache::Key> share = ShareKey();
        if (!AdoptSharedList(share)) {
            SetUpInput input = CaptureSetUpInput(++setUpGeneration);
            input.share = std::move(share);
            Submit(Job{deformingMesh->bounds(), std::move(input), std::nullopt});
        }
    }
    if (useCollisions && !meshColliderToUpdate)
        meshColliderToUpdate = gameObject().GetComponent<engine::MeshCollider>();
    isInitialized = true;
}

void MeshDeformer::Update() {
    if (holding_) RunHeldPiece();
    if (!isInitialized && !holding_) Init();
    // The frame's one write-back, before the hand-over: a bake run on the spot reaches the
    // collider in this frame, as one run by the dent itself did.
    TakeBackgroundWriteBack();
    // Nothing is written back while a background write-back is under way: the next one
    // follows it.
    const bool free = !surfaceFrom && !holding_;
    if (meshDirty && free) {
        if (backgroundWriteBack && Threaded())
            StartBackgroundWriteBack();
        else
            UpdateMesh();
    }
    HandOverBake();
    if (deformationsRunning <= 0 && !holding_) {
        deformationsRunning = 0;
        tempIgnoreObjects.clear();
    }
    // After the hand-over above, so that this write-back's collider also arrives a frame later.
    if (writeBackPending && free) UpdateMesh();
    StartWaitingJob();
}

void MeshDeformer::OnCollisionEnter(const engine::Collision& collision) {
    if (glm::length(collision.relativeVelocity) < minCollisionVelocity) return;
    auto matches = [&collision](const engine::Ref<engine::GameObject>& listed) {
        const engine::GameObject* object = listed.get();
        if (!object) return false;  // an empty entry matches nothing
        if (collision.gameObject.get() == object) return true;
        for (const engine::ContactPoint& contact : collision.contacts)
            if (const engine::Collider* other = contact.otherCollider.get();
                other && &other->gameObject() == object)
                return true;
        return false;
    };
    for (const auto& listed : ignoreObjects)
        if (matches(listed)) return;
    for (const auto& slot : tempIgnoreObjects)
        if (matches(slot)) return;
    // The ignore tests above are made once; every contact then dents with the full velocity.
    // A copy of the contacts, in case a dent's first portion does something to the collision.
    const std::vector<engine::ContactPoint> contacts = collision.contacts;
    for (const engine::ContactPoint& contact : contacts)
        AddDeformPoint(contact.point, collision.gameObject, collision.relativeVelocity);
}

int MeshDeformer::AddDeformPoint(const glm::vec3& pos, engine::Ref<engine::GameObject> obj,
                                 const glm::vec3& velocity) {
    // Held, the start waits for its frame as well.
    if (!holding_) Init();
    tempIgnoreObjects.push_back(obj);
    return DeformMesh(pos, velocity, static_cast<int>(tempIgnoreObjects.size()) - 1);
}

int MeshDeformer::DeformMesh(const glm::vec3& point, const glm::vec3& velocity, int ignoreSlot) {
    glm::vec3 clamped = velocity;
    if (glm::dot(clamped, clamped) > maxCollisionVelocity * maxCollisionVelocity)
        clamped = clamped / glm::length(clamped) * maxCollisionVelocity;
    const glm::vec3 worldDeformation =
        RemapVector3(clamped, 0.0f, maxCollisionVelocity, 0.0f, deformationMagnitudeScale);

    const engine::Transform& placement = meshTransform();
    glm::vec3 deformation = placement.InverseTransformVector(worldDeformation);
    const glm::vec3 localPoint = placement.InverseTransformPoint(point);
    // A velocity too short for a unit vector (or a degenerate scale) gives NaN: such a dent is
    // treated as a zero velocity, which moves nothing.
    if (!engine::IsFinite(deformation)) deformation = glm::vec3(0.0f);
    const int changeIndex = static_cast<int>(currentChanges.size());
    if (holding_) {
        heldDents.push_back(HeldDent{localPoint, deformation, ignoreSlot, changeIndex});
        currentChanges.emplace_back();  // its chunks are picked when it starts
        return changeIndex;
    }
    currentChanges.push_back(ChangedChunks{StartDent(localPoint, deformation, ignoreSlot)});
    return changeIndex;
}

std::vector<int> MeshDeformer::StartDent(const glm::vec3& localPoint, const glm::vec3& deformation,
                                         int ignoreSlot) {
    const float length = glm::length(deformation);
    std::shared_ptr<const ChunkList> list = deformChunks.load();
    // Before the first chunk list the dent would visit nothing and be lost (a car dented in the
    // frame it is created would arrive whole), so that first set-up runs now, here.
    if (!list && deformingMesh) list = SetUpChunksNow();
    std::vector<int> inRange;
    if (list) inRange = ChunksInRange(list->boxes, localPoint, length);
    if (!useChunking && inRange.empty()) inRange.push_back(0);

    StartCoroutine(RunDeformationOverFrames(inRange, localPoint, deformation, ignoreSlot));
    return inRange;
}

engine::Routine MeshDeformer::RunDeformationOverFrames(std::vector<int> inRange,
                                                       glm::vec3 localPoint, glm::vec3 deformation,
                                                       int ignoreSlot) {
    RunningDeformation running(*this, ignoreSlot);
    // The clock is asked for at each reading: a replay may swap it between frames.
    double deadline = scene().RealtimeNow() + kBudgetSeconds;
    const float length = glm::length(deformation);
    glm::vec3 dented[2];
    DentedBox(localPoint, length, dented[0], dented[1]);

    for (int number : inRange) {
        // The list current now: a set-up may have replaced it since the numbers were picked.
        // Holding it keeps this chunk alive across pauses even if it is replaced again.
        const std::shared_ptr<const ChunkList> list = deformChunks.load();
        if (!list || number < 0 || static_cast<std::size_t>(number) >= list->chunks.size())
            continue;
        // Most chunks the search cube meets hold no vertex that moves; where the vertices are
        // now tells without visiting them.
        currentBounds.Ready(list, currentVertices);
        if (currentBounds.OutOfReach(list, number, localPoint, length)) continue;
        const std::span<const int> indexes =
            list->chunks[static_cast<std::size_t>(number)].vertexIndexes;
        for (std::size_t start = 0; start < indexes.size(); start += kDentBlock) {
            // One clock reading per block; the deadline is renewed only when pausing, and the
            // block is done after the pause.
            const double now = scene().RealtimeNow();
            if (now >= deadline) {
                deadline = now + kBudgetSeconds;
                co_await engine::NextFrame{};
            }
            if (!DentVertices(indexes.subspan(start, std::min(kDentBlock, indexes.size() - start)),
                              currentVertices, localPoint, deformation, length, [](int) {}))
                continue;
            running.changed = true;
            // Cheaper than the box of the vertices moved, and tight enough. A pause may have let
            // a set-up replace the list: the boxes are then dropped.
            currentBounds.Grow(list, number, dented[0], dented[1]);
        }
    }
    if (running.changed) meshDirty = true;
    running.finished = true;
}

void MeshDeformer::ReturnChunksToOriginal(int changeIndex) {
    Release();  // the change's chunks must be known
    if (changeIndex < 0 || static_cast<std::size_t>(changeIndex) >= currentChanges.size()) return;
    const std::shared_ptr<const ChunkList> list = deformChunks.load();
    if (list) {
        for (int number : currentChanges[static_cast<std::size_t>(changeIndex)].vertexIndexes) {
            if (number < 0 || static_cast<std::size_t>(number) >= list->chunks.size()) continue;
            for (int index : list->chunks[static_cast<std::size_t>(number)].vertexIndexes)
                if (static_cast<std::size_t>(index) < currentVertices.size())
                    currentVertices[static_cast<std::size_t>(index)] =
                        undented->vertices[static_cast<std::size_t>(index)];
            currentBounds.Refit(list, number, currentVertices);
        }
    }
    meshDirty = true;
}

glm::vec3 MeshDeformer::RemapVector3(const glm::vec3& value, float fromMagnitude1,
                                     float toMagnitude1, float fromMagnitude2, float toMagnitude2) {
    const float magnitude = glm::length(value);
    const glm::vec3 n = magnitude > 0.00001f ? value / magnitude : glm::vec3(0.0f);
    glm::vec3 result;
    for (int c = 0; c < 3; ++c) {
        float a =
            (value[c] - n[c] * fromMagnitude1) / (n[c] * toMagnitude1 - n[c] * fromMagnitude1);
        if (std::isnan(a)) a = 0.0f;
        result[c] = n[c] * fromMagnitude2 + (n[c] * toMagnitude2 - n[c] * fromMagnitude2) * a;
    }
    return result;
}

glm::vec4 MeshDeformer::GetGizmoColour(MG_GizmoType type) {
    glm::vec4 colour;
    switch (type) {
        case MG_GizmoType::Chunk:
            colour = glm::vec4(0.0f, 1.0f, 1.0f, 1.0f);
            break;  // cyan
        case MG_GizmoType::Bounds:
            colour = glm::vec4(1.0f, 1.0f, 0.0f, 1.0f);
            break;  // yellow
        default:
            colour = glm::vec4(1.0f);
            break;  // white
    }
    return colour - glm::vec4(0.0f, 0.0f, 0.0f, 0.5f);
}

void MeshDeformer::DrawGizmos(engine::DebugDraw& draw) const {
    draw.SetMatrix(meshTransform().localToWorldMatrix());
    constexpr float kPointRadius = 0.01f;
    if (const std::shared_ptr<const ChunkList> list = deformChunks.load();
        list && specificChunk >= 0 &&
        static_cast<std::size_t>(specificChunk) < list->chunks.size()) {
        const DeformChunk& chunk = list->chunks[static_cast<std::size_t>(specificChunk)];
        draw.DrawSolidBox(chunk.chunkBounds.center, chunk.chunkBounds.size,
                          GetGizmoColour(MG_GizmoType::Bounds));
        for (int index : chunk.vertexIndexes)
            if (static_cast<std::size_t>(index) < currentVertices.size())
                draw.DrawSphere(currentVertices[static_cast<std::size_t>(index)], kPointRadius,
                                GetGizmoColour(MG_GizmoType::Chunk));
    }
}

int MeshDeformer::chunkCount() const {
    const std::shared_ptr<const ChunkList> list = deformChunks.load();
    return list ? static_cast<int>(list->chunks.size()) : 0;
}

}  // namespace MeshDeformer
