// 50 AI co-workers on real ground, each with a brain that walks (running) between two points,
// turning to face where it goes, and asks every frame whether it has arrived and whether its
// target is on. Against the same scene with every brain off (the characters' own sweeps still
// run), and the brains' ticks on their own against the 16.7 ms of a 60 Hz frame.

#include <cstdio>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "engine/character/ai_brain.h"
#include "engine/character/character.h"
#include "engine/character/character_movement.h"
#include "engine/character/character_run.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "game/characters/ai_action_move_towards_point.h"
#include "game/characters/ai_action_rotate_towards_point.h"
#include "game/characters/ai_decision_distance_to_point.h"
#include "game/characters/ai_decision_target_is_enabled.h"
#include "game/game_types.h"

namespace {

// Builds a yard of workers on flat ground and times it in three benchmarks: whole scene ticks with
// brains off, whole scene ticks with them on, and direct calls to the brains alone. Each benchmark
// makes its own yard before its loop, so set-up and settling stay out of the timing, and the
// yard's state carries over from one iteration to the next. main runs them, then reads the times
// back by benchmark name to print ratios.
constexpr int kWorkers = 50;
constexpr float kFrame = 1.0f / 60.0f;
// About 16,666,667 ns. A brain_ticks_50 time of 500 microseconds becomes 500,000 ns in main and
// prints as 0.0300 of a frame.
constexpr double kFrameBudgetNs = 1e9 / 60.0;

struct Yard {
    engine::Scene scene;
    // Not owned: they point at components of objects in the scene above, so they are for use only
    // while this yard lives.
    std::vector<engine::AIBrain*> brains;

    explicit Yard(bool brainsOn) {
        engine::GameObject& ground = scene.CreateObject("Ground");
        ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
        // One unit thick and centred at y = -0.5, so its top is at y = 0, the height the workers
        // are placed at.
        ground.AddComponent<engine::BoxCollider>().size = {200.0f, 1.0f, 200.0f};
        engine::GameObject& slot = scene.CreateObject("Slot");
        slot.SetLayer(9);
        for (int i = 0; i < kWorkers; ++i) AddWorker(i, slot, brainsOn);
        for (int i = 0; i < 30; ++i) scene.Tick(kFrame);  // settled on the ground, walking
    }

    // "A12": appended, since g++ 12 warns falsely (-Wrestrict) on a literal + std::string.
    static std::string Numbered(char letter, int i) {
        // The count comes first. Swapped arguments would still compile, but make a string of many
        // copies of character 1.
        std::string name(1, letter);
        name += std::to_string(i);
        return name;
    }

    void AddWorker(int i, engine::GameObject& slot, bool brainsOn) {
        // Ten workers to a row, 3 apart. Worker 23 stands at x = 3 * 3 - 15 = -6, z = 2 * 3 - 7.5
        // = -1.5, with its points at (-6, 0, -5.5) and (-5, 0, 2.5).
        const float x = static_cast<float>(i % 10) * 3.0f - 15.0f;
        const float z = static_cast<float>(i / 10) * 3.0f - 7.5f;
        engine::GameObject& a = scene.CreateObject(Numbered('A', i));
        a.transform().SetPosition({x, 0.0f, z - 4.0f});
        engine::GameObject& b = scene.CreateObject(Numbered('B', i));
        b.transform().SetPosition({x + 1.0f, 0.0f, z + 4.0f});

        engine::GameObject& w = scene.CreateObject("Worker" + std::to_string(i));
        w.transform().SetPosition({x, 0.0f, z});
        auto& character = w.AddComponent<engine::Character>();
        auto& shape = w.AddComponent<engine::CapsuleCollider>();
        shape.radius = character.radius;
        shape.height = character.height;
        // Raised by half the height, so that the capsule's lower end, not its middle, is at the
        // worker's origin.
        shape.center = {0.0f, character.height * 0.5f, 0.0f};
        w.AddComponent<engine::Rigidbody>().isKinematic = true;
        w.AddComponent<engine::CharacterMovement>();
        w.AddComponent<engine::CharacterRun>();

        auto& brain = w.AddComponent<engine::AIBrain>();
        brain.target = &slot;
        // Only this flag differs between the two kinds of yard; the components are the same in
        // both.
        brain.brainActive = brainsOn;
        auto& toA = w.AddComponent<garage::AIActionMoveTowardsPoint>();
        toA.point = &a;
        toA.ToRun = true;
        auto& toB = w.AddComponent<garage::AIActionMoveTowardsPoint>();
        toB.point = &b;
        auto& faceA = w.AddComponent<garage::AIActionRotateTowardsPoint>();
        faceA.Point = &a;
        auto& faceB = w.AddComponent<garage::AIActionRotateTowardsPoint>();
        faceB.Point = &b;
        auto& atA = w.AddComponent<garage::AIDecisionDistanceToPoint>();
        atA.Point = &a;
        auto& atB = w.AddComponent<garage::AIDecisionDistanceToPoint>();
        atB.Point = &b;
        auto& slotOn = w.AddComponent<garage::AIDecisionTargetIsEnabled>();
        // The same number as the slot's layer, set in the constructor; change both together.
        slotOn.TargetLayerNumber = 9;
        // The states refer to the components by address, so those are added first. Each direction
        // has its own move, rotate and distance components because the point is a field of the
        // component. ToA and ToB name each other, which keeps a worker going back and forth.
        brain.states = {
            {"ToA", {&toA, &faceA}, {{&slotOn, "", "Wait"}, {&atA, "ToB", ""}}},
            {"ToB", {&toB, &faceB}, {{&slotOn, "", "Wait"}, {&atB, "ToA", ""}}},
            {"Wait", {}, {{&slotOn, "ToA", ""}}},
        };
        brains.push_back(&brain);
    }
};

template <bool BrainsOn>
void Frame(benchmark::State& state) {
    Yard yard(BrainsOn);
    for (auto _ : state) yard.scene.Tick(kFrame);
}

// One iteration updates all 50 brains, so the time is per frame, not per brain. The scene isn't
// ticked between iterations.
void BrainsOnly(benchmark::State& state) {
    Yard yard(true);
    for (auto _ : state)
        for (engine::AIBrain* brain : yard.brains) brain->Update();
}

// main looks the results up by these names, so a renamed benchmark must be renamed there too.
BENCHMARK(Frame<false>)->Name("frame_50_workers_brains_off")->Unit(benchmark::kMicrosecond);
BENCHMARK(Frame<true>)->Name("frame_50_workers_brains_on")->Unit(benchmark::kMicrosecond);
BENCHMARK(BrainsOnly)->Name("brain_ticks_50")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv; whatever is left is reported as unrecognized and
    // ends the run.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    garage::RegisterGameTypes();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double off = reporter.Time("frame_50_workers_brains_off");
    const double on = reporter.Time("frame_50_workers_brains_on");
    const double ticks = reporter.Time("brain_ticks_50");
    std::printf("\nRatios (time / time):\n");
    // A ratio is printed only when both its times are above zero, which also rules out dividing by
    // zero.
    if (off > 0 && on > 0)
        std::printf("  frame_50_workers_brains_on / frame_50_workers_brains_off = %6.2f\n",
                    on / off);
    if (on > 0 && ticks > 0)
        std::printf("  brain_ticks_50 / frame_50_workers_brains_on = %6.3f\n", ticks / on);
    // RatioReporter's times are in the benchmarks' unit (microseconds).
    if (ticks > 0)
        std::printf("  brain_ticks_50 / 16.7 ms frame = %6.4f\n", ticks * 1e3 / kFrameBudgetNs);
    return 0;
}
