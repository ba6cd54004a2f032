// Scene data names component classes without their namespace, so two classes that share a
// name cannot be told apart: looking the name up must fail, not hand out one of them.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"

namespace shop {
struct ClashTill : engine::Component {};
template <class T>
struct ClashBox : engine::Component {};
}  // namespace shop
namespace yard {
struct ClashTill : engine::Component {};
struct ClashCrate : engine::Component {};
}  // namespace yard
namespace yard::office {
struct ClashTill : engine::Component {};
}  // namespace yard::office
namespace bay {
// Named by hand after a class of another namespace.
struct Crate : engine::Component {
    static constexpr const char* kTypeName = "ClashCrate";
};
struct Unique : engine::Component {};
}  // namespace bay

namespace engine {
namespace {

std::string FindError(std::string_view name) {
    try {
        TypeRegistry::Instance().Find(name);
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "";
}

TEST(TypeRegistryNames, ASharedNameIsAnErrorOnceTheSecondClassIsRegistered) {
    const TypeRegistry& registry = TypeRegistry::Instance();
    const TypeInfo& first = TypeOf<shop::ClashTill>();
    EXPECT_EQ(first.name(), "ClashTill");
    EXPECT_EQ(registry.Find("ClashTill"), &first) << "alone, the name is the class's";

    TypeOf<yard::ClashTill>();
    const std::string error = FindError("ClashTill");
    EXPECT_NE(error.find("ClashTill"), std::string::npos) << error;
    // A third class of the name changes nothing; nor does asking again.
    TypeOf<yard::office::ClashTill>();
    EXPECT_NE(FindError("ClashTill"), "");
    EXPECT_NE(FindError("ClashTill"), "");
}

TEST(TypeRegistryNames, AGivenNameClashesLikeADerivedOne) {
    TypeOf<yard::ClashCrate>();
    TypeOf<bay::Crate>();
    EXPECT_NE(FindError("ClashCrate"), "");
    EXPECT_EQ(TypeRegistry::Instance().Find("Crate"), nullptr) << "the C++ name is not used";
}

TEST(TypeRegistryNames, DistinctNamesStayFound) {
    // Template arguments are part of the name, so these two do not clash.
    const TypeInfo& ints = TypeOf<shop::ClashBox<int>>();
    const TypeInfo& tills = TypeOf<shop::ClashBox<yard::ClashTill>>();
    EXPECT_NE(ints.name(), tills.name());
    const TypeInfo& unique = TypeOf<bay::Unique>();
    for (const TypeInfo* type : {&ints, &tills, &unique}) {
        SCOPED_TRACE(type->name());
        EXPECT_EQ(TypeRegistry::Instance().Find(type->name()), type);
    }
    EXPECT_EQ(TypeRegistry::Instance().Find("NoSuchClashClass"), nullptr);
}

}  // namespace
}  // namespace engine
