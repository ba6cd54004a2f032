// The state hash two replays are compared by: equal states give equal hashes, however they were
// printed, and any change of state of a quantum or more gives another.

#include "engine/scene/state_hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_dump.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

// Checks the hash over a scene's JSON dump in two ways: on a live scene that is changed and put
// back, and on Json values built by hand, some of them against fixed digests. The scene cases go
// through HashOf, so they cover the dump as well as the hash, while the others call StateHash
// directly and need no scene. Priced supplies an int, a float and a reference as state, and the
// fixture puts it on one car and points it at the other.
class Priced : public Component {
public:
    int price = 7;
    float wear = 0.25f;
    Ref<GameObject> other;
    static void Reflect(auto& r) {
        r.Field("price", &Priced::price);
        r.Field("wear", &Priced::wear);
        r.Field("other", &Priced::other);
    }
};

std::uint64_t HashOf(const Scene& scene) { return StateHash(DumpScene(scene)); }

// A small yard: a lot with a priced car in it, and a second car it points at.
class StateHashTest : public testing::SceneFixture {
public:  // the cases below change it through a reference
    // Members are initialised in the order declared, so the lot must come before the cars that
    // take its address, and the car before its component.
    GameObject& lot = scene.CreateObject("Lot");
    GameObject& car = scene.CreateObject("Car", &lot);
    // Shares the name "Car" with the first one, so a reference moved between the two must change
    // the hash though the target's name stays the same.
    GameObject& spare = scene.CreateObject("Car", &lot);
    Priced& priced = car.AddComponent<Priced>();

protected:
    void SetUp() override {
        car.transform().SetPosition({1.5f, 0.0f, -2.25f});
        priced.other = &spare;
        StepFrames(3);
    }
};

TEST_F(StateHashTest, TheSameStateHashesTheSameHoweverItWasPrinted) {
    const std::uint64_t first = HashOf(scene);
    EXPECT_EQ(HashOf(scene), first) << "a second dump of the same scene";

    // Printed and read back, as from a dump file: key order and number kinds are the printing's.
    Json dump = DumpScene(scene);
    // Parsing gives non-negative integers the unsigned kind where the dump may hold signed ones,
    // so the hash must not depend on the kind.
    EXPECT_EQ(StateHash(Json::parse(dump.dump(1))), first);

    // The hash a dump carries is not state.
    dump["stateHash"] = StateHashText(first);
    EXPECT_EQ(StateHash(dump), first);
}

