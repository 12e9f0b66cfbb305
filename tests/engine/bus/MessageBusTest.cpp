/*
 * Drives the message bus through the static Messenger calls and checks who hears a broadcast, in
 * what order and with which arguments. Handlers append short texts to the list behind gEvents, and
 * a test compares that list after broadcasting. Refused calls are seen through the captured log,
 * because the bus reports misuse there and carries on. The later tests change registrations,
 * destroy owners or clear the bus while a message is being delivered, which is where the ordering
 * rules matter most.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/bus/Messenger.h"
#include "engine/core/Core.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::MessageBus;
using engine::ScopedService;
using engine::Vec2;
using engine::Vec3;

namespace bustest {

// The numeric values show up in the expected texts: Head is 1 and Suit is 2.
enum class SkinKind { Board, Head, Suit };

// Points at the running test's list. Record() does not check it, so it must be set before a
// handler can run; the fixture does so in SetUp, and the test without the fixture sets and resets
// it by hand.
std::vector<std::string>* gEvents = nullptr;
void Record(const std::string& e) {
    gEvents->push_back(e);
}

// A listener that is not an engine object: records what it hears under its tag.
struct Probe {
    std::string tag;
    std::function<void()> once;  // runs inside the next Hear, for changes during delivery
    explicit Probe(std::string t) : tag(std::move(t)) {}
    // Records first, then runs the pending action, so the tag comes before whatever the action
    // causes. The action is taken out of `once` before it is called, so a nested delivery to the
    // same probe cannot run it again.
    void Hear() {
        Record(tag);
        if (auto f = std::exchange(once, nullptr)) f();
    }
    void HearInt(int v) { Record(tag + ":" + std::to_string(v)); }
    void HearLanded(bool perfect, int flips) {
        Record(tag + ":" + (perfect ? "perfect" : "plain") + ":" + std::to_string(flips));
    }
    // Takes a const reference although the message is broadcast as a plain Vec3, to show that the
    // two count as the same argument type.
    void HearPosition(const Vec3& p) {
        Record(tag + ":" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + "," +
               std::to_string(int(p.z)));
    }
    void HearMove(Vec2 d) {
        Record(tag + ":" + std::to_string(int(d.x)) + "," + std::to_string(int(d.y)));
    }
    void HearSkin(SkinKind kind, int id) {
        Record(tag + ":" + std::to_string(int(kind)) + ":" + std::to_string(id));
    }
    // The float is written as tenths in whole numbers, so (5, 0.5f, false) becomes "5:5:f" after
    // the tag.
    void HearThree(int a, float b, bool c) {
        Record(tag + ":" + std::to_string(a) + ":" + std::to_string(int(b * 10)) + ":" +
               (c ? "t" : "f"));
    }
};

// Handlers declared in a base class and overridden, as screens do with a shared base.
struct BaseScreen {
    virtual ~BaseScreen() = default;
    // No test expects "base", so seeing it would mean the override had been bypassed.
    virtual void ClickMask() { Record("base"); }
};
struct PauseScreen : BaseScreen {
    void ClickMask() override { Record("pause"); }
};

// A listener that is a real component and, like a careless one, never removes itself.
struct Hearer : engine::Component {
    std::string tag = "hearer";
    // Registers during AddComponent on a live object, before the caller has set the tag. That
    // works because ReStart reads the tag only when the message arrives.
    void Awake() override { Messenger::AddListener("Messenger_Restart", this, &Hearer::ReStart); }
    void ReStart() { Record(tag); }
};

// A plain engine object freed from memory without unregistering.
struct Gadget : engine::Object {
    void Ping() { Record("gadget"); }
};

}  // namespace bustest

using namespace bustest;

namespace {

// Each test gets a new bus and an empty event list. The bus is declared before the service that
// installs it, so it is uninstalled before it is destroyed.
struct BusTest : ::testing::Test {
    std::vector<std::string> events;
    MessageBus bus;
    ScopedService<MessageBus> installed{&bus};
    LogCapture log;
    void SetUp() override { gEvents = &events; }
    void TearDown() override { gEvents = nullptr; }

    // Counts from the start of the test or the last log.Clear(), so the numbers expected within
    // one test add up.
    int ErrorCount() const {
        int n = 0;
        for (const auto& l : log.Lines()) n += l.level == LogLevel::Error;
        return n;
    }
    // Hands over the events and leaves the list empty, so an expectation covers only what happened
    // since the previous Take().
    std::vector<std::string> Take() { return std::exchange(events, {}); }
};

using Events = std::vector<std::string>;

TEST_F(BusTest, DeliversSynchronouslyInRegistrationOrder) {
    Probe a("a"), b("b"), c("c");
    // Registered as b, a, c so that the expected order matches neither the names nor the
    // declarations.
    Messenger::AddListener("Messenger_StartGame", &b, &Probe::Hear);
    Messenger::AddListener("Messenger_StartGame", &a, &Probe::Hear);
    Messenger::AddListener("Messenger_StartGame", &c, &Probe::Hear);
    Messenger::Broadcast("Messenger_StartGame");
    // Everything ran before Broadcast returned, in the order of registration.
    EXPECT_EQ(Take(), (Events{"b", "a", "c"}));
    Messenger::RemoveListener("Messenger_StartGame", &a, &Probe::Hear);
    Messenger::Broadcast("Messenger_StartGame");
    EXPECT_EQ(Take(), (Events{"b", "c"}));
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(BusTest, ArgumentsReachListenersWhetherTypesAreExplicitOrDeduced) {
    Probe p("p");
    Messenger::AddListener<bool, int>("Messenger_PlayerLanded", &p, &Probe::HearLanded);
    // With no types given they are deduced from the handler, and const Vec3& is reduced to Vec3.
    // Otherwise the Broadcast<Vec3> below would be refused as a mismatch.
    Messenger::AddListener("Messenger_ShowGetKeyEffect", &p, &Probe::HearPosition);  // const Vec3&
    Messenger::AddListener<Vec2>("Messenger_OnPointerMove", &p, &Probe::HearMove);
    Messenger::AddListener("Messenger_SelectSkinItem", &p, &Probe::HearSkin);
    Messenger::AddListener<int, float, bool>("Three", &p, &Probe::HearThree);

    Messenger::Broadcast<bool, int>("Messenger_PlayerLanded", true, 2);
    Messenger::Broadcast<Vec3>("Messenger_ShowGetKeyEffect", Vec3(1, 2, 300));
    Messenger::Broadcast("Messenger_OnPointerMove", Vec2(-4, 7));  // deduced at the call
    Messenger::Broadcast<SkinKind, int>("Messenger_SelectSkinItem", SkinKind::Suit, 3004);
    Messenger::Broadcast<int, float, bool>("Three", 5, 0.5f, false);

    EXPECT_EQ(Take(), (Events{"p:perfect:2", "p:1,2,300", "p:-4,7", "p:2:3004", "p:5:5:f"}));
    EXPECT_EQ(ErrorCount(), 0);
}

namespace typed {
// Each constant ties a name to its argument types, so calls made through it need no explicit
// template arguments. The names repeat those of the plain tests on purpose, as both kinds share
// one channel.
inline constexpr engine::Message<> StartGame{"Messenger_StartGame"};
inline constexpr engine::Message<bool, int> PlayerLanded{"Messenger_PlayerLanded"};
inline constexpr engine::Message<Vec3> ShowGetKeyEffect{"Messenger_ShowGetKeyEffect"};
inline constexpr engine::Message<Vec2> OnPointerMove{"Messenger_OnPointerMove"};
inline constexpr engine::Message<SkinKind, int> SelectSkinItem{"Messenger_SelectSkinItem"};
inline constexpr engine::Message<int, float, bool> Three{"Three"};
}  // namespace typed

TEST_F(BusTest, TypedMessagesDeliverToMethodsAndCallablesAndRemoveByTheSamePair) {
    Probe p("p"), q("q");
    Messenger::AddListener(typed::StartGame, &p, &Probe::Hear);
    Messenger::AddListener(typed::PlayerLanded, &p, &Probe::HearLanded);
    Messenger::AddListener(typed::ShowGetKeyEffect, &p, &Probe::HearPosition);  // const Vec3&
    Messenger::AddListener(typed::OnPointerMove, &p, &Probe::HearMove);         // Vec2
    Messenger::AddListener(typed::SelectSkinItem, &p, &Probe::HearSkin);
    Messenger::AddListener(typed::Three, &p, &Probe::HearThree);
    // A callable has no method pointer to identify it, but it still needs an owner. The const int&
    // parameter must fit a message declared with int.
    Messenger::AddListener(typed::PlayerLanded, &q, [](bool perfect, const int& flips) {
        Record(std::string("lambda:") + (perfect ? "perfect" : "plain") + ":" +
               std::to_string(flips));
    });
    // The parameters are auto, so the types can come only from the message constant. The handle is
    // kept because it is the way to remove this one listener later.
    const engine::ListenerHandle generic =
        Messenger::AddListener(typed::SelectSkinItem, &q, [](auto kind, auto id) {
            Record("generic:" + std::to_string(int(kind)) + ":" + std::to_string(id));
        });

    Messenger::Broadcast(typed::StartGame);
    const bool perfect = true;
    int flips = 2;
    Messenger::Broadcast(typed::PlayerLanded, perfect, flips);  // const and mutable lvalues
    Messenger::Broadcast(typed::ShowGetKeyEffect, Vec3(1, 2, 300));
    Messenger::Broadcast(typed::OnPointerMove, Vec2(-4, 7));
    Messenger::Broadcast(typed::SelectSkinItem, SkinKind::Suit, 3004);
    Messenger::Broadcast(typed::Three, 5, 0.5f, false);
    // Grouped by broadcast, and within one broadcast by registration: the method on p comes before
    // the lambda on q.
    EXPECT_EQ(Take(), (Events{"p", "p:perfect:2", "lambda:perfect:2", "p:1,2,300", "p:-4,7",
                              "p:2:3004", "generic:2:3004", "p:5:5:f"}));

    Messenger::RemoveListener(typed::PlayerLanded, &p, &Probe::HearLanded);
    EXPECT_TRUE(Messenger::RemoveListener(generic));
    Messenger::Broadcast(typed::PlayerLanded, false, 1);
    Messenger::Broadcast(typed::SelectSkinItem, SkinKind::Head, 2001);
    // The lambda on PlayerLanded and the method on SelectSkinItem remain, so each removal took
    // exactly one of the two listeners. Head prints as 1.
    EXPECT_EQ(Take(), (Events{"lambda:plain:1", "p:1:2001"}));
    EXPECT_EQ(ErrorCount(), 0);
}

// A typed constant and a name made at run time with the same text are one message:
// they reach each other's listeners, and the bus still checks the plain side's types.
TEST_F(BusTest, TypedAndPlainNamesShareOneChannelAndItsRunTimeCheck) {
    Probe typedEar("typed"), plainEar("plain");
    Messenger::AddListener(typed::PlayerLanded, &typedEar, &Probe::HearLanded);
    // Built at run time so that its characters lie elsewhere than the constant's: the match has to
    // be made on the text, not on the pointer.
    const std::string madeAtRunTime = std::string("Messenger_") + "PlayerLanded";
    Messenger::AddListener<bool, int>(madeAtRunTime, &plainEar, &Probe::HearLanded);
    Messenger::Broadcast(typed::PlayerLanded, true, 3);
    Messenger::Broadcast<bool, int>(madeAtRunTime, false, 4);
    EXPECT_EQ(Take(),
              (Events{"typed:perfect:3", "plain:perfect:3", "typed:plain:4", "plain:plain:4"}));
    EXPECT_EQ(ErrorCount(), 0);

    // A plain registration with other types is still refused at run time.
    Messenger::AddListener<int>(madeAtRunTime, &plainEar, &Probe::HearInt);
    EXPECT_EQ(ErrorCount(), 1);
    // The refused registration left nothing behind; the two (bool, int) listeners are still the
    // only ones.
    EXPECT_EQ(bus.ListenerCount(typed::PlayerLanded.name), 2);

    // A name first claimed with other types by a plain listener refuses the typed side.
    Messenger::AddListener<int>("Three", &plainEar, &Probe::HearInt);
    Messenger::AddListener(typed::Three, &typedEar, &Probe::HearThree);
    Messenger::Broadcast(typed::Three, 1, 2.0f, true);
    // One error from the refused (int) listener above, plus one each for the typed AddListener and
    // the typed Broadcast, since "Three" now belongs to (int).
    EXPECT_EQ(ErrorCount(), 3);
    EXPECT_TRUE(log.Contains("\"Three\" with (int, float, bool) ignored"));
    EXPECT_TRUE(events.empty());
}

TEST_F(BusTest, InheritedHandlersDispatchVirtuallyAndRemoveByTheSamePair) {
    PauseScreen screen;
    // The method is named through the base class but called on a PauseScreen, so the override
    // answers. Removal needs the same base-class pointer.
    Messenger::AddListener("Messenger_OnPointerDown", &screen, &BaseScreen::ClickMask);
    Messenger::Broadcast("Messenger_OnPointerDown");
    EXPECT_EQ(Take(), (Events{"pause"}));
    Messenger::RemoveListener("Messenger_OnPointerDown", &screen, &BaseScreen::ClickMask);
    EXPECT_EQ(bus.ListenerCount("Messenger_OnPointerDown"), 0);
}

TEST_F(BusTest, ListenersMayBroadcastFromInsideAHandler) {
    // Outer's first listener broadcasts Inner and, once, Outer again; every nested
    // delivery completes before the outer one moves on.
    bool again = true;
    Probe inner("inner"), second("second");
    // The address of the flag serves only as the owner's identity; an owner need not be an engine
    // object.
    Messenger::AddListener("Outer", &again, [&again] {
        Record("first");
        Messenger::Broadcast("Inner");
        // The flag is cleared before the nested broadcast starts; without that the handler would
        // call itself without end.
        if (std::exchange(again, false)) Messenger::Broadcast("Outer");
    });
    Messenger::AddListener("Outer", &second, &Probe::Hear);
    Messenger::AddListener("Inner", &inner, &Probe::Hear);
    Messenger::Broadcast("Outer");
    // The first "second" belongs to the nested Outer, which finishes inside the first handler. The
    // last one is the outer delivery moving on to its own second listener.
    EXPECT_EQ(Take(), (Events{"first", "inner", "first", "inner", "second", "second"}));
}

TEST_F(BusTest, BroadcastWithoutListenersDoesNothing) {
    Messenger::Broadcast("Messenger_UpdatePlayerRank");
    Messenger::Broadcast<int>("Messenger_ShowGetCoinTip", 3);
    // A name whose listeners all left is the same as one never heard of.
    Probe p("p");
    Messenger::AddListener<int>("Messenger_ShowGetCoinTip", &p, &Probe::HearInt);
    Messenger::RemoveListener<int>("Messenger_ShowGetCoinTip", &p, &Probe::HearInt);
    // Other types than the (int) used just before, yet nothing is logged: the types went away with
    // the last listener.
    Messenger::Broadcast<bool, int>("Messenger_ShowGetCoinTip", true, 1);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(log.Lines().empty());
}

// Every programming error is one error line naming the message (and both signatures
// where two are involved), and the bus carries on as if the call had not been made.
TEST_F(BusTest, ProgrammingErrorsAreLoggedAndIgnored) {
    struct Case {
        const char* what;
        // Receives a probe that is not registered, so the mistake is made beside the valid
        // listener and not by it.
        std::function<void(Probe&)> call;
        std::vector<std::string> fragments;
    };
    const std::vector<Case> cases = {
        {"add with other types",
         [](Probe& p) {
             Messenger::AddListener<int>("Messenger_PlayerLanded", &p, &Probe::HearInt);
         },
         {"\"Messenger_PlayerLanded\"", "(int)", "(bool, int)"}},
        {"add without arguments to a typed message",
         [](Probe& p) { Messenger::AddListener("Messenger_PlayerLanded", &p, &Probe::Hear); },
         {"\"Messenger_PlayerLanded\"", "()", "(bool, int)"}},
        {"broadcast with other types",
         [](Probe&) { Messenger::Broadcast<int, bool>("Messenger_PlayerLanded", 2, true); },
         {"\"Messenger_PlayerLanded\"", "(int, bool)", "(bool, int)"}},
        {"broadcast without arguments",
         [](Probe&) { Messenger::Broadcast("Messenger_PlayerLanded"); },
         {"\"Messenger_PlayerLanded\"", "()", "(bool, int)"}},
        {"broadcast with an enum instead",
         [](Probe&) {
             // The expected fragment starts at "SkinKind" without the opening bracket, which
             // leaves room for a scope in front of the enum's printed name.
             Messenger::Broadcast<SkinKind, int>("Messenger_PlayerLanded", SkinKind::Head, 1);
         },
         {"\"Messenger_PlayerLanded\"", "SkinKind, int)", "(bool, int)"}},
        {"remove with other types",
         [](Probe& p) {
             Messenger::RemoveListener<int>("Messenger_PlayerLanded", &p, &Probe::HearInt);
         },
         {"\"Messenger_PlayerLanded\"", "(int)", "(bool, int)"}},
        {"remove from a name never registered",
         [](Probe& p) { Messenger::RemoveListener("Messenger_Revive", &p, &Probe::Hear); },
         {"\"Messenger_Revive\"", "no listeners"}},
        {"remove from a name already forgotten",
         [](Probe& p) {
             // Only the third call is wrong. The single error expected below therefore also shows
             // that the add and the first remove went through.
             Messenger::AddListener("Messenger_Dead", &p, &Probe::Hear);
             Messenger::RemoveListener("Messenger_Dead", &p, &Probe::Hear);
             Messenger::RemoveListener("Messenger_Dead", &p, &Probe::Hear);
         },
         {"\"Messenger_Dead\"", "no listeners"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bus.Clear();
        log.Clear();
        Probe camera("camera"), other("other");
        Messenger::AddListener<bool, int>("Messenger_PlayerLanded", &camera, &Probe::HearLanded);
        c.call(other);
        // An ASSERT, because the failure text below reads the first log line, which must exist.
        ASSERT_EQ(ErrorCount(), 1);
        for (const std::string& f : c.fragments)
            EXPECT_TRUE(log.Contains(f)) << f << " in " << log.Lines()[0].text;
        EXPECT_TRUE(events.empty());
        // The original registration is untouched and still the only one.
        EXPECT_EQ(bus.ListenerCount("Messenger_PlayerLanded"), 1);
        // Proves that the bad call changed neither the argument types nor the listener: the
        // correct broadcast still arrives, and without a further error.
        Messenger::Broadcast<bool, int>("Messenger_PlayerLanded", false, 1);
        EXPECT_EQ(Take(), (Events{"camera:plain:1"}));
    }
}

TEST_F(BusTest, NameIsForgottenWhenItsLastListenerLeaves) {
    Probe a("a"), b("b");
    Messenger::AddListener<int>("Messenger_X", &a, &Probe::HearInt);
    Messenger::AddListener<int>("Messenger_X", &b, &Probe::HearInt);
    Messenger::RemoveListener<int>("Messenger_X", &a, &Probe::HearInt);
    // Still known with (int) while b listens.
    Messenger::AddListener("Messenger_X", &a, &Probe::Hear);
    // The refused call is the one without arguments: b still listens, so the name keeps its (int)
    // signature although a has left.
    EXPECT_EQ(ErrorCount(), 1);
    Messenger::RemoveListener<int>("Messenger_X", &b, &Probe::HearInt);
    EXPECT_EQ(bus.ListenerCount("Messenger_X"), 0);
    // Forgotten: other types are welcome now, and the old ones are the wrong ones.
    Messenger::AddListener<bool, int>("Messenger_X", &a, &Probe::HearLanded);
    Messenger::Broadcast<bool, int>("Messenger_X", true, 3);
    EXPECT_EQ(Take(), (Events{"a:perfect:3"}));
    EXPECT_EQ(ErrorCount(), 1);
    Messenger::Broadcast<int>("Messenger_X", 3);
    // The second error is the (int) broadcast, which was right earlier but no longer fits the
    // (bool, int) registration.
    EXPECT_EQ(ErrorCount(), 2);
}

TEST_F(BusTest, SamePairAddedTwiceIsHeardTwiceAndRemovedOneAtATime) {
    Probe p("p");
    Messenger::AddListener("Messenger_Complete", &p, &Probe::Hear);
    Messenger::AddListener("Messenger_Complete", &p, &Probe::Hear);
    Messenger::Broadcast("Messenger_Complete");
    EXPECT_EQ(Take(), (Events{"p", "p"}));
    // Each removal takes out one registration of the pair, so adds and removes have to be balanced
    // by the caller.
    Messenger::RemoveListener("Messenger_Complete", &p, &Probe::Hear);
    Messenger::Broadcast("Messenger_Complete");
    EXPECT_EQ(Take(), (Events{"p"}));
    Messenger::RemoveListener("Messenger_Complete", &p, &Probe::Hear);
    EXPECT_EQ(bus.ListenerCount("Messenger_Complete"), 0);
    EXPECT_EQ(ErrorCount(), 0);
}

// The name is known and the types fit, only the owner differs. That is passed over silently,
// unlike removing from a name that has no listeners, which is logged as an error.
TEST_F(BusTest, RemovingAPairThatIsNotRegisteredLeavesOthersAlone) {
    Probe a("a"), b("b");
    Messenger::AddListener<int>("Messenger_ShowGetCoinTip", &a, &Probe::HearInt);
    Messenger::RemoveListener<int>("Messenger_ShowGetCoinTip", &b, &Probe::HearInt);  // other owner
    Messenger::Broadcast<int>("Messenger_ShowGetCoinTip", 7);
    EXPECT_EQ(Take(), (Events{"a:7"}));
    EXPECT_EQ(ErrorCount(), 0);
}

// Changing registrations from inside a handler changes the next broadcast, never the
// one being delivered. The first listener makes the change; the table says what this
// broadcast and the next one reach.
TEST_F(BusTest, RegistrationChangesDuringDeliveryApplyFromTheNextBroadcast) {
    // Static and constexpr, so the lambdas in the table can use it without capturing; the loop
    // below still captures by reference.
    static constexpr const char* kMsg = "Messenger_OnPointerDown";
    struct Case {
        const char* what;
        std::function<void(Probe& first, Probe& second, Probe& extra)> change;
        // What the broadcast during which the change is made must reach, followed by what the one
        // after it must reach.
        Events now;
        Events next;
    };
    const std::vector<Case> cases = {
        {"first removes itself",
         [](Probe& f, Probe&, Probe&) { Messenger::RemoveListener(kMsg, &f, &Probe::Hear); },
         {"first", "second"},
         {"second"}},
        {"first removes the second, which has not run yet",
         [](Probe&, Probe& s, Probe&) { Messenger::RemoveListener(kMsg, &s, &Probe::Hear); },
         {"first", "second"},
         {"first"}},
        {"first adds a listener",
         [](Probe&, Probe&, Probe& e) { Messenger::AddListener(kMsg, &e, &Probe::Hear); },
         {"first", "second"},
         {"first", "second", "extra"}},
        {"first removes and re-adds itself",
         [](Probe& f, Probe&, Probe&) {
             // Adding again puts the listener at the end, so the next broadcast runs second, then
             // first. In the last case the second listener is already at the end, so its order
             // stays the same.
             Messenger::RemoveListener(kMsg, &f, &Probe::Hear);
             Messenger::AddListener(kMsg, &f, &Probe::Hear);
         },
         {"first", "second"},
         {"second", "first"}},
        {"first removes everybody",
         [](Probe& f, Probe& s, Probe&) {
             Messenger::RemoveListener(kMsg, &f, &Probe::Hear);
             Messenger::RemoveListener(kMsg, &s, &Probe::Hear);
         },
         {"first", "second"},
         {}},
        {"first removes the second and adds it back",
         [](Probe&, Probe& s, Probe&) {
             Messenger::RemoveListener(kMsg, &s, &Probe::Hear);
             Messenger::AddListener(kMsg, &s, &Probe::Hear);
         },
         {"first", "second"},
         {"first", "second"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bus.Clear();
        Probe first("first"), second("second"), extra("extra");
        Messenger::AddListener(kMsg, &first, &Probe::Hear);
        Messenger::AddListener(kMsg, &second, &Probe::Hear);
        // Runs inside the first listener's handler, after it has recorded its tag and while the
        // second is still waiting. It fires once, so the second broadcast sees the result of a
        // single change.
        first.once = [&] { c.change(first, second, extra); };
        Messenger::Broadcast(kMsg);
        EXPECT_EQ(Take(), c.now);
        Messenger::Broadcast(kMsg);
        EXPECT_EQ(Take(), c.next);
        EXPECT_EQ(ErrorCount(), 0);
    }
}

// The press that closes a screen must still reach the rider: the pause screen listens
// first, closes itself from its handler (and opens the next screen, which listens to
// the same message); the player, registered after it, gets the same press, and the
// newly opened screen only hears the next one.
TEST_F(BusTest, ScreenClosingItselfOnPointerDownDoesNotStopThePlayerHearingThePress) {
    Probe pauseUI("PauseUI.ClickMask"), player("Player.OnPointerDown"), failUI("FailUI.ClickMask");
    Messenger::AddListener("Messenger_OnPointerDown", &pauseUI, &Probe::Hear);
    Messenger::AddListener("Messenger_OnPointerDown", &player, &Probe::Hear);
    pauseUI.once = [&] {
        Messenger::RemoveListener("Messenger_OnPointerDown", &pauseUI, &Probe::Hear);
        Messenger::AddListener("Messenger_OnPointerDown", &failUI, &Probe::Hear);
    };
    Messenger::Broadcast("Messenger_OnPointerDown");
    EXPECT_EQ(Take(), (Events{"PauseUI.ClickMask", "Player.OnPointerDown"}));
    Messenger::Broadcast("Messenger_OnPointerDown");
    // The new screen was registered after the player, so it hears the press last.
    EXPECT_EQ(Take(), (Events{"Player.OnPointerDown", "FailUI.ClickMask"}));
}

// While a name is being delivered its last listener can leave and new listeners of
// other types arrive: the running broadcast finishes with its own set and types, a
// nested broadcast of the new types reaches only the new listener.
TEST_F(BusTest, NameForgottenDuringDeliveryTakesNewTypesAtOnce) {
    Probe a("a"), b("b"), n("n");
    Messenger::AddListener("Messenger_Y", &a, &Probe::Hear);
    Messenger::AddListener("Messenger_Y", &b, &Probe::Hear);
    // When this runs, b is still due in the outer delivery. Removing both listeners frees the
    // name, so the (int) registration is accepted and the nested broadcast reaches only n.
    a.once = [&] {
        Messenger::RemoveListener("Messenger_Y", &a, &Probe::Hear);
        Messenger::RemoveListener("Messenger_Y", &b, &Probe::Hear);
        Messenger::AddListener<int>("Messenger_Y", &n, &Probe::HearInt);
        Messenger::Broadcast<int>("Messenger_Y", 4);
    };
    Messenger::Broadcast("Messenger_Y");
    // b is heard after "n:4" although it was removed before it: the outer broadcast keeps the set
    // of listeners it started with.
    EXPECT_EQ(Take(), (Events{"a", "n:4", "b"}));
    EXPECT_EQ(ErrorCount(), 0);
    Messenger::Broadcast("Messenger_Y");  // the old types are wrong now
    // n now holds the name with (int), so the broadcast without arguments is the mismatch.
    EXPECT_EQ(ErrorCount(), 1);
    Messenger::Broadcast<int>("Messenger_Y", 5);
    EXPECT_EQ(Take(), (Events{"n:5"}));
}

TEST_F(BusTest, DestroyedComponentThatNeverRemovedItselfIsSkippedAndDropped) {
    engine::World world;
    ScopedService<engine::World> w{&world};
    auto* kept = world.NewGameObject("kept")->AddComponent<Hearer>();
    kept->tag = "kept";
    engine::GameObject* doomed = world.NewGameObject("doomed");
    doomed->AddComponent<Hearer>()->tag = "doomed";
    Messenger::Broadcast("Messenger_Restart");
    EXPECT_EQ(Take(), (Events{"kept", "doomed"}));

    world.Destroy(doomed);
    world.FlushDestroyed();  // the component's memory is gone now
    Messenger::Broadcast("Messenger_Restart");
    EXPECT_EQ(Take(), (Events{"kept"}));
    // The broadcast after the destruction also dropped the dead registration, so only the kept one
    // is counted, and no error is logged for the component that never removed itself.
    EXPECT_EQ(bus.ListenerCount("Messenger_Restart"), 1);
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(BusTest, OwnerDestroyedByAnEarlierListenerOfTheSameBroadcastIsNotCalled) {
    engine::World world;
    ScopedService<engine::World> w{&world};
    engine::GameObject* target = world.NewGameObject("target");
    target->AddComponent<Hearer>()->tag = "target";
    Probe killer("killer");
    // Its Awake registered it first; put it behind the killer.
    Messenger::RemoveListener("Messenger_Restart", target->GetComponent<Hearer>(),
                              &Hearer::ReStart);
    Messenger::AddListener("Messenger_Restart", &killer, &Probe::Hear);
    Messenger::AddListener("Messenger_Restart", target->GetComponent<Hearer>(), &Hearer::ReStart);
    // Destroys the target while it is still due in this delivery. A listener that was merely
    // removed would still be called, but a destroyed owner must not be, since its memory may
    // already be gone.
    killer.once = [&] { world.DestroyImmediate(target); };
    Messenger::Broadcast("Messenger_Restart");
    EXPECT_EQ(Take(), (Events{"killer"}));
    EXPECT_EQ(bus.ListenerCount("Messenger_Restart"), 1);
}

TEST_F(BusTest, FreedObjectAndCallableBoundToItAreDroppedNotCalled) {
    auto gadget = std::make_unique<Gadget>();
    Messenger::AddListener("Messenger_HideLoading", gadget.get(), &Gadget::Ping);
    // The lambda uses nothing of the gadget, but naming it as owner ties the lambda's registration
    // to the gadget's life.
    Messenger::AddListener("Messenger_HideLoading", gadget.get(), [] { Record("lambda"); });
    Messenger::Broadcast("Messenger_HideLoading");
    EXPECT_EQ(Take(), (Events{"gadget", "lambda"}));
    gadget.reset();
    Messenger::Broadcast("Messenger_HideLoading");
    EXPECT_TRUE(events.empty());
    // Both went with their owner, so the name is forgotten.
    EXPECT_EQ(bus.ListenerCount("Messenger_HideLoading"), 0);
    // Accepting (int) without an error proves that the old signature went together with the owner.
    Messenger::AddListener<int>("Messenger_HideLoading", &events, [](int) {});
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(BusTest, CallableListenersTakeDeducedOrExplicitTypesAndRemoveByHandle) {
    int owner = 0;
    auto h1 = Messenger::AddListener("Messenger_ShowGetDiamondTip", &owner,
                                     [](int n) { Record("deduced:" + std::to_string(n)); });
    // The types cannot be deduced from an auto parameter, so <int> has to be written out here.
    auto h2 = Messenger::AddListener<int>("Messenger_ShowGetDiamondTip", &owner,
                                          [](auto n) { Record("generic:" + std::to_string(n)); });
    EXPECT_NE(h1, h2);
    Messenger::Broadcast<int>("Messenger_ShowGetDiamondTip", 1);
    EXPECT_EQ(Take(), (Events{"deduced:1", "generic:1"}));
    EXPECT_TRUE(Messenger::RemoveListener(h1));
    // A handle works once. Using it again returns false without logging, so the one error counted
    // at the end comes from the refused registration.
    EXPECT_FALSE(Messenger::RemoveListener(h1));
    Messenger::Broadcast<int>("Messenger_ShowGetDiamondTip", 1);
    EXPECT_EQ(Take(), (Events{"generic:1"}));
    // A refused registration gets no handle.
    EXPECT_EQ(Messenger::AddListener("Messenger_ShowGetDiamondTip", &owner, [] {}), 0u);
    EXPECT_EQ(ErrorCount(), 1);
}

TEST_F(BusTest, ClearDuringDeliveryStopsTheRestAndForgetsEveryName) {
    Probe a("a"), b("b"), c("c");
    Messenger::AddListener("Messenger_Z", &a, &Probe::Hear);
    Messenger::AddListener("Messenger_Z", &b, &Probe::Hear);
    Messenger::AddListener<int>("Messenger_W", &c, &Probe::HearInt);
    // Clear is stricter than removal: b has not run yet and is cut off, where a listener that was
    // only removed would still get this broadcast.
    a.once = [&] { bus.Clear(); };
    Messenger::Broadcast("Messenger_Z");
    EXPECT_EQ(Take(), (Events{"a"}));
    EXPECT_EQ(bus.ListenerCount("Messenger_Z"), 0);
    EXPECT_EQ(bus.ListenerCount("Messenger_W"), 0);
    Messenger::AddListener<int>("Messenger_Z", &c, &Probe::HearInt);
    Messenger::Broadcast<int>("Messenger_Z", 1);
    EXPECT_EQ(Take(), (Events{"c:1"}));
    EXPECT_EQ(ErrorCount(), 0);
}

TEST(MessengerWithoutBus, ReportsOnceAndDoesNothing) {
    // Installing a null service hides a bus that might otherwise be current, so the calls below
    // find none.
    ScopedService<MessageBus> none{nullptr};
    LogCapture log;
    std::vector<std::string> events;
    gEvents = &events;
    Probe p("p");
    Messenger::AddListener("Messenger_StartGame", &p, &Probe::Hear);
    Messenger::Broadcast("Messenger_StartGame");
    Messenger::RemoveListener("Messenger_StartGame", &p, &Probe::Hear);
    // Three calls but one line: the fault is reported once per stretch without a bus, and a bus
    // being installed in between starts a new stretch.
    EXPECT_EQ(log.Count("no message bus is installed"), 1);
    EXPECT_TRUE(events.empty());
    {
        MessageBus bus;
        ScopedService<MessageBus> installed{&bus};
        Messenger::AddListener("Messenger_StartGame", &p, &Probe::Hear);
        Messenger::Broadcast("Messenger_StartGame");
        // Heard once, so the registration attempted before the bus existed was lost and not kept
        // for later.
        EXPECT_EQ(events, (Events{"p"}));
    }
    // A new stretch without a bus is reported again.
    Messenger::Broadcast("Messenger_StartGame");
    EXPECT_EQ(log.Count("no message bus is installed"), 2);
    // The list is local to this test, so the global pointer must not outlive it.
    gEvents = nullptr;
}

TEST_F(BusTest, NullOwnerIsRefused) {
    // A typed null pointer, so the template can still work out the owner's class and the refusal
    // happens at run time.
    Probe* nobody = nullptr;
    Messenger::AddListener("Messenger_StartGame", nobody, &Probe::Hear);
    EXPECT_TRUE(log.Contains("\"Messenger_StartGame\" has no owner"));
    EXPECT_EQ(bus.ListenerCount("Messenger_StartGame"), 0);
    Messenger::Broadcast("Messenger_StartGame");
}

}  // namespace
