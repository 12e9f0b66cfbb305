/*
 * Drives a World by hand, frame by frame, and checks when components wake, start, update and die,
 * how copies are made, how delayed calls follow game time and what a scene load keeps. A recording
 * component writes its hooks to a list that the fixture owns, and the tests compare that list with
 * the expected order. Updates are only counted, so they never show up in it. The last test needs
 * no hooks and checks transform arithmetic in a world of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Core.h"

using namespace engine;

namespace {

// Set by the fixture's SetUp to its own list; the hooks use it without a null check.
std::vector<std::string>* gEvents = nullptr;

class Recorder : public Component {
public:
    std::string tag = "r";
    WeakRef<GameObject> buddy;
    int updates = 0;
    void Awake() override { gEvents->push_back(tag + ":Awake"); }
    void OnEnable() override { gEvents->push_back(tag + ":OnEnable"); }
    void Start() override { gEvents->push_back(tag + ":Start"); }
    void Update() override { ++updates; }
    void OnDisable() override { gEvents->push_back(tag + ":OnDisable"); }
    void OnDestroy() override { gEvents->push_back(tag + ":OnDestroy"); }
    void Ping() { gEvents->push_back(tag + ":Ping"); }
    void Pong() { gEvents->push_back(tag + ":Pong"); }
};

struct WorldFixture : ::testing::Test {
    std::vector<std::string> events;
    World world;
    ScopedService<World> installed{&world};
    void SetUp() override {
        gEvents = &events;
        // Instantiate needs the type registered to copy it. Listing `buddy` as a field lets the
        // copy's reference be redirected without an OnCloned override.
        ComponentRegistry::Instance()
            .Register<Recorder>("Recorder")
            .Field("tag", &Recorder::tag)
            .Field("buddy", &Recorder::buddy);
    }
    void Frame(float dt = 1.0f / 60) {
        world.clock().BeginFrame(dt);
        world.RunUpdate();
        world.RunInvokes();
        world.RunLateUpdate();
        world.FlushDestroyed();
    }
};

TEST_F(WorldFixture, LifecycleRunsInOrderAndStartPrecedesFirstUpdate) {
    GameObject* go = world.NewGameObject("a");
    auto* r = go->AddComponent<Recorder>();
    EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    Frame();
    // Start waits for the first frame, not for AddComponent. It is still the last event after the
    // update because Update only raises the counter.
    EXPECT_EQ(events.back(), "r:Start");
    EXPECT_EQ(r->updates, 1);
    go->SetActive(false);
    Frame();
    EXPECT_EQ(r->updates, 1);
    go->SetActive(true);
    Frame();
    EXPECT_EQ(r->updates, 2);
    world.Destroy(go);
    EXPECT_FALSE(r->IsAlive());  // dead at once; the memory stays until the end of the frame
    // The flush frees the component, so `r` must not be read from here on; only the list is
    // checked. It shows that switching the object off and on repeats OnEnable but neither Awake
    // nor Start.
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:OnDisable",
                                                "r:OnEnable", "r:OnDisable", "r:OnDestroy"}));
}

TEST_F(WorldFixture, AwakeWaitsForFirstActivation) {
    GameObject* go = world.CreateObject("a");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    // Birth on an inactive object runs no hooks; the first SetActive(true) does.
    world.Birth(go);
    EXPECT_TRUE(events.empty());
    go->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
}

TEST_F(WorldFixture, ReferenceReadsEmptyAfterDestroy) {
    GameObject* go = world.NewGameObject("a");
    WeakRef<Recorder> ref(go->AddComponent<Recorder>());
    WeakRef<GameObject> objRef(go);
    world.Destroy(go);
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(WorldFixture, InstantiateCopiesValuesAndRedirectsInnerReferences) {
    GameObject* outside = world.NewGameObject("outside");
    GameObject* src = world.CreateObject("src");
    GameObject* child = world.CreateObject("child", &src->transform());
    auto* r = src->AddComponent<Recorder>();
    r->tag = "copy";
    // Points inside the copied tree, so the copy must refer to its own child. The child's buddy
    // below points outside the tree and must stay the same object.
    r->buddy = WeakRef<GameObject>(child);
    auto* r2 = child->AddComponent<Recorder>();
    r2->tag = "c2";
    r2->buddy = WeakRef<GameObject>(outside);
    world.Birth(src);
    // Drops the source's own hooks, leaving just those of the copy. Its lines read "copy:" and
    // "c2:", so the tags were in place before Awake.
    events.clear();

    GameObject* copy = world.Instantiate(src);
    auto* rc = copy->GetComponent<Recorder>();
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(rc->tag, "copy");
    EXPECT_EQ(rc->buddy.Get(), copy->transform().Find("child")->gameObject());
    EXPECT_EQ(copy->transform().Find("child")->gameObject()->GetComponent<Recorder>()->buddy.Get(),
              outside);
    EXPECT_EQ(events,
              (std::vector<std::string>{"copy:Awake", "copy:OnEnable", "c2:Awake", "c2:OnEnable"}));
}

TEST_F(WorldFixture, InvokeFiresOnceAfterDelayAndCancelStopsIt) {
    GameObject* go = world.NewGameObject("a");
    auto* r = go->AddComponent<Recorder>();
    r->Invoke(r, &Recorder::Ping, 0.1f);
    r->Invoke(r, &Recorder::Pong, 0.1f);
    EXPECT_TRUE(r->IsInvoking(r, &Recorder::Ping));
    r->CancelInvoke(r, &Recorder::Pong);
    events.clear();
    // Five frames make about 0.083 s, short of the 0.1 s delay, so at most Start may have run.
    // Three more reach about 0.133 s, clear of the rounding that a check right at six frames would
    // meet.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(events.empty() || events == std::vector<std::string>{"r:Start"});
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(std::count(events.begin(), events.end(), "r:Ping"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "r:Pong"), 0);
    EXPECT_FALSE(r->IsInvoking(r, &Recorder::Ping));
}

TEST_F(WorldFixture, InvokeIsCancelledWithItsComponentAndWaitsWhilePaused) {
    GameObject* go = world.NewGameObject("a");
    auto* r = go->AddComponent<Recorder>();
    r->Invoke(r, &Recorder::Ping, 0.05f);
    // Delayed calls count scaled time: ten frames are about 0.17 s of real time, well past the
    // 0.05 s delay, yet nothing fires.
    world.clock().timeScale = 0;
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(std::count(events.begin(), events.end(), "r:Ping"), 0);
    world.Destroy(go);
    // Time runs again only after the destroy, so a call that had outlived its component would come
    // due in these frames.
    world.clock().timeScale = 1;
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(std::count(events.begin(), events.end(), "r:Ping"), 0);
}

TEST_F(WorldFixture, LoadSceneKeepsOnlySurvivors) {
    GameObject* keep = world.NewGameObject("keep");
    keep->SetDontDestroyOnLoad(true);
    world.NewGameObject("old");
    // The loader only fills the world and returns whether it knows the name. A false makes
    // LoadScene return false and log the name.
    world.SetSceneLoader([](World& w, std::string_view name) {
        if (name != "Next") return false;
        w.NewGameObject("fresh");
        return true;
    });
    EXPECT_TRUE(world.LoadScene("Next"));
    EXPECT_NE(world.Find("keep"), nullptr);
    EXPECT_EQ(world.Find("old"), nullptr);
    EXPECT_NE(world.Find("fresh"), nullptr);
    LogCapture log;
    EXPECT_FALSE(world.LoadScene("Nowhere"));
    EXPECT_TRUE(log.Contains("no scene named Nowhere"));
}

TEST(TransformTest, WorldPoseFollowsParent) {
    World world;
    GameObject* parent = world.NewGameObject("p");
    GameObject* child = world.NewGameObject("c", &parent->transform());
    child->transform().SetLocalPosition({0, 0, 1});
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    // The child sits at (0, 0, 1) in its parent. A yaw of 90 turns +z to +x, giving (1, 0, 0), and
    // the parent's position adds 10, so the child ends at x = 11, z = 0.
    Vec3 p = child->transform().position();
    EXPECT_NEAR(p.x, 11, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    // Passing true keeps the world pose, so the former child stays at x = 11 and takes over the
    // yaw of 90 it had from its parent.
    child->transform().SetParent(nullptr, true);
    EXPECT_NEAR(child->transform().position().x, 11, 1e-4);
    Vec3 e = child->transform().eulerAngles();
    EXPECT_NEAR(e.y, 90, 1e-3);
}

}  // namespace
