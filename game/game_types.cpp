#include "game/game_types.h"

#include "engine/app/engine_types.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/game_object.h"  // Ref<GameObject> fields need the whole class
#include "game/deform/mesh_deformer.h"
#include "game/garage/demo_ball.h"
#include "game/garage/demo_yard_controls.h"

namespace garage {

void RegisterGameTypes() {
    engine::RegisterEngineTypes();
    engine::TypeOf<MeshDeformer::MeshDeformer>();
    engine::TypeOf<DemoBall>();
    engine::TypeOf<DemoYardControls>();
}

}  // namespace garage
