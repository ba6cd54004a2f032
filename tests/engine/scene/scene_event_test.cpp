/*
 * Exercises operations called by name and the events that call them. Components publish methods
 * under string names in Reflect; ReadCallArguments and BindCall find a method by such a name and
 * pair it with argument values, and a SceneEvent runs its bound calls before its code listeners.
 * The Relay tests drive events into themselves to pin down that a raise met during the same
 * event's raise is dropped with one warning. Singleton lookup is tested at the end, where
 * instances go away with their objects.
 */
#include "engine/scene/scene_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/scene/singleton.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

struct Panel : Component {
    // Has to be set by a test before Show or Hide runs, since both write through it.
    std::vector<std::string>* log = nullptr;
    void Show(int page, const std::string& title) {
        log->push_back("Show " + std::to_string(page) + " " + title);
    }
    void Hide() { log->push_back("Hide"); }
    static void Reflect(auto& r) {
        r.Method("Show", &Panel::Show);
        r.Method("Hide", &Panel::Hide);
    }
};

enum class Shade { Red = 1, Blue = 4 };
constexpr EnumEntry<Shade> kShadeNames[] = {{"Red", Shade::Red}, {"Blue", Shade::Blue}};
// The unnamed parameter only selects this overload by its type; the table gives the names and
// numbers that data may use.
constexpr std::span<const EnumEntry<Shade>> EnumEntries(Shade) { return kShadeNames; }

// Takes a list, which no plain value kind carries: its argument travels boxed.
struct Palette : Component {
    std::vector<Shade> offered;
    // Taken by value, so moving from shades leaves the caller's boxed list whole; the test reads
    // values[0] again after the call.
    void Offer(std::vector<Shade> shades) { offered = std::move(shades); }
    static void Reflect(auto& r) { r.Method("Offer", &Palette::Offer); }
};

// The least a DataReader needs for arguments without references or data assets: lookups answer
// null, and asking for the asset library throws, which would fail the test.
struct NoRefs : DataReader {
    Object* ResolveRef(const Json&, const RefTarget&) override { return nullptr; }
    std::shared_ptr<const void> DataAsset(
        std::string_view, std::type_index, std::string_view,
        const std::function<std::shared_ptr<const void>(const Json&)>&) override {
        return nullptr;
    }
    AssetLibrary& assets() override { throw std::logic_error("no assets here"); }
};
struct NoNames : DataWriter {
    Json NameOf(const Object*) override { return nullptr; }
    Json NameOfAsset(const void*, std::string_view) override { return nullptr; }
};

class SceneEventTest : public testing::SceneFixture {};

TEST_F(SceneEventTest, ListArgumentsAreReadCalledAndWrittenBack) {
    Palette& palette = scene.CreateObject("palette").AddComponent<Palette>();
    NoRefs reader;
    const MethodInfo* method = nullptr;
    // The outer list holds the call's arguments and the inner one is the single list argument,
    // which is why the arity is 1. An enum element may be a name or a number, so 1 reads as Red
    // and is later written back as "Red".
    const Json arguments = Json::parse(R"([["Blue", 1]])");
    std::vector<Value> values = ReadCallArguments(palette, "Offer", &arguments, reader, method);
    ASSERT_EQ(method->arity, 1u);
    method->invoke(palette, values);
    EXPECT_EQ(palette.offered, (std::vector<Shade>{Shade::Blue, Shade::Red}));
    NoNames writer;
    EXPECT_EQ(ValueToJson(values[0], writer), Json::parse(R"(["Blue", "Red"])"));

    // A plain value where the list belongs is refused, and so is a bad list in data.
    EXPECT_THROW(method->invoke(palette, std::vector<Value>{Value(3)}), std::invalid_argument);
    // Green is missing from kShadeNames; the fault shows as a DataError while reading, not as an
    // invalid_argument from invoking.
    const Json bad = Json::parse(R"([["Green"]])");
    EXPECT_THROW(ReadCallArguments(palette, "Offer", &bad, reader, method), DataError);
}

TEST_F(SceneEventTest, BoundCallsThenListenersInOrder) {
    std::vector<std::string> log;
    Panel& panel = scene.CreateObject("panel").AddComponent<Panel>();
    panel.log = &log;

    SceneEvent<int> event;
    event.AddBoundCall(BindCall(panel, "Show", {2, std::string("job")}));
    event.AddBoundCall(BindCall(panel, "Hide", {}));
    // The id is kept because RemoveListener needs it to pick out this one listener later.
    const ListenerId first =
        event.AddListener([&](int v) { log.push_back("first " + std::to_string(v)); });
    event.AddListener([&](int v) { log.push_back("second " + std::to_string(v)); });

    event.Invoke(9);
    EXPECT_EQ(log, (std::vector<std::string>{"Show 2 job", "Hide", "first 9", "second 9"}));

    log.clear();
    event.RemoveListener(first);
    scene.Destroy(&panel.gameObject());
    scene.FlushDestroyed();
    event.Invoke(1);  // bound calls to a destroyed panel are skipped
    EXPECT_EQ(log, (std::vector<std::string>{"second 1"}));
}

TEST_F(SceneEventTest, BindingAnUnknownOperationOrWrongArgumentsFails) {
    Panel& panel = scene.CreateObject("panel").AddComponent<Panel>();
    EXPECT_THROW(BindCall(panel, "Shwo", {}), std::invalid_argument);
    EXPECT_THROW(BindCall(panel, "Show", {1}), std::invalid_argument);
    // Binding checks the name and the number of arguments but not their kinds. Two strings fit
    // Show's count, so the clash with its int page surfaces on invoking, before Show's body could
    // use the log, which is null here.
    BoundCall wrongKind = BindCall(panel, "Show", {std::string("x"), std::string("y")});
    EXPECT_THROW(wrongKind.method->invoke(panel, wrongKind.arguments), std::invalid_argument);
}

