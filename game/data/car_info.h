#pragma once
// On the root of a car model: its bodies (intact and dented), dent points, paint counter and
// colours, the body materials of a finished car, its part variants and its wheel objects.

#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/paint/channel_counter.h"
#include "engine/reflect/type_of.h"
#include "engine/render/material_codec.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/data/bined_objects.h"
#include "game/data/mesh_deform_points.h"
#include "game/data/paint_color.h"
#include "game/data/part_info.h"
#include "game/data/wheel_info.h"

namespace garage {

class CarInfo : public engine::Component {
public:
    // Body colors
    engine::Ref<engine::GameObject> body;  ///< intact body; its renderer is off while dented
    engine::Ref<engine::GameObject> bodyDeformed;  ///< dented body, active while repair is due
    engine::Ref<MeshDeformPoints> MeshDeformer;
    std::vector<WheelInfo> wheels;
    engine::Ref<engine::ChannelCounter> paintChannelCounter;
    /// Share, 0..1, of the counter's total that the counted channel must reach to end painting.
    float totalPaintCount = 0.8f;
    std::vector<PaintColor> paintColors;  ///< a bay of level N offers the first N (at most 3)
    std::shared_ptr<engine::Material> materialRed;  ///< also for colours without their own
    std::shared_ptr<engine::Material> materialYellow;
    std::shared_ptr<engine::Material> materialBlue;
    // Body change
    std::vector<engine::Ref<PartInfo>> frontBumpers;  ///< at least one
    std::vector<engine::Ref<PartInfo>> backBumpers;   ///< at least one
    std::vector<BinedObjects> skirts;
    // Add Ons
    std::vector<engine::Ref<PartInfo>> roofScopes;
    std::vector<engine::Ref<PartInfo>> spoilers;  ///< at least three
    std::vector<engine::Ref<PartInfo>> exhausts;
    std::vector<engine::Ref<PartInfo>> hoods;
    std::vector<BinedObjects> sideAir;
    std::vector<engine::Ref<PartInfo>> extras;

    /// Sets every wheel object inactive, in list order, so the car stands without wheels until
    /// they are fitted.
    void DisableWheels();
    /// Dented: bodyDeformed shows and the intact body's renderers are off; otherwise the
    /// reverse. The two bodies are swapped in one step, whatever either looked like.
    void ShowDentedBody(bool dented);
    const std::vector<engine::Ref<engine::GameObject>>& wheelObjects() const { return objWheels; }

    static void Reflect(auto& r) {
        r.Field("body", &CarInfo::body);
        r.Field("bodyDeformed", &CarInfo::bodyDeformed);
        r.Field("MeshDeformer", &CarInfo::MeshDeformer);
        r.Field("wheels", &CarInfo::wheels);
        r.Field("paintChannelCounter", &CarInfo::paintChannelCounter);
        r.Field("totalPaintCount", &CarInfo::totalPaintCount).Range(0, 1);
        r.Field("paintColors", &CarInfo::paintColors);
        r.Field("materialRed", &CarInfo::materialRed);
        r.Field("materialYellow", &CarInfo::materialYellow);
        r.Field("materialBlue", &CarInfo::materialBlue);
        r.Field("frontBumpers", &CarInfo::frontBumpers);
        r.Field("backBumpers", &CarInfo::backBumpers);
        r.Field("skirts", &CarInfo::skirts);
        r.Field("roofScopes", &CarInfo::roofScopes);
        r.Field("spoilers", &CarInfo::spoilers);
        r.Field("exhausts", &CarInfo::exhausts);
        r.Field("hoods", &CarInfo::hoods);
        r.Field("sideAir", &CarInfo::sideAir);
        r.Field("extras", &CarInfo::extras);
        r.Field("objWheels", &CarInfo::objWheels);
        r.Method("DisableWheels", &CarInfo::DisableWheels);
    }

private:
    std::vector<engine::Ref<engine::GameObject>> objWheels;
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::CarInfo);
