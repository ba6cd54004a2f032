// Object paths as scripts and dumps name them, and what a dump holds.

#include "engine/scene/scene_dump.h"

#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

// Holds a plain value and a reference, the two forms of field whose output is compared below.
class Tagged : public Component {
public:
    int price = 7;
    Ref<GameObject> other;
    static void Reflect(auto& r) {
        r.Field("price", &Tagged::price);
        r.Field("other", &Tagged::other);
    }
};

using SceneDumpTest = testing::SceneFixture;

// Siblings of one name are ranked from 0 in order of creation, and rank 0 is left out: the three
// are Tyre, Tyre[1] and Tyre[2].
TEST_F(SceneDumpTest, RepeatedNamesTakeTheirRankAndTemplatesAreNotLive) {
    GameObject& yard = scene.CreateObject("Yard");
    GameObject& first = scene.CreateObject("Tyre", &yard);
    GameObject& second = scene.CreateObject("Tyre", &yard);
    GameObject& third = scene.CreateObject("Tyre", &yard);
    // Repeats the live names on purpose. If templates were counted, paths through "Yard" could
    // lead to the wrong tree.
    GameObject& prefab = scene.CreateTemplate("Yard");
    scene.CreateObject("Tyre", &prefab);

    EXPECT_EQ(ObjectPath(first), "Yard/Tyre");
    EXPECT_EQ(ObjectPath(third), "Yard/Tyre[2]");
    EXPECT_EQ(FindObjectByPath(scene, "Yard/Tyre"), &first);
    EXPECT_EQ(FindObjectByPath(scene, "Yard/Tyre[1]"), &second);
    EXPECT_EQ(FindObjectByPath(scene, ObjectPath(third)), &third);
    // In turn: a rank past the last one (2), an unknown name, a child named without its parent, an
    // empty path and a rank that is no number.
    for (const char* missing : {"Yard/Tyre[3]", "Yard/Wheel", "Tyre", "", "Yard/Tyre[x]"})
        EXPECT_EQ(FindObjectByPath(scene, missing), nullptr) << missing;
}

TEST_F(SceneDumpTest, HoldsEachLiveObjectWithItsFlagsPlaceAndFields) {
    GameObject& lot = scene.CreateObject("Lot");
    lot.transform().SetLocalPosition({1, 2, 3});
    GameObject& sign = scene.CreateObject("Sign", &lot);
    // An inactive object must still be listed, with its flag telling so.
    sign.SetActive(false);
    Tagged& tagged = lot.AddComponent<Tagged>();
    tagged.other = &sign;
    scene.CreateTemplate("Prefab");

    const Json dump = DumpScene(scene);
    // Three objects exist, but the template does not count. The size is asserted first because the
    // lines below index both entries.
    ASSERT_EQ(dump["objects"].size(), 2u);  // parents before children, templates left out
    const Json& o = dump["objects"][0];
    EXPECT_EQ(o["path"], "Lot");
    EXPECT_EQ(o["position"], Json::array({1.0, 2.0, 3.0}));
    EXPECT_EQ(o["components"][0]["type"], "Tagged");
    EXPECT_EQ(o["components"][0]["fields"]["price"], 7);
    // A reference is written as the path of its target, in the form ObjectPath gives.
    EXPECT_EQ(o["components"][0]["fields"]["other"], "Lot/Sign");
    EXPECT_EQ(dump["objects"][1]["path"], "Lot/Sign");
    EXPECT_EQ(dump["objects"][1]["activeSelf"], false);
}

}  // namespace
}  // namespace engine
