// Dents and returns following one another through the deformer: the chunks it passes over by
// where their vertices are now must never hold a vertex the plain way would have moved.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/deform/dent.h"
#include "engine/mesh/primitives.h"
#include "tests/engine/deform/deformer_fixture.h"

namespace MeshDeformer::testing {
namespace {

using DentSequenceTest = DeformerFixture;

// Every vertex of every chunk the change recorded, DentVertex on each: the deformer's own
// arithmetic on an identity transform.
void DentEveryVertexOfTheChanges(const std::vector<DeformChunk>& chunks,
                                 const std::vector<int>& numbers, std::vector<glm::vec3>& positions,
                                 const glm::vec3& point, const glm::vec3& deformation) {
    const float length = glm::length(deformation);
    for (int number : numbers)
        if (number >= 0 && static_cast<std::size_t>(number) < chunks.size())
            for (int v : chunks[static_cast<std::size_t>(number)].vertexIndexes)
                if (static_cast<std::size_t>(v) < positions.size())
                    DentVertex(positions[static_cast<std::size_t>(v)], point, deformation, length);
}

TEST_F(DentSequenceTest, DentsAndReturnsMoveExactlyWhatThePlainWayMoves) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<engine::Mesh>()> mesh;
    };
    const Case cases[] = {
        {"flat grid", [] { return MakeGrid(41); }},
        // Its seams hold vertices at one position, its poles many.
        {"sphere", [] { return engine::primitives::MakeSphere(1.0f, 64, 48); }},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<engine::Mesh> mesh = c.mesh();
        MeshDeformer& deformer =
            MakeDeformer(mesh, &scene.CreateObject("dented " + std::to_string(number++)));
        Frames(1);
        std::vector<glm::vec3> expected = Access::Current(deformer);
        const std::vector<glm::vec3> initial = expected;
        for (int step = 0; step < 40; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            if (step % 5 == 4) {
                // Returns of an earlier change, by the list current now.
                const int change = (step * 7) % Access::Changes(deformer).size();
                const std::vector<DeformChunk> chunks = Access::Chunks(deformer);
                for (int n :
                     Access::Changes(deformer)[static_cast<std::size_t>(change)].vertexIndexes)
                    if (n >= 0 && static_cast<std::size_t>(n) < chunks.size())
                        for (int v : chunks[static_cast<std::size_t>(n)].vertexIndexes)
                            expected[static_cast<std::size_t>(v)] =
                                initial[static_cast<std::size_t>(v)];
                deformer.ReturnChunksToOriginal(change);
            } else {
                // Dents at where earlier ones left vertices, deep enough to push them out of their
                // chunks' boxes, so that later dents meet them there.
                const glm::vec3 point = Access::Current(
                    deformer)[(static_cast<std::size_t>(step % 6) * 131 + 17) % initial.size()];
                const glm::vec3 velocity =
                    glm::vec3(0.2f, -1.0f, 0.1f) * (2.0f + 3.0f * static_cast<float>(step % 4));
                const glm::vec3 deformation =
                    MeshDeformer::RemapVector3(velocity, 0.0f, deformer.maxCollisionVelocity, 0.0f,
                                               deformer.deformationMagnitudeScale);
                const int change = deformer.AddDeformPoint(point, &other, velocity);
                ASSERT_EQ(Access::Running(deformer), 0) << "one frame's work";
                DentEveryVertexOfTheChanges(
                    Access::Chunks(deformer),
                    Access::Changes(deformer)[static_cast<std::size_t>(change)].vertexIndexes,
                    expected, point, deformation);
            }
            // Bit for bit.
            ASSERT_EQ(std::memcmp(Access::Current(deformer).data(), expected.data(),
                                  expected.size() * sizeof(glm::vec3)),
                      0);
            // Now and then a write-back, after which the chunks are of the dented shape.
            if (step % 8 == 7) Frames(1);
        }
    }
}

}  // namespace
}  // namespace MeshDeformer::testing
