// A listener destroyed by an earlier listener of the same broadcast is not called: a
// destroyed component is dead at once for the bus too, even though its memory is only
// released at the end of the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bus/Messenger.h"
#include "engine/core/Core.h"

using namespace engine;

namespace {

std::vector<std::string>* gHeard = nullptr;

class Hearer : public Component {
public:
    std::string tag;
    Hearer* victim = nullptr;            // destroyed (the component) on hearing
    GameObject* victimObject = nullptr;  // destroyed (the whole object) on hearing
    void Hear() {
        gHeard->push_back(tag);
        if (victim) world().Destroy(victim);
        if (victimObject) world().Destroy(victimObject);
        victim = nullptr;
        victimObject = nullptr;
    }
};

struct DeliveryFixture : ::testing::Test {
    std::vector<std::string> heard;
    MessageBus bus;
    ScopedService<MessageBus> installedBus{&bus};
    World world;
    ScopedService<World> installedWorld{&world};
    void SetUp() override { gHeard = &heard; }
    Hearer* Make(const std::string& tag) {
        auto* h = world.NewGameObject(tag)->AddComponent<Hearer>();
        h->tag = tag;
        Messenger::AddListener("Messenger_Test", h, &Hearer::Hear);
        return h;
    }
};

TEST_F(DeliveryFixture, AComponentDestroyedByAnEarlierListenerIsSkipped) {
    Hearer* a = Make("a");
    Hearer* b = Make("b");
    Make("c");
    a->victim = b;
    Messenger::Broadcast("Messenger_Test");
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "c"}));
    world.FlushDestroyed();
    heard.clear();
    Messenger::Broadcast("Messenger_Test");
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "c"}));
}

TEST_F(DeliveryFixture, AnObjectDestroyedByAnEarlierListenerIsSkipped) {
    Hearer* a = Make("a");
    Hearer* b = Make("b");
    a->victimObject = b->gameObject();
    Messenger::Broadcast("Messenger_Test");
    EXPECT_EQ(heard, (std::vector<std::string>{"a"}));
    world.FlushDestroyed();
    EXPECT_EQ(bus.ListenerCount("Messenger_Test"), 1);
}

}  // namespace
