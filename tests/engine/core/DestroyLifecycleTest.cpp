// One destroy path: whatever starts it (a Destroy of self or of another object during
// Update, a delayed Destroy, a parent going, a hook), the callbacks run once, the
// objects read as dead to every observer at once, and their memory goes at the end of
// the frame. Each case records the hooks it saw and what observers saw.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Core.h"

using namespace engine;

namespace {

struct Journal {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
};
// Each Fixture points this at its own journal when constructed. The hooks write through it without
// a null check, so a Fixture has to exist before a Probe is added to an object.
Journal* gJournal = nullptr;

// Records its hooks; `onUpdate` / `onDestroy` / `onDisable` let a case act from inside.
class Probe : public Component {
public:
    std::string tag = "p";
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onDisable;
    std::function<void(Probe&)> onDestroy;
    // Points at a bool in the running case that the destructor sets, which tells "reads as dead"
    // apart from "memory released". The bool has to outlive the probe.
    bool* freed = nullptr;
    ~Probe() override {
        if (freed) *freed = true;
    }
    void Awake() override { gJournal->Add(tag + ":Awake"); }
    void OnEnable() override { gJournal->Add(tag + ":OnEnable"); }
    void Update() override {
        // The line is written before the callback runs, so whatever the callback triggers is
        // journalled after it. A destroy from inside Update therefore reads "a:Update",
        // "a:OnDisable", "a:OnDestroy".
        gJournal->Add(tag + ":Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override {
        gJournal->Add(tag + ":OnDisable");
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override {
        gJournal->Add(tag + ":OnDestroy");
        if (onDestroy) onDestroy(*this);
    }
    void Tick() { gJournal->Add(tag + ":Tick"); }
};

struct Fixture {
    Journal journal;  // first: the world's teardown still writes to it
    World world;
    ScopedService<World> installed{&world};
    Fixture() { gJournal = &journal; }

    // The tag is set between CreateObject and Birth because Birth is what runs Awake and OnEnable;
    // tagged any later, those two lines would read "p:". The returned pointer belongs to the world
    // and dangles once the object is destroyed and flushed.
    Probe* Make(const std::string& name, Transform* parent = nullptr) {
        GameObject* go = world.CreateObject(name, parent);
        auto* p = go->AddComponent<Probe>();
        p->tag = name;
        world.Birth(go);
        return p;
    }
    // One whole frame in the order the cases rely on. The flush comes last, so an object destroyed
    // earlier in the frame can still be touched until the frame ends.
    void Frame(float dt = 1.0f / 60) {
        world.clock().BeginFrame(dt);
        world.RunUpdate();
        world.RunInvokes();
        world.RunLateUpdate();
        world.FlushDestroyed();
    }
    // Observations go into the same list as the hooks, so a case also checks where an observation
    // falls between them.
    void Note(const std::string& what) { journal.Add(what); }
    // Only the lines written after setup.
    void ClearJournal() { journal.lines.clear(); }
};

// One row of the table: `run` acts on a fresh Fixture, and `expected` has to match the whole
// journal, line for line and in order. Lines from setup count too unless the case calls
// ClearJournal.
struct LifecycleCase {
    const char* name;
    std::function<void(Fixture&)> run;
    std::vector<std::string> expected;
};

std::string Alive(bool alive) {
    return alive ? "alive" : "dead";
}

std::vector<LifecycleCase> Cases() {
    return {
        {"DestroySelfDuringUpdate",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             WeakRef<Probe> ref(a);
             WeakRef<GameObject> obj(a->gameObject());
             bool freed = false;
             a->freed = &freed;
             a->onUpdate = [&f](Probe& p) {
                 // Destroy runs OnDisable and OnDestroy before it returns, which is why both lines
                 // come ahead of "inside:dead:a".
                 f.world.Destroy(p.gameObject());
                 // Still safe to touch this frame, and already dead for everyone.
                 f.Note("inside:" + Alive(p.IsAlive()) + ":" + p.tag);
             };
             f.ClearJournal();
             // The frame is spelled out instead of calling Frame() so that the case can look
             // between the update and the flush. There the references already read dead and the
             // search finds nothing, yet the memory is not freed.
             f.world.clock().BeginFrame(1.0f / 60);
             f.world.RunUpdate();
             f.Note("ref:" + Alive(static_cast<bool>(ref)) +
                    " obj:" + Alive(static_cast<bool>(obj)));
             f.Note(std::string("found:") + (f.world.FindObjectOfType<Probe>() ? "yes" : "no"));
             f.Note(std::string("freed:") + (freed ? "yes" : "no"));
             f.world.FlushDestroyed();
             f.Note(std::string("freed:") + (freed ? "yes" : "no"));
             // One more frame over the emptied world must add no line.
             f.Frame();
         },
         {"a:Update", "a:OnDisable", "a:OnDestroy", "inside:dead:a", "ref:dead obj:dead",
          "found:no", "freed:no", "freed:yes"}},

        {"DestroyAnotherBeforeItsUpdate",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             Probe* b = f.Make("b");
             f.Frame();  // Start runs in the first frame
             WeakRef<GameObject> target(b->gameObject());
             // Holds a weak reference, not a raw pointer, because this runs again in the second
             // frame when b is gone. Get() is then null, and the expected list shows that
             // destroying null does nothing. The case also needs a to update before b, so that b
             // dies before its turn.
             a->onUpdate = [&f, target](Probe&) { f.world.Destroy(target.Get()); };
             f.ClearJournal();
             f.Frame();
             f.Frame();
         },
         {"a:Update", "b:OnDisable", "b:OnDestroy", "a:Update"}},

        {"DestroyedComponentLeavesItsObjectRunning",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             // The object is already awake, so this probe's Awake and OnEnable run inside
             // AddComponent, under the default tag "p". ClearJournal drops those lines.
             auto* second = a->gameObject()->AddComponent<Probe>();
             second->tag = "a2";
             WeakRef<Probe> ref(second);
             f.ClearJournal();
             f.world.Destroy(second);
             f.world.Destroy(second);  // twice: still one set of hooks
             f.Note("ref:" + Alive(static_cast<bool>(ref)));
             f.Note("found:" + std::to_string(f.world.FindObjectsOfType<Probe>().size()));
             f.Note(std::string("get:") +
                    (a->gameObject()->GetComponent<Probe>() == a ? "a" : "?"));
             f.Frame();
             // Counted after the frame's flush, when the destroyed component has left the object's
             // list.
             f.Note("components:" + std::to_string(a->gameObject()->components().size()));
         },
         {"a2:OnDisable", "a2:OnDestroy", "ref:dead", "found:1", "get:a", "a:Update",
          "components:1"}},

