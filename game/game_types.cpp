#include "game/game_types.h"

#include "engine/app/engine_types.h"
#include "engine/paint/channel_counter.h"
#include "engine/reflect/data_asset_types.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/game_object.h"  // Ref<GameObject> fields need the whole class
#include "game/data/broken_car_info.h"
#include "game/data/car_info.h"
#include "game/data/part_info.h"
#include "game/deform/mesh_deform_points.h"
#include "game/deform/mesh_deformer.h"
#include "game/garage/demo_ball.h"
#include "game/garage/demo_yard_controls.h"

namespace garage {

void RegisterGameTypes() {
    engine::RegisterEngineTypes();
    engine::TypeOf<engine::ChannelCounter>();
    engine::RegisterDataAsset<BrokenCarInfo>();
    engine::TypeOf<CarInfo>();
    engine::TypeOf<PartInfo>();
    engine::TypeOf<MeshDeformer::MeshDeformer>();
    engine::TypeOf<MeshDeformPoints>();
    engine::TypeOf<DemoBall>();
    engine::TypeOf<DemoYardControls>();
}

}  // namespace garage