TEST_F(StateHashTest, AnyChangeOfStateChangesTheHash) {
    const std::uint64_t base = HashOf(scene);
    struct Case {
        const char* name;
        // Lambdas without captures convert to plain function pointers, so the fixture comes in as
        // a parameter.
        void (*change)(StateHashTest&);
        void (*undo)(StateHashTest&);
    };
    const Case cases[] = {
        {"car moved by a millimetre",
         [](StateHashTest& t) {
             t.car.transform().SetPosition({1.501f, 0.0f, -2.25f});
         },
         [](StateHashTest& t) {
             t.car.transform().SetPosition({1.5f, 0.0f, -2.25f});
         }},
        {"an int field", [](StateHashTest& t) { t.priced.price = 8; },
         [](StateHashTest& t) { t.priced.price = 7; }},
        {"a float field by a quantum", [](StateHashTest& t) { t.priced.wear = 0.2501f; },
         [](StateHashTest& t) { t.priced.wear = 0.25f; }},
        {"a reference to the other car", [](StateHashTest& t) { t.priced.other = &t.car; },
         [](StateHashTest& t) { t.priced.other = &t.spare; }},
        {"a component switched off", [](StateHashTest& t) { t.priced.SetEnabled(false); },
         [](StateHashTest& t) { t.priced.SetEnabled(true); }},
        {"an object switched off", [](StateHashTest& t) { t.spare.SetActive(false); },
         [](StateHashTest& t) { t.spare.SetActive(true); }},
        {"an object renamed", [](StateHashTest& t) { t.spare.SetName("Van"); },
         [](StateHashTest& t) { t.spare.SetName("Car"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No frame is stepped between change and undo: the frame number and clock are state too,
        // and undo could not bring them back.
        c.change(*this);
        EXPECT_NE(HashOf(scene), base);
        c.undo(*this);
        EXPECT_EQ(HashOf(scene), base) << "undone, the state is the old one again";
    }
    StepFrames(1);
    EXPECT_NE(HashOf(scene), base) << "a frame later: the frame number and clock are state";
}

TEST(StateHash, NumbersAreRoundedToTheQuantumAndValuesKeepTheirShape) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Json a;
        Json b;
        bool same;
    };
    // At a quantum of 1e-4, 1.25 is 12500 quanta; adding 3e-7 gives 12500.003, which rounds back,
    // while 1.2501 gives 12501. The cut strings both join to "abc", so their boundaries must
    // count. A braced pair led by a string makes an object, so Json{{"x", "y"}} is {"x":"y"}.
    const Case cases[] = {
        {"float noise far below the quantum", 1.25, 1.25 + 3e-7, true},
        {"a float's widening to double", 0.1f, 0.1, true},
        {"minus zero", -0.0, 0.0, true},
        {"one quantum", 1.25, 1.2501, false},
        {"signs", 1.5, -1.5, false},
        {"nan and infinity", nan, inf, false},
        {"infinities", inf, -inf, false},
        {"an int and its string", 1, "1", false},
        {"an int and a bool", 1, true, false},
        {"null and an empty array", nullptr, Json::array(), false},
        {"strings cut elsewhere", Json::array({"ab", "c"}), Json::array({"a", "bc"}), false},
        {"nesting", Json::array({Json::array({1}), 2}), Json::array({1, Json::array({2})}), false},
        {"key order", Json::parse(R"({"x":1,"y":2})"), Json::parse(R"({"y":2,"x":1})"), true},
        {"a key and its value swapped", Json{{"x", "y"}}, Json{{"y", "x"}}, false},
        {"an extra key", Json{{"x", 1}}, Json{{"x", 1}, {"y", nullptr}}, false},
        {"a skipped key at any depth", Json::array({Json{{"x", 1}}}),
         Json::array({Json{{"x", 1}, {"stateHash", "0"}}}), true},
        {"int kinds", Json(std::int64_t{5}), Json(std::uint64_t{5}), true},
        {"an unsigned past the ints and the int of its bits", Json(~std::uint64_t{0}),
         Json(std::int64_t{-1}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the hashes and not the values, since nan is unequal even to itself.
        EXPECT_EQ(StateHash(c.a) == StateHash(c.b), c.same);
    }
}

TEST(StateHash, OptionsChooseTheQuantumAndTheKeysLeftOut) {
    StateHashOptions coarse;
    coarse.quantum = 0.01;
    // In quanta of 0.01, 1.2501 is 125.01 and rounds to 125, the same as 1.25; 1.26 gives 126.
    EXPECT_EQ(StateHash(1.2501, coarse), StateHash(1.25, coarse));
    EXPECT_NE(StateHash(1.26, coarse), StateHash(1.25, coarse));

    StateHashOptions noFps;
    noFps.skipKeys = {"fps"};
    const Json a{{"fps", 58.9}, {"money", 100}};
    const Json b{{"fps", 61.2}, {"money", 100}};
    EXPECT_EQ(StateHash(a, noFps), StateHash(b, noFps));
    // The two differ only in fps, so this shows that the key counts unless it is skipped.
    EXPECT_NE(StateHash(a), StateHash(b));

    // Nan needs its own case because every ordering comparison with it is false, so a plain
    // "quantum <= 0" test would let it through.
    for (const double bad : {0.0, -1e-4, std::nan(""), std::numeric_limits<double>::infinity()}) {
        StateHashOptions broken;
        broken.quantum = bad;
        EXPECT_THROW(StateHash(a, broken), std::invalid_argument) << bad;
    }
}

// Runs are compared with hashes written by other builds and other days: the algorithm is fixed.
TEST(StateHash, IsFnv1aOfTheTaggedWalkAndPrintsAsSixteenHexDigits) {
    EXPECT_EQ(StateHashText(StateHash(Json::parse(R"({"b":[1,0.5,"x"],"a":null})"))),
              "522fc63f9fbf0aad");
    // At 1e-4 this is -12345.6 quanta, so the digest also pins how a negative between two quanta
    // is rounded.
    EXPECT_EQ(StateHashText(StateHash(-1.23456)), "aefb3dc395bcef8d");
    // Small values are padded with leading zeros, so the text has a fixed width.
    EXPECT_EQ(StateHashText(0x1f), "000000000000001f");
    EXPECT_EQ(StateHashText(~std::uint64_t{0}), "ffffffffffffffff");
}

}  // namespace
}  // namespace engine
