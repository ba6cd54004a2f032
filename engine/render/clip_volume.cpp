#include "engine/render/clip_volume.h"

#include <glm/vec4.hpp>

namespace engine {

bool OutsideClipVolume(const glm::mat4& toClip, const glm::vec3& min, const glm::vec3& max) {
    // Bit 2k: beyond -w on axis k; bit 2k+1: beyond +w. A plane all corners are beyond culls.
    unsigned all = 0x3Fu;
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 corner(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z,
                               1.0f);
        const glm::vec4 c = toClip * corner;
        unsigned out = 0;
        for (int k = 0; k < 3; ++k) {
            if (c[k] < -c.w) out |= 1u << (2 * k);
            if (c[k] > c.w) out |= 1u << (2 * k + 1);
        }
        all &= out;
        if (!all) return false;
    }
    return all != 0;
}

}  // namespace engine
