// Scene files may give an enumeration by its number, so the numbers are part of the file format:
// renumbering one would turn every saved scene's value into another.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "game/data/fix_status.h"
#include "game/data/paint_color.h"
#include "game/data/part_type.h"
#include "game/game_types.h"
#include "game/garage/paint_stage.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

// Writes a small scene as JSON with four enumerations given as bare numbers, loads it through the
// scene loader and compares what lands in a component with the expected enumerators. The component
// serves these tests alone: its reflected field names are the JSON keys, and its type is
// registered in the set-up, before the first load. Loaded objects pile up in one scene during a
// test, so each holder is looked up by its own name.
class EnumHolder : public engine::Component {
public:
    // Each default is the enumerator expected for 0, so it is the numbers from 1 up that show a
    // field was really read from the file.
    CountRGBA count = CountRGBA::CountA;
    ColorType color = ColorType::Base;
    WheelType wheel = WheelType::FrontRight;
    FixStatus status = FixStatus::Disabled;
    static void Reflect(auto& r) {
        r.Field("count", &EnumHolder::count);
        r.Field("color", &EnumHolder::color);
        r.Field("wheel", &EnumHolder::wheel);
        r.Field("status", &EnumHolder::status);
    }
};

class EnumNumbersTest : public engine::testing::SceneFixture {
protected:
    void SetUp() override {
        RegisterGameTypes();
        // Called for its effect, not its result: the loader has to know this local type before a
        // scene names it.
        engine::TypeOf<EnumHolder>();
    }
    // The holder of a scene whose one object sets the four fields to these numbers (each load
    // adds its holder, under a name of its own).
    const EnumHolder& Load(int count, int color, int wheel, int status) {
        // Counts from "Holder 1"; with a repeated name the lookup below could return the holder of
        // an earlier load.
        const std::string name = "Holder " + std::to_string(++loads);
        // The values go in without quotes, so they are read as numbers and not as enumerator
        // names. Each load overwrites the same file.
        files.Write("scenes/enums.json", R"({"objects": [{"name": ")" + name +
                                             R"(", "components": {"EnumHolder": {"count": )" +
                                             std::to_string(count) + R"(, "color": )" +
                                             std::to_string(color) + R"(, "wheel": )" +
                                             std::to_string(wheel) + R"(, "status": )" +
                                             std::to_string(status) + "}}}]}");
        engine::SceneLoader(scene, root).LoadScene("scenes/enums.json");
        return *engine::FindObjectByPath(scene, name)->GetComponent<EnumHolder>();
    }

    engine::testing::DataFolder files{"enum_numbers"};
    // Refers into `files`, so it must stay declared after it: members are initialised in
    // declaration order.
    const std::filesystem::path& root = files.root();
    int loads = 0;
};

TEST_F(EnumNumbersTest, EachNumberReadsAsTheValueItAlwaysNamed) {
    struct Case {
        int number;
        CountRGBA count;
        ColorType color;
        WheelType wheel;
        FixStatus status;
    };
    const Case cases[] = {
        {0, CountRGBA::CountA, ColorType::Base, WheelType::FrontRight, FixStatus::Disabled},
        {1, CountRGBA::CountR, ColorType::White, WheelType::FrontLeft, FixStatus::Next},
        {2, CountRGBA::CountG, ColorType::Black, WheelType::BackRight, FixStatus::Current},
        {3, CountRGBA::CountB, ColorType::Blue, WheelType::BackLeft, FixStatus::Finished},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const EnumHolder& holder = Load(c.number, c.number, c.number, c.number);
        EXPECT_EQ(holder.count, c.count);
        EXPECT_EQ(holder.color, c.color);
        EXPECT_EQ(holder.wheel, c.wheel);
        EXPECT_EQ(holder.status, c.status);
    }
    // Colours run on past 3, where the other three enumerations are no longer checked. The list
    // starts at number 4, hence the offset: 4 reads index 0, Red, and 8 reads index 4, Orange.
    const ColorType colors[] = {ColorType::Red, ColorType::Green, ColorType::Yellow,
                                ColorType::Silver, ColorType::Orange};
    for (int number = 4; number <= 8; ++number) {
        SCOPED_TRACE(number);
        EXPECT_EQ(Load(0, number, 0, 0).color, colors[number - 4]);
    }
}

}  // namespace
}  // namespace garage
