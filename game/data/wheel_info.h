#pragma once
// One wheel of a car model as the scene describes it. No game code reads it yet.

#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/sprite_codec.h"
#include "game/data/part_type.h"

namespace garage {

struct WheelInfo {
    WheelType type = WheelType::FrontRight;
    std::shared_ptr<engine::Texture> Image;
    std::vector<engine::Ref<engine::GameObject>> options;

    void VisitRefs(const engine::RefVisitor& visit) {
        for (auto& option : options) visit(option);
    }

    static void Reflect(auto& r) {
        r.Field("type", &WheelInfo::type);
        r.Field("Image", &WheelInfo::Image);
        r.Field("options", &WheelInfo::options);
    }
};

}  // namespace garage
