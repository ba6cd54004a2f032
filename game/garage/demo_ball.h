#pragma once
// A ball thrown across the demo yard: it vanishes `lifetime` seconds (game time) after it
// starts and remembers where it first hit something. Main thread only.

#include <glm/vec3.hpp>

#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"

namespace garage {

class DemoBall : public engine::Component {
public:
    /// Seconds of game time from the ball's start until it is destroyed.
    float lifetime = 4.0f;

    bool hasHit() const { return hasHit_; }
    /// World position of its first contact; meaningful once hasHit().
    const glm::vec3& firstHitPoint() const { return firstHitPoint_; }

    /// Destroys the ball's object (at the end of the frame).
    void Vanish();

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Reflect(auto& r) {
        r.Field("lifetime", &DemoBall::lifetime);
        r.Method("Vanish", &DemoBall::Vanish);
    }

private:
    bool hasHit_ = false;
    glm::vec3 firstHitPoint_{0.0f};
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::DemoBall);
