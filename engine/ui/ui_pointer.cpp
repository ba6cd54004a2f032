/*
 * Picks the pointer that starts a press on an element, for a caller to follow by id.
 */
#include "engine/ui/ui_pointer.h"

namespace engine {

std::optional<Pointer> PointerDownOver(const Input& input, const std::optional<UiRect>& rect) {
    std::optional<Pointer> found;
    if (!rect) return found;
    input.ForEachPointer([&](const Pointer& p) {
        // Of several presses in one frame, the first visited wins.
        if (!found && p.down && rect->Contains(p.position)) found = p;
    });
    return found;
}

}  // namespace engine
