#pragma once
// A scene with one body to dent, a second object to cause the dents, and a real-time clock that
// can be made to cost time per reading (as work under a budget sees it).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/clock.h"
#include "engine/deform/mesh_deformer.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/physics/collision.h"
#include "engine/scene/scene.h"
#include "tests/engine/deform/deformer_access.h"
#include "tests/engine/deform/test_meshes.h"

namespace MeshDeformer::testing {

/// Moves only when told to, plus `perReading` seconds after every reading.
class SteppingClock final : public engine::RealTimeClock {
public:
    double Now() override {
        const double now = now_;
        now_ += perReading;
        return now;
    }
    void Advance(double seconds) { now_ += seconds; }

    double perReading = 0.0;

private:
    double now_ = 0.0;
};

class DeformerFixture : public ::testing::Test {
protected:
    using Access = MeshDeformerTestAccess;
    static constexpr float kFrame = 1.0f / 60.0f;

    /// The deformer on `object` (default: body) over `mesh`, threading off unless asked for.
    MeshDeformer& MakeDeformer(std::shared_ptr<engine::Mesh> mesh,
                               engine::GameObject* object = nullptr) {
        engine::GameObject& owner = object ? *object : body;
        owner.AddComponent<engine::MeshFilter>().SetSharedMesh(std::move(mesh));
        MeshDeformer& deformer = owner.AddComponent<MeshDeformer>();
        deformer.useThreading = false;
        return deformer;
    }

    /// Frames of 1/60 s, the real-time clock moving with them.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            clock->Advance(kFrame);
            scene.Tick(kFrame);
        }
    }

    /// Runs frames until no dent is under way and the last one's write-back has run (at most
    /// `limit`); returns how many ran.
    int FramesUntilIdle(const MeshDeformer& deformer, int limit = 10000) {
        int frames = 0;
        while ((Access::Running(deformer) > 0 || Access::WriteBackDue(deformer)) &&
               frames < limit) {
            Frames(1);
            ++frames;
        }
        return frames;
    }

    /// Runs frames, waiting for the background thread between them, until the deformer has
    /// nothing left to do: every change written back, every job run, every bake handed over.
    void FramesUntilSettled(MeshDeformer& deformer, int limit = 10000) {
        for (int frames = 0; frames < limit; ++frames) {
            Access::WaitForThreads(deformer);
            if (Access::Settled(deformer)) return;
            Frames(1);
        }
        ADD_FAILURE() << "not settled after " << limit << " frames";
    }

    static int MovedCount(const MeshDeformer& deformer) {
        int moved = 0;
        for (std::size_t i = 0; i < Access::Current(deformer).size(); ++i)
            if (Access::Current(deformer)[i] != Access::Initial(deformer)[i]) ++moved;
        return moved;
    }

    /// A hit by `by` at `points` with `velocity`; contacts name `otherCollider` when given.
    static engine::Collision Hit(engine::GameObject& by, const glm::vec3& velocity,
                                 const std::vector<glm::vec3>& points,
                                 engine::Collider* otherCollider = nullptr) {
        engine::Collision collision;
        collision.gameObject = &by;
        collision.relativeVelocity = velocity;
        for (const glm::vec3& point : points) {
            engine::ContactPoint contact;
            contact.point = point;
            contact.otherCollider = otherCollider;
            collision.contacts.push_back(contact);
        }
        return collision;
    }

    std::shared_ptr<SteppingClock> clock = std::make_shared<SteppingClock>();
    engine::Scene scene{clock};
    engine::GameObject& body = scene.CreateObject("body");
    engine::GameObject& other = scene.CreateObject("other");
};

}  // namespace MeshDeformer::testing
