#pragma once
// One variant of a body part, on that part of the car model (kept inactive until fitted). Its
// Id matches a carried part to the car's variant, as exact, case-sensitive text; its template
// is the loose part the worker carries, its image the choice panel's picture.

#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/sprite_codec.h"
#include "game/data/part_type.h"

namespace garage {

class PartInfo : public engine::Component {
public:
    std::string Id;
    PartType Type = PartType::BumperFront;
    std::shared_ptr<engine::Texture> Image;
    engine::Ref<engine::GameObject> PartTemplate;

    static void Reflect(auto& r) {
        r.Field("Id", &PartInfo::Id);
        r.Field("Type", &PartInfo::Type);
        r.Field("Image", &PartInfo::Image);
        r.Field("PartTemplate", &PartInfo::PartTemplate);
    }
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::PartInfo);
