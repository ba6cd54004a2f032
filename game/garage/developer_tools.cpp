#include "game/garage/developer_tools.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/app/overlay_lines.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/mesh/primitives.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/debug_draw.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_button.h"

namespace garage {
namespace {

constexpr std::size_t kHitsShown = 32;
// Bright, easy to follow against asphalt and paint.
constexpr glm::vec4 kBallColours[] = {{0.95f, 0.78f, 0.10f, 1.0f},
                                      {0.15f, 0.75f, 0.95f, 1.0f},
                                      {0.95f, 0.35f, 0.65f, 1.0f},
                                      {0.45f, 0.90f, 0.30f, 1.0f},
                                      {0.98f, 0.55f, 0.15f, 1.0f}};

}  // namespace

void DeveloperTools::Awake() { ballMesh_ = engine::primitives::MakeSphere(1.0f, 20, 14); }

void DeveloperTools::Start() {
    engine::random::Seed(seed);
    nextAutoThrow_ = firstAutoThrow;
    SetDeveloperTools(developerTools);
}

void DeveloperTools::SetDeveloperTools(bool on) {
    developerTools = on;
    if (!on) showGizmos = false;
    engine::SetActive(throwButton, on);
}

void DeveloperTools::Update() {
    engine::Input& input = engine::Input::Of(scene());
    if (input.GetKeyDown(engine::Key::F1)) SetDeveloperTools(!developerTools);
    if (developerTools) {
        if (input.GetKeyDown(engine::Key::Space)) ThrowBall();
        // A click on an on-screen button is the button's, not a throw.
        if (input.GetMouseButtonDown(engine::MouseButton::Left) &&
            !engine::IsPointerOverUi(scene()))
            ThrowAtMouse();
        if (input.GetKeyDown(engine::Key::R)) RestoreDents();
        if (input.GetKeyDown(engine::Key::G)) showGizmos = !showGizmos;
        if (input.GetKeyDown(engine::Key::C)) ShowNextChunk();
    }

    if (developerTools && autoThrowInterval > 0.0f && time().time >= nextAutoThrow_) {
        ThrowBall();
        nextAutoThrow_ = time().time + autoThrowInterval;
    }
    CollectHits();
}

void DeveloperTools::ThrowBall() {
    const engine::MeshFilter* filter = body ? body->GetComponent<engine::MeshFilter>() : nullptr;
    if (!filter || !filter->drawnMesh()) return;
    // A spot inside the body's upper half, towards its middle: whatever the path, the body is
    // what the ball meets first there.
    const engine::Bounds box = filter->drawnMesh()->bounds();
    const auto unit = [] { return engine::random::Range(-1.0f, 1.0f); };
    // Named draws: the order of arguments' evaluation is unspecified.
    const float x = unit(), y = unit(), z = unit();
    const glm::vec3 local =
        box.center + box.extents() * glm::vec3(0.45f * x, 0.25f + 0.2f * y, 0.55f * z);
    ThrowBallAt(body->transform().TransformPoint(local));
}

void DeveloperTools::ThrowAtMouse() {
    engine::Camera* cam = camera.get();
    if (!cam || cam->pixelSize().x <= 0) return;
    const engine::Ray ray = cam->ScreenPointToRay(engine::Input::Of(scene()).mousePosition());
    engine::RaycastHit hit;
    constexpr float kReach = 60.0f;
    const bool found =
        engine::PhysicsWorld::Of(scene()).Raycast(ray.origin, ray.direction, hit, kReach);
    ThrowBallAt(found ? hit.point : ray.GetPoint(kReach * 0.5f));
}

void DeveloperTools::ThrowBallAt(const glm::vec3& target) {
    engine::Camera* cam = camera.get();
    if (!cam) return;
    const engine::Transform& eye = cam->transform();
    // Start below and in front of the eye, so the ball does not fill the picture at first.
    const glm::vec3 start = eye.position() + eye.forward() * 0.8f - eye.up() * 0.5f;
    const glm::vec3 toTarget = target - start;
    const float distance = glm::length(toTarget);
    if (distance < 1e-3f || !(throwSpeed > 0.0f) || !std::isfinite(throwSpeed)) return;
    // Aim above the target by what gravity takes away over the flight, so the ball gets there.
    const float flight = distance / throwSpeed;
    const glm::vec3 gravity = engine::PhysicsWorld::Of(scene()).gravity();
    const glm::vec3 launch = toTarget / flight - 0.5f * gravity * flight;

    engine::GameObject& ball = MakeBall();
    ball.transform().SetPosition(start);
    ball.transform().SetLocalScale(glm::vec3(ballRadius));
    if (auto* look = ball.GetComponent<engine::MeshRenderer>())
        look->color =
            kBallColours[static_cast<std::size_t>(ballsThrown_) % std::size(kBallColours)];
    engine::Rigidbody* rb = ball.GetComponent<engine::Rigidbody>();
    if (!rb) rb = &ball.AddComponent<engine::Rigidbody>();
    rb->mass = ballMass;
    rb->SetVelocity(launch);
    DemoBall* life = ball.GetComponent<DemoBall>();
    if (!life) life = &ball.AddComponent<DemoBall>();
    life->lifetime = ballLifetime;
    flying_.push_back(life);
    ++ballsThrown_;
    if (engine::FeedbackPlayer* feedback = feedbackThrow.get()) {
        engine::Transform& at = feedback->transform();
        at.SetPosition(start);
        at.SetRotation(glm::quat(glm::vec3(0.0f, 1.0f, 0.0f), glm::normalize(launch)));
        feedback->Play();
    }
}

engine::GameObject& DeveloperTools::MakeBall() {
    if (const engine::GameObject* original = ballTemplate.get()) {
        engine::GameObject& ball = scene().Instantiate(*original);
        ball.SetName("Ball");
        return ball;
    }
    // No template in the scene: a plain ball of our own.
    engine::GameObject& ball = scene().CreateObject("Ball");
    ball.AddComponent<engine::MeshFilter>().SetSharedMesh(ballMesh_);
    ball.AddComponent<engine::MeshRenderer>().specular = 0.5f;
    engine::SphereCollider& shape = ball.AddComponent<engine::SphereCollider>();
    shape.radius = 1.0f;  // scaled with the object
    shape.bounciness = 0.4f;
    return ball;
}

void DeveloperTools::ShowNextChunk() {
    MeshDeformer::MeshDeformer* d = deformer.get();
    if (!d) return;
    showGizmos = true;
    // -1 (no chunk), 0, 1, ... the last, then round again.
    const int next = d->specificChunk + 1;
    d->specificChunk = next < d->chunkCount() ? next : -1;
}

void DeveloperTools::RestoreDents() {
    MeshDeformer::MeshDeformer* d = deformer.get();
    if (!d) return;
    // Collisions make dents on their own, so only the deformer knows how many there are.
    for (int i = 0, count = d->changeCount(); i < count; ++i) d->ReturnChunksToOriginal(i);
    hits_.clear();
}

void DeveloperTools::CollectHits() {
    for (auto it = flying_.begin(); it != flying_.end();) {
        const DemoBall* ball = it->get();
        if (ball && ball->hasHit()) {
            hits_.push_front(ball->firstHitPoint());
            if (hits_.size() > kHitsShown) hits_.pop_back();
        }
        if (!ball || ball->hasHit())
            it = flying_.erase(it);
        else
            ++it;
    }
}

void DeveloperTools::DrawDebug(engine::DebugDraw& draw) const {
    if (!showGizmos) return;
    if (const MeshDeformer::MeshDeformer* d = deformer.get()) d->DrawGizmos(draw);
    if (const engine::MeshFilter* filter =
            body ? body->GetComponent<engine::MeshFilter>() : nullptr;
        filter && filter->drawnMesh()) {
        draw.SetMatrix(body->transform().localToWorldMatrix());
        const engine::Bounds& box = filter->drawnMesh()->bounds();
        // Grown a little: faces lying on the body's flat sides would fight it for the pixels.
        draw.DrawSolidBox(box.center, box.size + 0.04f, glm::vec4(1.0f, 1.0f, 0.0f, 0.18f));
    }
    draw.SetMatrix(glm::mat4(1.0f));
    for (const glm::vec3& hit : hits_)
        draw.DrawSphere(hit, 0.07f, glm::vec4(0.0f, 1.0f, 1.0f, 0.8f));
}

void DeveloperTools::DrawGui() const {
    // The key help is a developer's, like the overlay: a player is told the controls by the hints.
    const engine::OverlayLines* overlay = scene().GetSystem<engine::OverlayLines>();
    if (!developerTools && !(overlay && overlay->visible())) return;
    constexpr ImGuiWindowFlags kFlags =
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
        ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(10.0f, screen.y - 10.0f), ImGuiCond_Always, ImVec2(0.0f, 1.0f));
    ImGui::SetNextWindowBgAlpha(0.55f);
    if (ImGui::Begin("##demo-keys", nullptr, kFlags)) {
        // Two lines, so the keys fit a 1280-pixel-wide window.
        ImGui::TextUnformatted(
            "WASD / arrows: walk (Shift: run), or drive    E: get in / out of the car    "
            "J L I K: orbit camera    Esc: quit");
        if (developerTools) {
            ImGui::TextUnformatted(
                "F1: developer tools off    Space / click: throw a ball    R: restore dents    "
                "G: debug shapes    C: next chunk");
            ImGui::Text("balls thrown: %d", ballsThrown_);
        } else {
            ImGui::TextUnformatted("F1: developer tools");
        }
    }
    ImGui::End();
}

}  // namespace garage
