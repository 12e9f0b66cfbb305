// Instantiate copies through the registry: references into the copied tree follow the
// copy (registered fields by themselves, anything else through OnCloned), and what
// cannot be copied is refused whole, with the type named as it is written.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Core.h"

using namespace engine;

namespace {

// Keeps pointers the registry knows nothing about: a raw transform of its own tree, an
// unregistered weak reference, and one to an object outside the tree.
class Rig : public Component {
public:
    Transform* hand = nullptr;
    WeakRef<GameObject> head;
    WeakRef<GameObject> target;  // outside the tree: stays as it is
    int cloned = 0;
    void OnCloned(const CloneMap& map) override {
        hand = map.Remap(hand);
        head = WeakRef<GameObject>(map.Remap(head.Get()));
        target = WeakRef<GameObject>(map.Remap(target.Get()));
        ++cloned;
        awakeSawHand = false;
    }
    bool awakeSawHand = false;
    void Awake() override { awakeSawHand = hand && hand->gameObject()->name() == "Hand"; }
};

class NotRegistered : public Component {};

class Unique : public Component {
public:
    Unique() = default;
    Unique(const Unique&) = delete;
};

struct CloneFixture : ::testing::Test {
    World world;
    ScopedService<World> installed{&world};
    LogCapture log;
    void SetUp() override {
        ComponentRegistry::Instance().Register<Rig>("Rig");
        ComponentRegistry::Instance().Register<Unique>("Unique");
    }
    // Body > Arm > Hand, and Body > Head; the rig on Body points into it.
    GameObject* MakeBody(GameObject* outside) {
        GameObject* body = world.CreateObject("Body");
        GameObject* arm = world.CreateObject("Arm", &body->transform());
        GameObject* hand = world.CreateObject("Hand", &arm->transform());
        GameObject* head = world.CreateObject("Head", &body->transform());
        auto* rig = body->AddComponent<Rig>();
        rig->hand = &hand->transform();
        rig->head = WeakRef<GameObject>(head);
        rig->target = WeakRef<GameObject>(outside);
        world.Birth(body);
        return body;
    }
};

TEST_F(CloneFixture, ReferencesIntoTheTreeFollowTheCopyBeforeItWakes) {
    GameObject* outside = world.NewGameObject("Flag");
    GameObject* body = MakeBody(outside);
    GameObject* copy = world.Instantiate(body);
    ASSERT_NE(copy, nullptr);
    auto* rig = copy->GetComponent<Rig>();
    EXPECT_EQ(rig->cloned, 1);
    EXPECT_EQ(rig->hand, copy->transform().Find("Arm/Hand"));
    EXPECT_EQ(rig->head.Get(), copy->transform().Find("Head")->gameObject());
    EXPECT_EQ(rig->target.Get(), outside);
    EXPECT_TRUE(rig->awakeSawHand);
    // The original is untouched, and survives its copy going.
    auto* original = body->GetComponent<Rig>();
    EXPECT_EQ(original->hand, body->transform().Find("Arm/Hand"));
    EXPECT_EQ(original->cloned, 0);
    world.Destroy(copy);
    world.FlushDestroyed();
    EXPECT_EQ(original->hand->gameObject()->name(), "Hand");
}

struct RefusedCase {
    const char* name;
    std::function<void(GameObject* child)> spoil;
    const char* expectedLine;
};

class RefusedCopy : public CloneFixture, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedCopy, NothingIsCopiedAndTheTypeIsNamed) {
    GameObject* body = MakeBody(nullptr);
    GetParam().spoil(body->transform().Find("Arm")->gameObject());
    size_t before = world.ObjectCount();
    EXPECT_EQ(world.Instantiate(body), nullptr);
    world.FlushDestroyed();
    EXPECT_EQ(world.ObjectCount(), before);
    EXPECT_TRUE(log.Contains(GetParam().expectedLine)) << log.Lines().back().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCopy,
    ::testing::Values(RefusedCase{"Unregistered",
                                  [](GameObject* arm) { arm->AddComponent<NotRegistered>(); },
                                  "cannot copy \"Arm\": its component (anonymous "
                                  "namespace)::NotRegistered is not registered"},
                      RefusedCase{"NoCopyConstructor",
                                  [](GameObject* arm) { arm->AddComponent<Unique>(); },
                                  "cannot copy \"Arm\": its component (anonymous "
                                  "namespace)::Unique has no copy constructor"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(CloneFixture, ADestroyedOriginalIsNotCopied) {
    GameObject* body = MakeBody(nullptr);
    world.Destroy(body);
    EXPECT_EQ(world.Instantiate(body), nullptr);
    EXPECT_TRUE(log.Contains("\"Body\" was destroyed and cannot be copied"));
}

TEST_F(CloneFixture, DestroyedPartsOfTheOriginalAreLeftOut) {
    GameObject* body = MakeBody(nullptr);
    GameObject* spare = world.NewGameObject("Spare", &body->transform());
    spare->AddComponent<NotRegistered>();
    world.Destroy(spare);  // gone, so it no longer stands in the way
    GameObject* copy = world.Instantiate(body);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().Find("Spare"), nullptr);
    EXPECT_EQ(copy->transform().childCount(), 2);
}

}  // namespace
