#pragma once
// The yard's keys beside walking, and the developer's tools for the mesh deformer. Keys come
// from engine::Input:
//
//   J / L, I / K        orbit the camera around what it follows (WASD and arrows walk)
//   E                   get into the demo car when the worker is beside it, out again
//   F1                  developer tools on / off; with them on:
//   Space, left click   throw a ball at the demo car's body, which dents where it hits hard
//                       enough (Space: at a random spot; click: at what is under the mouse)
//   R                   restore every dent
//   G                   debug shapes on / off (the deformer's gizmos, the body's bounds, hits)
//   C                   show the deformer's next chunk (its box and vertices)
//
// The throw button and the balls thrown on their own belong to the tools too. Main thread.

#include <cstdint>
#include <deque>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/camera/follow_camera.h"
#include "engine/core/ref.h"
#include "engine/deform/mesh_deformer.h"
#include "engine/fx/feedback_player.h"
#include "engine/mesh/mesh.h"
#include "engine/reflect/type_of.h"
#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "game/garage/demo_ball.h"

namespace engine {
class DebugDraw;
}

namespace garage {

class DemoYardControls : public engine::Component {
public:
    engine::Ref<MeshDeformer::MeshDeformer> deformer;
    /// What Space aims at: the dentable body's object (with its MeshFilter).
    engine::Ref<engine::GameObject> body;
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::FollowCamera> followCamera;

    /// What a thrown ball is a copy of (mesh, look, sphere collider, body, DemoBall; made one
    /// unit across and scaled to ballRadius). None: a plain ball built in code.
    engine::Ref<engine::GameObject> ballTemplate;
    /// Played at each throw, its object moved to where the ball leaves the hand and turned so
    /// its up is the throw's direction (a sound and a puff of sparks there). None: a silent throw.
    engine::Ref<engine::FeedbackPlayer> feedbackThrow;
    /// Launch speed of a thrown ball, world units/s. It hits at about this speed, well above the
    /// deformer's minCollisionVelocity, so every hit on the body dents it.
    float throwSpeed = 11.0f;
    float ballRadius = 0.25f;
    float ballMass = 0.5f;
    /// Seconds a ball lives.
    float ballLifetime = 4.0f;
    /// Game seconds between balls thrown on their own (repeatable runs, screenshots); 0: none.
    float autoThrowInterval = 0.0f;
    /// Game time of the first ball thrown on its own, s.
    float firstAutoThrow = 0.3f;
    /// Camera orbit speed with J / L / I / K, degrees per second.
    float orbitSpeed = 75.0f;
    bool showGizmos = false;
    /// The ball throwing and deformer keys; off, they and the throw button are put away.
    bool developerTools = false;
    engine::Ref<engine::GameObject> throwButton;  ///< shown only with the developer tools
    /// Seed given to engine::random when the controls start, so a run's aim can be repeated.
    std::uint32_t seed = 7;
    /// Who gets into the car with E, and the car: each with a Character and a MovementAbility.
    engine::Ref<engine::GameObject> worker;
    engine::Ref<engine::GameObject> car;
    /// How near the car's centre the worker must stand to get in, world units.
    float enterDistance = 3.5f;
    /// Where the worker gets out, in the car's space: beside the driver's (left) door.
    glm::vec3 exitOffset{-1.5f, 0.0f, -0.2f};

    /// Throws a ball from just below the camera at a random spot of the body.
    void ThrowBall();
    /// Throws a ball from just below the camera on a path that passes `target` (world).
    void ThrowBallAt(const glm::vec3& target);
    /// Puts every dent the body has had back: ReturnChunksToOriginal for each change index.
    void RestoreDents();
    /// Steps the deformer's debug chunk on (and shows the debug shapes).
    void ShowNextChunk();
    /// Turns the developer tools on or off and shows or hides the throw button with them.
    void SetDeveloperTools(bool on);
    /// Balls thrown so far.
    int ballsThrown() const { return ballsThrown_; }
    /// Gets in and out of the demo car through the garage manager's control switch, until the
    /// deals do it. Not driving: when the worker stands within enterDistance of the car, control
    /// passes to the car with the worker hidden (its model and colliders off). Driving: control
    /// passes back (the car freezes and brakes to a stop) and the worker stands at exitOffset
    /// beside the car.
    void ToggleCar();
    /// Whether the car holds control.
    bool driving() const;

    /// With showGizmos: the deformer's gizmos, the body's bounds and where balls hit.
    void DrawDebug(engine::DebugDraw& draw) const;
    /// The line of keys, in the Dear ImGui frame.
    void DrawGui() const;

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Reflect(auto& r) {
        r.Field("deformer", &DemoYardControls::deformer);
        r.Field("body", &DemoYardControls::body);
        r.Field("camera", &DemoYardControls::camera);
        r.Field("followCamera", &DemoYardControls::followCamera);
        r.Field("ballTemplate", &DemoYardControls::ballTemplate);
        r.Field("feedbackThrow", &DemoYardControls::feedbackThrow);
        r.Field("throwSpeed", &DemoYardControls::throwSpeed);
        r.Field("ballRadius", &DemoYardControls::ballRadius);
        r.Field("ballMass", &DemoYardControls::ballMass);
        r.Field("ballLifetime", &DemoYardControls::ballLifetime);
        r.Field("autoThrowInterval", &DemoYardControls::autoThrowInterval);
        r.Field("firstAutoThrow", &DemoYardControls::firstAutoThrow);
        r.Field("orbitSpeed", &DemoYardControls::orbitSpeed);
        r.Field("showGizmos", &DemoYardControls::showGizmos);
        r.Field("developerTools", &DemoYardControls::developerTools);
        r.Field("throwButton", &DemoYardControls::throwButton);
        r.Field("seed", &DemoYardControls::seed);
        r.Field("worker", &DemoYardControls::worker);
        r.Field("car", &DemoYardControls::car);
        r.Field("enterDistance", &DemoYardControls::enterDistance);
        r.Field("exitOffset", &DemoYardControls::exitOffset);
        r.Property("driving", &DemoYardControls::driving);
        r.Method("ThrowBall", &DemoYardControls::ThrowBall);
        r.Method("SetDeveloperTools", &DemoYardControls::SetDeveloperTools);
        r.Method("RestoreDents", &DemoYardControls::RestoreDents);
        r.Method("ToggleCar", &DemoYardControls::ToggleCar);
    }

private:
    void ThrowAtMouse();
    engine::GameObject& MakeBall();
    void CollectHits();

    std::shared_ptr<engine::Mesh> ballMesh_;
    double nextAutoThrow_ = 0.0;
    int ballsThrown_ = 0;
    std::vector<engine::Ref<DemoBall>> flying_;  // balls that have not hit anything yet
    std::deque<glm::vec3> hits_;                 // latest first hits, for the debug shapes
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::DemoYardControls);
