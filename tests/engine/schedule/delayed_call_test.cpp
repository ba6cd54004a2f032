/*
 * Checks calls that a component asks for by name and that run after a delay on the game clock.
 * Payer writes what ran into a log shared through the fixture, and StepFrames moves the clock, so
 * the log's contents and order show which calls ran and when. The later cases cancel, destroy or
 * hide the target between the asking and the due time, including from another call that is due in
 * the same frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

struct Payer : Component {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    // The time goes into the entry so that a case can check when the call ran as well as that it
    // ran.
    void RecieveMoney() { log->push_back(tag + ":pay@" + std::to_string(time().time)); }
    void Delete() { log->push_back(tag + ":delete"); }
    // Registered like the others, but its parameter makes it unfit for a delayed call, which has
    // no argument to pass.
    void Take(int) {}
    static void Reflect(auto& r) {
        // Invoke finds an operation by this string, so the spelling here has to match the one the
        // cases pass.
        r.Method("RecieveMoney", &Payer::RecieveMoney);
        r.Method("Delete", &Payer::Delete);
        r.Method("Take", &Payer::Take);
    }
};

class DelayedCallTest : public testing::SceneFixture {
protected:
    std::vector<std::string> log;
    Payer& Make(const std::string& tag) {
        Payer& p = scene.CreateObject(tag).AddComponent<Payer>();
        p.log = &log;
        p.tag = tag;
        return p;
    }
};

TEST_F(DelayedCallTest, RunsInDueOrderAfterItsDelayAndReachesOnlyItsComponent) {
    Payer& a = Make("a");
    Payer& b = Make("b");
    // Asked first but due last, so running in order of asking would put it at the front of the
    // log.
    a.Invoke("RecieveMoney", 0.1f);
    b.Invoke("Delete", 0.05f);
    a.Invoke("Delete", 0.05f);  // same due time as b's: asked later, runs later

    StepFrames(4, 0.02f);  // game clock 0.08
    EXPECT_EQ(log, (std::vector<std::string>{"b:delete", "a:delete"}));
    StepFrames(1, 0.02f);  // 0.10
    ASSERT_EQ(log.size(), 3u);
    // rfind with position 0 is a prefix test; to_string writes six decimals, and the digits after
    // 0.1 are left open.
    EXPECT_EQ(log[2].rfind("a:pay@0.1", 0), 0u) << log[2];
}

TEST_F(DelayedCallTest, UnknownOrArgumentTakingOperationsAreRefusedLoudly) {
    Payer& a = Make("a");
    EXPECT_THROW(a.Invoke("ReceiveMoney", 1.0f), std::invalid_argument);  // misspelt
    EXPECT_THROW(a.Invoke("Take", 1.0f), std::invalid_argument);
    // A refused call leaves nothing pending behind the exception.
    EXPECT_FALSE(a.IsInvoking("ReceiveMoney"));
}

TEST_F(DelayedCallTest, DroppedWithItsComponentButNotWhenDisabled) {
    Payer& gone = Make("gone");
    Payer& hidden = Make("hidden");
    gone.Invoke("Delete", 0.0f);
    hidden.Invoke("Delete", 0.0f);
    hidden.gameObject().SetActive(false);  // a hidden deal still deletes itself
    scene.Destroy(&gone.gameObject());
    StepFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"hidden:delete"}));
}

TEST_F(DelayedCallTest, ZeroDelayAskedDuringAFrameRunsInALaterFrame) {
    struct Asker : Component {
        bool asked = false;
        void Update() override {
            // The flag limits this to one request, so the second frame can add just one entry to
            // the log.
            if (!asked) GetPayer().Invoke("Delete", 0.0f);
            asked = true;
        }
        Payer& GetPayer() { return *gameObject().GetComponent<Payer>(); }
    };
    Payer& p = Make("p");
    p.gameObject().AddComponent<Asker>();
    StepFrames(1);
    EXPECT_TRUE(log.empty());
    StepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"p:delete"}));
}

TEST_F(DelayedCallTest, CancelInvoke) {
    Payer& a = Make("a");
    a.Invoke("Delete", 0.0f);
    a.Invoke("RecieveMoney", 0.0f);
    EXPECT_TRUE(a.IsInvoking("Delete"));
    // Cancelling by name leaves the component's other pending call in place, so the payment still
    // runs.
    a.CancelInvoke("Delete");
    StepFrames(1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("a:pay", 0), 0u);
}

// Acts on a victim's call from a call of its own due in the same frame.
struct Canceller : Component {
    Ref<Payer> victim;
    void CancelThatCall() { victim->CancelInvoke("Delete"); }
    void CancelEveryCall() { victim->CancelInvoke(); }
    // Destroys the component alone, while the next operation takes its whole object; the victim's
    // call has to be dropped either way.
    void DestroyIt() { scene().Destroy(victim.get()); }
    void DestroyItsObject() { scene().Destroy(&victim->gameObject()); }
    void HideIt() { victim->gameObject().SetActive(false); }
    static void Reflect(auto& r) {
        r.Method("CancelThatCall", &Canceller::CancelThatCall);
        r.Method("CancelEveryCall", &Canceller::CancelEveryCall);
        r.Method("DestroyIt", &Canceller::DestroyIt);
        r.Method("DestroyItsObject", &Canceller::DestroyItsObject);
        r.Method("HideIt", &Canceller::HideIt);
    }
};

TEST_F(DelayedCallTest, ACallCancelledByAnEarlierCallOfTheSameFrameDoesNotRun) {
    struct Case {
        const char* operation;
        float victimDelay;  // the canceller's call is due at 0
        bool victimRuns;
    };
    const Case cases[] = {
        {"CancelThatCall", 0.0f, false},    {"CancelThatCall", 0.03f, false},
        {"CancelEveryCall", 0.0f, false},   {"DestroyIt", 0.0f, false},
        {"DestroyItsObject", 0.03f, false}, {"HideIt", 0.0f, true},  // a hidden deal still runs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " at " + std::to_string(c.victimDelay));
        log.clear();
        Payer& victim = Make("victim");
        // DestroyItsObject has already destroyed this object by the time the case cleans up, so
        // the clean-up goes through a Ref and not through victim.
        const Ref<GameObject> victimObject = &victim.gameObject();
        Canceller& canceller = scene.CreateObject("canceller").AddComponent<Canceller>();
        canceller.victim = &victim;
        // Has to be asked before the victim's call: with equal due times the order of asking
        // decides, and the victim would otherwise run before it could be cancelled.
        canceller.Invoke(c.operation, 0.0f);
        victim.Invoke("Delete", c.victimDelay);  // asked later: runs later in the batch
        StepFrames(1, 0.04f);                    // both are due in this frame
        EXPECT_EQ(log.size(), c.victimRuns ? 1u : 0u);
        StepFrames(2, 0.04f);
        EXPECT_EQ(log.size(), c.victimRuns ? 1u : 0u) << "nor in a later frame";
        scene.Destroy(&canceller.gameObject());
        scene.Destroy(victimObject.get());
        // Carries out the destruction now, so that nothing from this case is still in the scene
        // for the next one.
        scene.FlushDestroyed();
    }
}

}  // namespace
}  // namespace engine
