#pragma once
// The developer's tools for the mesh deformer on the yard's demo car, off until F1. Keys come
// from engine::Input:
//
//   F1                  developer tools on / off; with them on:
//   Space, left click   throw a ball at the demo car's body, which dents where it hits hard
//                       enough (Space: at a random spot; click: at what is under the mouse)
//   R                   restore every dent
//   G                   debug shapes on / off (the deformer's gizmos, the body's bounds, hits)
//   C                   show the deformer's next chunk (its box and vertices)
//
// The throw button, the balls thrown on their own, the seed that makes a run repeatable and
// the line of keys drawn over the game belong here too. Main thread.

#include <cstdint>
#include <deque>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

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

class DeveloperTools : public engine::Component {
public:
    engine::Ref<MeshDeformer::MeshDeformer> deformer;
    /// What Space aims at: the dentable body's object (with its MeshFilter).
    engine::Ref<engine::GameObject> body;
    /// What balls are thrown from and clicks aim through.
    engine::Ref<engine::Camera> camera;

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
    bool showGizmos = false;
    /// The ball throwing and deformer keys; off, they and the throw button are put away.
    bool developerTools = false;
    engine::Ref<engine::GameObject> throwButton;  ///< shown only with the developer tools
    /// Seed given to engine::random when the tools start, so a run's aim can be repeated.
    std::uint32_t seed = 7;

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

    /// With showGizmos: the deformer's gizmos, the body's bounds and where balls hit.
    void DrawDebug(engine::DebugDraw& draw) const;
    /// The line of keys (the player's and, with them on, the tools'), in the Dear ImGui frame.
    void DrawGui() const;

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Reflect(auto& r) {
        r.Field("deformer", &DeveloperTools::deformer);
        r.Field("body", &DeveloperTools::body);
        r.Field("camera", &DeveloperTools::camera);
        r.Field("ballTemplate", &DeveloperTools::ballTemplate);
        r.Field("feedbackThrow", &DeveloperTools::feedbackThrow);
        r.Field("throwSpeed", &DeveloperTools::throwSpeed);
        r.Field("ballRadius", &DeveloperTools::ballRadius);
        r.Field("ballMass", &DeveloperTools::ballMass);
        r.Field("ballLifetime", &DeveloperTools::ballLifetime);
        r.Field("autoThrowInterval", &DeveloperTools::autoThrowInterval);
        r.Field("firstAutoThrow", &DeveloperTools::firstAutoThrow);
        r.Field("showGizmos", &DeveloperTools::showGizmos);
        r.Field("developerTools", &DeveloperTools::developerTools);
        r.Field("throwButton", &DeveloperTools::throwButton);
        r.Field("seed", &DeveloperTools::seed);
        r.Method("ThrowBall", &DeveloperTools::ThrowBall);
        r.Method("SetDeveloperTools", &DeveloperTools::SetDeveloperTools);
        r.Method("RestoreDents", &DeveloperTools::RestoreDents);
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

ENGINE_EXTERN_TYPE(garage::DeveloperTools);
