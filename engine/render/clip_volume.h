#pragma once
// Culling: whether a box can show up in a view (the camera's or the light's). Conservative: a
// box that is only past different planes at different corners counts as inside.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// Whether the box `min`..`max` (in the space `toClip` maps to clip space) lies wholly outside
/// the clip volume: all its corners beyond one of the six planes.
bool OutsideClipVolume(const glm::mat4& toClip, const glm::vec3& min, const glm::vec3& max);

}  // namespace engine