        {"DelayedDestroyWaitsItsTime",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             WeakRef<Probe> ref(a);
             // With frames of 1/60 s, the clock stands at about 0.017, 0.033 and 0.05 after one,
             // two and three frames. The third is the first past 0.04, so a gets three updates and
             // is destroyed after the last of them. The remaining frames of the loop add nothing.
             f.world.Destroy(a->gameObject(), 0.04f);
             f.world.Destroy(a->gameObject(), 0.04f);  // asked twice, destroyed once
             f.ClearJournal();
             f.Frame();
             f.Note("ref:" + Alive(static_cast<bool>(ref)));
             for (int i = 0; i < 4; ++i) f.Frame();
             f.Note("ref:" + Alive(static_cast<bool>(ref)));
         },
         {"a:Update", "ref:alive", "a:Update", "a:Update", "a:OnDisable", "a:OnDestroy",
          "ref:dead"}},

        {"InvokeRepeatingStopsWithItsComponent",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             a->InvokeRepeating(a, &Probe::Tick, 0.0f, 1.0f / 60);
             a->onDestroy = [&f](Probe& p) {
                 // A hook of the dying component asks for more: refused.
                 p.Invoke(&p, &Probe::Tick, 0.0f);
                 // Tick is also the method of the repeating call, so "no" covers both: the repeat
                 // is already dropped and the new request was not taken. The three frames that
                 // follow would show a Tick line if either had survived.
                 f.Note(std::string("invoking:") + (p.IsInvoking(&p, &Probe::Tick) ? "yes" : "no"));
             };
             f.Frame();
             f.ClearJournal();
             f.world.Destroy(a->gameObject());
             for (int i = 0; i < 3; ++i) f.Frame();
         },
         {"a:OnDisable", "a:OnDestroy", "invoking:no"}},

        {"SetActiveDuringIteration",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             Probe* b = f.Make("b");
             // Selects what a's Update does to b: -1 leaves it alone, 0 switches it off, 1
             // switches it on. The steps only show an effect within the same frame because a, made
             // first, updates before b.
             int frame = -1;
             a->onUpdate = [b, &frame](Probe&) {
                 if (frame == 0) b->gameObject()->SetActive(false);
                 if (frame == 1) b->gameObject()->SetActive(true);
             };
             f.Frame();
             f.ClearJournal();
             frame = 0;
             f.Frame();  // b switched off before its turn: no Update
             frame = 1;
             f.Frame();  // back on before its turn: it runs again this frame
         },
         {"a:Update", "b:OnDisable", "a:Update", "b:OnEnable", "b:Update"}},

        {"ReparentingFollowsTheNewParent",
         [](Fixture& f) {
             GameObject* off = f.world.NewGameObject("off");
             off->SetActive(false);
             GameObject* child = f.world.CreateObject("c", &off->transform());
             child->AddComponent<Probe>()->tag = "c";
             f.world.Birth(child);  // under an inactive parent: not awake yet
             Probe* on = f.Make("on");
             f.ClearJournal();
             // The first move puts c under an active parent, which gives its delayed Awake and
             // then OnEnable. The second, back under "off", disables it. The third makes it a root
             // and enables it again, without a second Awake. No frame is run, so no Update lines
             // appear.
             child->transform().SetParent(&on->transform());
             child->transform().SetParent(&off->transform());
             child->transform().SetParent(nullptr);
         },
         {"c:Awake", "c:OnEnable", "c:OnDisable", "c:OnEnable"}},

        {"ParentDestroyedWhileChildrenAreWatched",
         [](Fixture& f) {
             Probe* parent = f.Make("parent");
             Probe* child = f.Make("child", &parent->transform());
             Probe* grandchild = f.Make("grandchild", &child->transform());
             WeakRef<Probe> childRef(child);
             WeakRef<GameObject> grandchildObj(grandchild->gameObject());
             WeakRef<Transform> childTransform(&child->transform());
             f.ClearJournal();
             // The hooks go down the tree in two passes, parent first: OnDisable for all three
             // objects, then OnDestroy for all three. By the first OnDestroy the whole tree has
             // been disabled.
             f.world.Destroy(parent->gameObject());
             f.Note("child:" + Alive(static_cast<bool>(childRef)) +
                    " grandchild:" + Alive(static_cast<bool>(grandchildObj)) +
                    " transform:" + Alive(static_cast<bool>(childTransform)));
             // Asked before the flush: lookup by path already skips dead objects while their
             // memory still exists. The object count is taken after the frame and must be 0.
             f.Note(std::string("find:") + (f.world.Find("parent/child") ? "yes" : "no"));
             f.Frame();
             f.Note("objects:" + std::to_string(f.world.ObjectCount()));
         },
         {"parent:OnDisable", "child:OnDisable", "grandchild:OnDisable", "parent:OnDestroy",
          "child:OnDestroy", "grandchild:OnDestroy", "child:dead grandchild:dead transform:dead",
          "find:no", "objects:0"}},

        {"HookDestroysItsOwnTreeAgain",
         [](Fixture& f) {
             Probe* parent = f.Make("parent");
             Probe* child = f.Make("child", &parent->transform());
             // Runs in the middle of the parent's destroy and asks again for the object, the
             // component and the parent. None of these may restart the hooks, so each appears once
             // in the expected list.
             child->onDisable = [&f](Probe& p) {
                 f.world.Destroy(p.gameObject());
                 f.world.Destroy(&p);
                 f.world.Destroy(p.transform().parent()->gameObject());
             };
             f.ClearJournal();
             f.world.Destroy(parent->gameObject());
             f.Frame();
         },
         {"parent:OnDisable", "child:OnDisable", "parent:OnDestroy", "child:OnDestroy"}},

        {"HookMovesAChildOutOfADyingTree",
         [](Fixture& f) {
             Probe* keeper = f.Make("keeper");
             Probe* parent = f.Make("parent");
             Probe* child = f.Make("child", &parent->transform());
             // A pool-like hook that wants its piece back: the piece dies with the tree
             // anyway and the living keeper must not hold on to it.
             parent->onDisable = [keeper, child](Probe&) {
                 child->transform().SetParent(&keeper->transform());
             };
             f.ClearJournal();
             f.world.Destroy(parent->gameObject());
             // Read right after Destroy, before any flush, so the keeper must already be without
             // the child. The child's hooks still come in their usual places, so the move does not
             // take it out of the destroy under way.
             f.Note("keeper children:" + std::to_string(keeper->transform().childCount()));
             f.Frame();
             f.Frame();
         },
         {"parent:OnDisable", "child:OnDisable", "parent:OnDestroy", "child:OnDestroy",
          "keeper children:0", "keeper:Update", "keeper:Update"}},

        {"ComponentAddedByADestroyHookNeverRuns",
         [](Fixture& f) {
             Probe* a = f.Make("a");
             // The tag is set after AddComponent, so an Awake run on the spot would show as
             // "p:Awake" and later hooks as "late:". Neither may appear.
             a->onDestroy = [](Probe& p) { p.gameObject()->AddComponent<Probe>()->tag = "late"; };
             f.ClearJournal();
             f.world.Destroy(a->gameObject());
             f.Frame();
         },
         {"a:OnDisable", "a:OnDestroy"}},

        {"NothingCanBePlacedUnderADeadObject",
         [](Fixture& f) {
             Probe* parent = f.Make("parent");
             GameObject* dead = parent->gameObject();
             f.world.Destroy(dead);
             f.ClearJournal();
             // The dead parent is not flushed until Frame, so its transform can still be passed
             // here. The new object becomes a root instead and then wakes and updates normally.
             Probe* late = f.Make("late", &dead->transform());
             f.Note(std::string("parented:") + (late->transform().parent() ? "yes" : "no"));
             f.Frame();
         },
         {"late:Awake", "late:OnEnable", "parented:no", "late:Update"}},
    };
}

class DestroyLifecycle : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(DestroyLifecycle, HooksRunOnceAndObserversSeeDeathAtOnce) {
    Fixture f;
    LogCapture log;  // a refused parent is reported; nothing else matters here
    GetParam().run(f);
    // Compared while the fixture is still alive, so hooks run by the world's teardown cannot reach
    // the result.
    EXPECT_EQ(f.journal.lines, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DestroyLifecycle, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LifecycleCase>& info) {
                             // Becomes part of the test's name, so googletest needs it to be
                             // unique and made of letters, digits or underscores.
                             return info.param.name;
                         });

}  // namespace
