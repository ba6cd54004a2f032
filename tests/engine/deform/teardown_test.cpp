// A dent asked for from a teardown hook (a part of the car breaking off as the car goes): it
// runs its first portion, then ends with the deformer instead of outliving it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/deform/mesh_deformer.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/scene/scene.h"
#include "tests/engine/deform/deformer_access.h"
#include "tests/engine/deform/deformer_fixture.h"
#include "tests/engine/deform/test_meshes.h"

namespace MeshDeformer::testing {
namespace {

// Outlives the scene, which a case may tear down.
struct Outcome {
    // Stays 0 if the hook never runs or finds no deformer, so the final check for exactly 1
    // catches both.
    int dents = 0;
    bool spanned = false;  // the dent was still under way when the hook returned
};

// Dents the deformer from its OnDestroy.
struct DentsOnDestroy : engine::Component {
    engine::Ref<MeshDeformer> deformer;
    engine::Ref<engine::GameObject> by;
    // Must be set before the object is destroyed: the hook writes through it without a null check
    // once it has found the deformer.
    Outcome* outcome = nullptr;

    void OnDestroy() override {
        MeshDeformer* d = deformer.get();
        if (!d) return;
        d->AddDeformPoint({0.0f, 0.0f, 0.0f}, by, {0.0f, -30.0f, 0.0f});
        ++outcome->dents;
        // Read straight after the request, while the deformer still exists; a count above zero
        // means the call returned with part of the dent left to do.
        outcome->spanned = MeshDeformerTestAccess::Running(*d) > 0;
    }
};

enum class Ending { DestroyObject, DestroyBothComponents, TearDownScene };

TEST(DeformerTeardownTest, ADentAskedForFromASiblingsOnDestroyEndsWithTheDeformer) {
    struct Case {
        const char* name;
        Ending ending;
        bool siblingFirst;  // the sibling comes before the deformer on the object
    };
    const Case cases[] = {
        {"object destroyed, deformer first", Ending::DestroyObject, false},
        {"object destroyed, sibling first", Ending::DestroyObject, true},
        {"both components destroyed, sibling queued first", Ending::DestroyBothComponents, true},
        {"scene torn down, deformer first", Ending::TearDownScene, false},
        {"scene torn down, sibling first", Ending::TearDownScene, true},
    };
    for (const Case& c : cases) {
        // Five endings, each unthreaded and threaded, give ten runs, each with its own clock,
        // scene and outcome.
        for (const bool threaded : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (threaded ? ", threaded" : ""));
            Outcome outcome;
            {
                auto clock = std::make_shared<SteppingClock>();
                auto scene = std::make_unique<engine::Scene>(clock);
                engine::GameObject& body = scene->CreateObject("body");
                engine::GameObject& ball = scene->CreateObject("ball");
                auto addSibling = [&]() -> DentsOnDestroy& {
                    return body.AddComponent<DentsOnDestroy>();
                };
                // Component order on the body follows the order of the AddComponent calls, so the
                // sibling is added either here, ahead of the mesh filter and deformer, or after
                // them below. Its fields are filled in only once both exist.
                DentsOnDestroy* sibling = c.siblingFirst ? &addSibling() : nullptr;
                body.AddComponent<engine::MeshFilter>().SetSharedMesh(MakeGrid(41));
                MeshDeformer& deformer = body.AddComponent<MeshDeformer>();
                deformer.useThreading = threaded;
                if (!sibling) sibling = &addSibling();
                sibling->deformer = &deformer;
                sibling->by = &ball;
                sibling->outcome = &outcome;

                auto frames = [&](int count) {
                    for (int i = 0; i < count; ++i) {
                        clock->Advance(1.0 / 60.0);
                        scene->Tick(1.0f / 60.0f);
                    }
                };
                frames(1);  // the deformer starts
                MeshDeformerTestAccess::WaitForThreads(deformer);
                // Set only after the first frame and the wait, so the slow clock applies to the
                // dent from the hook and not to the deformer's own start.
                clock->perReading = 0.001;  // the dent spans frames

                switch (c.ending) {
                    case Ending::DestroyObject:
                        scene->Destroy(&body);
                        break;
                    case Ending::DestroyBothComponents:
                        scene->Destroy(sibling);
                        scene->Destroy(&deformer);
                        break;
                    case Ending::TearDownScene:
                        // Leaves the body, ball, deformer and sibling references dangling, so
                        // everything below that touches the scene is guarded by the null test.
                        scene.reset();
                        break;
                }
                if (scene) {
                    // Destruction asked for above is carried out as the scene ticks; the further
                    // frames would also show a dent routine that kept going after its deformer.
                    frames(3);
                    EXPECT_EQ(scene->scheduler().routineCount(), 0u);
                    // Only here does the body outlive its components; when the object itself was
                    // destroyed, the reference can't be used.
                    if (c.ending == Ending::DestroyBothComponents) {
                        EXPECT_EQ(body.GetComponent<MeshDeformer>(), nullptr);
                    }
                }
            }
            EXPECT_EQ(outcome.dents, 1);
            // A dent that finished inside the hook would leave nothing to end, and the routine
            // count would pass without testing anything.
            EXPECT_TRUE(outcome.spanned) << "the case must leave a dent under way";
        }
    }
}

}  // namespace
}  // namespace MeshDeformer::testing