// Counts its raises and raises its event from inside, as ParticleSystem.Play raises OnPlay.
struct Relay : Component {
    SceneEvent<> OnRaise;
    int raised = 0;
    // Counts before invoking, so a refused repeat still adds one: with the event bound to its own
    // Raise, the outer call makes 1, the inner call makes 2, and the inner Invoke is refused.
    void Raise() {
        ++raised;
        OnRaise.Invoke();
    }
    static void Reflect(auto& r) {
        r.Field("OnRaise", &Relay::OnRaise);
        r.Method("Raise", &Relay::Raise);
    }
};

TEST_F(SceneEventTest, AnEventRaisedFromInsideItsOwnRaiseIsRefusedAndToldOnce) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> binds;  // relay i's event calls relay j's Raise
        int raises;                              // of relay 0, from outside
        std::vector<int> raised;                 // per relay, after all the raises
        std::string warning;                     // empty: none
    };
    const std::string refused = " raised again while it is being raised (";
    // In "entered through the second", r0 raises r1, r1 raises r2 and r2 raises r1 again: the
    // counts are 1, 2, 1, and the chain in the warning starts at r1, leaving out r0. In the last
    // row r1 is raised twice in turn, its first raise over before the second starts, so nothing is
    // refused.
    const Case cases[] = {
        {"its own call",
         {{0, 0}},
         1,
         {2},
         "Relay.OnRaise on 'r0'" + refused +
             "Relay.OnRaise on 'r0' -> Relay.OnRaise on 'r0'); the repeat is refused\n"},
        {"through another",
         {{0, 1}, {1, 0}},
         1,
         {2, 1},
         "Relay.OnRaise on 'r0'" + refused +
             "Relay.OnRaise on 'r0' -> Relay.OnRaise on 'r1' -> Relay.OnRaise on 'r0')"},
        {"entered through the second",
         {{0, 1}, {1, 2}, {2, 1}},
         1,
         {1, 2, 1},
         "Relay.OnRaise on 'r1'" + refused +
             "Relay.OnRaise on 'r1' -> Relay.OnRaise on 'r2' -> Relay.OnRaise on 'r1')"},
        {"told once however often", {{0, 0}}, 50, {100}, "the repeat is refused\n"},
        {"a chain that ends", {{0, 1}, {1, 2}}, 3, {3, 3, 3}, ""},
        {"one event raised twice in a row", {{0, 1}, {0, 1}, {1, 2}}, 1, {1, 2, 2}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene gives each row new events, so a warning already told in one row cannot
        // silence the next.
        Scene local;
        std::vector<Relay*> relays;
        for (std::size_t i = 0; i < c.raised.size(); ++i)
            // Appended: g++ 12 warns falsely (-Wrestrict) on a literal + string.
            relays.push_back(&local.CreateObject(std::string("r").append(std::to_string(i)))
                                  .AddComponent<Relay>());
        for (const auto& [from, to] : c.binds)
            relays[static_cast<std::size_t>(from)]->OnRaise.AddBoundCall(
                BindCall(*relays[static_cast<std::size_t>(to)], "Raise", {}));
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < c.raises; ++i) relays[0]->Raise();
        const std::string told = ::testing::internal::GetCapturedStderr();
        std::vector<int> raised;
        for (const Relay* relay : relays) raised.push_back(relay->raised);
        EXPECT_EQ(raised, c.raised);
        if (c.warning.empty()) {
            EXPECT_EQ(told, "");
        } else {
            EXPECT_EQ(told.rfind("warning: scene event ", 0), 0u) << told;
            EXPECT_NE(told.find(c.warning), std::string::npos) << told;
            // Searching from index 1 steps over the opening word, so a second warning anywhere
            // later is found.
            EXPECT_EQ(told.find("warning", 1), std::string::npos) << "told once: " << told;
        }
    }
}

TEST_F(SceneEventTest, AListenerThatRaisesItsEventAgainIsRefusedToo) {
    Relay& relay = scene.CreateObject("coded").AddComponent<Relay>();
    int heard = 0;
    // The inner Raise brings raised to 2, but its Invoke is refused before the listener is reached
    // again, so heard stays at 1.
    relay.OnRaise.AddListener([&] {
        ++heard;
        relay.Raise();
    });
    ::testing::internal::CaptureStderr();
    relay.Raise();
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(relay.raised, 2);
    EXPECT_EQ(heard, 1);
    EXPECT_NE(told.find("scene event with no bound calls raised again"), std::string::npos) << told;

    relay.Raise();  // the event is free again once its raise is over
    EXPECT_EQ(relay.raised, 4);
    EXPECT_EQ(heard, 2);
}

struct Manager : Singleton<Manager> {};
struct Keeper : PersistentSingleton<Keeper> {};

TEST_F(SceneEventTest, SingletonsAreReachedAndForgottenWithTheirObject) {
    Manager& m = scene.CreateObject("manager").AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), &m);

    Keeper& first = scene.CreateObject("keeper").AddComponent<Keeper>();
    GameObject& duplicate = scene.CreateObject("keeper2");
    // A Ref turns false once its object is destroyed, whereas the plain reference would dangle
    // after the frame step.
    Ref<GameObject> duplicateRef = &duplicate;
    duplicate.AddComponent<Keeper>();
    EXPECT_EQ(Keeper::Instance(), &first);
    StepFrames(1);
    EXPECT_FALSE(duplicateRef) << "a second persistent singleton removes itself";

    scene.Destroy(&m.gameObject());
    StepFrames(1);
    EXPECT_EQ(Manager::Instance(), nullptr);
}

}  // namespace
}  // namespace engine
