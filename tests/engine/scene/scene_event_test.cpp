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

class SceneEventTest : public testing::SceneFixture {};

TEST_F(SceneEventTest, BoundCallsThenListenersInOrder) {
    std::vector<std::string> log;
    Panel& panel = scene.CreateObject("panel").AddComponent<Panel>();
    panel.log = &log;

    SceneEvent<int> event;
    event.AddBoundCall(BindCall(panel, "Show", {2, std::string("job")}));
    event.AddBoundCall(BindCall(panel, "Hide", {}));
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
    BoundCall wrongKind = BindCall(panel, "Show", {std::string("x"), std::string("y")});
    EXPECT_THROW(wrongKind.method->invoke(panel, wrongKind.arguments), std::invalid_argument);
}

struct Manager : Singleton<Manager> {};
struct Keeper : PersistentSingleton<Keeper> {};

TEST_F(SceneEventTest, SingletonsAreReachedAndForgottenWithTheirObject) {
    Manager& m = scene.CreateObject("manager").AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), &m);

    Keeper& first = scene.CreateObject("keeper").AddComponent<Keeper>();
    GameObject& duplicate = scene.CreateObject("keeper2");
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
