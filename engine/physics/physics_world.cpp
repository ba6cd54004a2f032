/*
 * Puts the engine's physics interface in front of a detail::WorldState, which holds the simulation
 * and does the work. Calls check their arguments where needed, turn glm values and query enums
 * into what the state takes, and forward. Queries build a temporary Bullet shape and hand it to
 * the state's overlap test. A fixed step first syncs the state with the components and simulates
 * only if nothing was rejected.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/finite.h"
#include "engine/physics/world_state.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

void CheckLayer(int layer) {
    // Query masks have 32 bits, one per layer, so 31 is the last usable index.
    if (layer < 0 || layer > 31)
        throw std::out_of_range("layer " + std::to_string(layer) + " is outside 0..31");
}

}  // namespace

PhysicsWorld::PhysicsWorld() : state_(std::make_unique<detail::WorldState>()) {}
// Defined here because unique_ptr can delete a WorldState only where the type is complete; the
// header just forward-declares it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
    if (auto* world = scene.GetSystem<PhysicsWorld>()) return *world;
    return scene.AddSystem<PhysicsWorld>();
}

int PhysicsWorld::overlappingPairs() const {
    return state_->broadphase->getOverlappingPairCache()->getNumOverlappingPairs();
}

int PhysicsWorld::lastSynced() const { return state_->lastSynced(); }

glm::vec3 PhysicsWorld::gravity() const { return state_->gravity; }
void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    // It would reach every body at once.
    if (!detail::IsFinite(gravity))
        throw std::invalid_argument("gravity " + detail::Show(gravity) + " is not finite");
    state_->SetGravity(gravity);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    CheckLayer(a);
    CheckLayer(b);
    // The state records whether layers meet, the opposite of ignoring, so the flag is negated here
    // and again in the getter. Both layers are checked first, so a bad `b` throws before anything
    // changes.
    state_->SetLayersMeet(a, b, !ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    CheckLayer(a);
    CheckLayer(b);
    return !state_->LayersMeet(a, b);
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, std::uint32_t layerMask, QueryTriggers triggers) {
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers, nullptr);
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, std::uint32_t layerMask, QueryTriggers triggers,
                           const Collider* ignore) {
    return state_->Raycast(origin, direction, maxDistance, layerMask,
                           triggers == QueryTriggers::Collide, ignore, hit);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                   std::uint32_t layerMask,
                                                   QueryTriggers triggers) {
    // Written as a negated comparison so that NaN, which fails every comparison, is turned away
    // along with zero and negative radii.
    if (!(radius > 0.0f)) return {};
    btSphereShape sphere(radius);
    return state_->Overlap(sphere, btTransform(btQuaternion::getIdentity(), detail::ToBt(center)),
                           layerMask, triggers == QueryTriggers::Collide);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const glm::vec3& center,
                                                const glm::vec3& halfExtents,
                                                const glm::quat& rotation, std::uint32_t layerMask,
                                                QueryTriggers triggers) {
    if (!(halfExtents.x > 0.0f && halfExtents.y > 0.0f && halfExtents.z > 0.0f)) return {};
    btBoxShape box(detail::ToBt(halfExtents));
    // Normalized because a rotation built from a quaternion of another length would not be a pure
    // rotation.
    return state_->Overlap(box, detail::ToBt(center, glm::normalize(rotation)), layerMask,
                           triggers == QueryTriggers::Collide);
}

std::vector<Collider*> PhysicsWorld::OverlapCapsule(const glm::vec3& center, float radius,
                                                    float height, std::uint32_t layerMask,
                                                    QueryTriggers triggers) {
    if (!detail::IsFinite(center) || !(radius > 0.0f) || !std::isfinite(radius) ||
        !(height > 0.0f) || !std::isfinite(height))
        return {};
    // Bullet's capsule height covers only the straight part between the cap centres, so both caps
    // are taken off: height 2 with radius 0.5 leaves 1. With height 0.8 the result would be -0.2,
    // which is clamped to 0 and leaves a sphere of radius 0.5.
    btCapsuleShape capsule(radius, std::max(0.0f, height - 2.0f * radius));
    return state_->Overlap(capsule, btTransform(btQuaternion::getIdentity(), detail::ToBt(center)),
                           layerMask, triggers == QueryTriggers::Collide);
}

void PhysicsWorld::FixedStep(Scene& /*scene*/, float dt) {
    const std::vector<std::string> rejected = state_->Sync(true);
    // Thrown before Step, so a rejected configuration advances no simulation time; the exception
    // carries the first message.
    if (!rejected.empty()) throw std::invalid_argument(rejected.front());
    state_->Step(dt);
}

void PhysicsWorld::AddCollider(Collider& collider) { state_->AddCollider(*this, collider); }
void PhysicsWorld::RemoveCollider(Collider& collider) { state_->RemoveCollider(collider); }
void PhysicsWorld::AddBody(Rigidbody& body) { state_->AddBody(*this, body); }
void PhysicsWorld::RemoveBody(Rigidbody& body) { state_->RemoveBody(body); }
void PhysicsWorld::AddVehicle(Vehicle& vehicle) { state_->AddVehicle(*this, vehicle); }
void PhysicsWorld::RemoveVehicle(Vehicle& vehicle) { state_->RemoveVehicle(vehicle); }
// `concaveMesh` is passed in rather than read from the collider because MeshCollider asks before
// storing its new mesh or convex flag; a throw then leaves its old settings in place.
void PhysicsWorld::CheckConcave(const Collider& collider, bool concaveMesh) const {
    state_->CheckConcave(collider, concaveMesh);
}

}  // namespace engine
