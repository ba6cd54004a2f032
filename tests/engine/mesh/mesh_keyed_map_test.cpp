// Values kept per mesh and version: found only for that very mesh at that version, a newer
// version's value replaces an older one's but never the other way round (a thread finishing
// late with an old value), and a dead mesh's value goes.

#include "engine/mesh/mesh_keyed_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>

namespace engine::testing {
namespace {

TEST(MeshKeyedMapTest, FindsOnlyTheKeptVersionAndKeepsTheNewest) {
    MeshKeyedMap<bool, int> map;
    const auto mesh = std::make_shared<const Mesh>();
    const auto other = std::make_shared<const Mesh>();
    const std::uint64_t id = mesh->GetInstanceID();

    EXPECT_TRUE(map.Keep(mesh, id, 5, true, 50));
    ASSERT_NE(map.Find(mesh, 5, true), nullptr);
    EXPECT_EQ(*map.Find(mesh, 5, true), 50);
    EXPECT_EQ(map.Find(mesh, 4, true), nullptr) << "another version";
    EXPECT_EQ(map.Find(mesh, 5, false), nullptr) << "another extra";
    EXPECT_EQ(map.Find(other, 5, true), nullptr) << "another mesh";
    EXPECT_EQ(map.Find(nullptr, 5, true), nullptr);

    EXPECT_FALSE(map.Keep(mesh, id, 5, true, 51)) << "the same version stays";
    EXPECT_FALSE(map.Keep(mesh, id, 4, true, 40)) << "an older version never replaces";
    EXPECT_EQ(*map.Find(mesh, 5, true), 50);
    EXPECT_TRUE(map.Keep(mesh, id, 6, true, 60));
    EXPECT_EQ(map.Find(mesh, 5, true), nullptr);
    EXPECT_EQ(*map.Find(mesh, 6, true), 60);
    EXPECT_EQ(map.size(), 1u);
}

TEST(MeshKeyedMapTest, ADeadMeshsValueGoes) {
    MeshKeyedMap<bool, std::shared_ptr<int>> map;
    auto mesh = std::make_shared<const Mesh>();
    const auto other = std::make_shared<const Mesh>();
    auto value = std::make_shared<int>(1);
    const std::weak_ptr<int> watched = value;
    map.Keep(mesh, mesh->GetInstanceID(), 1, false, std::move(value));
    map.Keep(other, other->GetInstanceID(), 1, false, std::make_shared<int>(2));
    EXPECT_EQ(map.size(), 2u);
    mesh.reset();
    EXPECT_EQ(map.size(), 1u);
    EXPECT_TRUE(watched.expired());
    EXPECT_NE(map.Find(other, 1, false), nullptr);
}

}  // namespace
}  // namespace engine::testing
