/*
 * Checks how the pool creates, hands out and takes back copies of a template for each Pool_Type.
 * The fixture builds a world with its clock, writes two small templates to disk and adds a Pool
 * component; tests then call the pool directly and step frames by hand. A kind learns its path
 * from the first GetItem, Preload or InitPool that names one, and later calls may leave it out.
 * Returned copies wait inactive on a stack per kind, while delayed returns sit in one list until
 * their time has passed.
 */
#include "game/foundation/Pool.h"

#include <gtest/gtest.h>

#include "FoundationFixture.h"
#include "game/foundation/FoundationComponents.h"

using namespace game;
using foundation_test::TempContentTest;

namespace {

constexpr const char* kSparkPath = "3.Effect/Spark";
constexpr const char* kOtherPath = "3.Effect/Other";

// The scoped services point to the world and its clock, so they must be declared after it in order
// to be released first.
struct PoolTest : TempContentTest {
    World world;
    engine::ScopedService<World> installedWorld{&world};
    engine::ScopedService<engine::Clock> installedClock{&world.clock()};
    Pool* pool = nullptr;

    // The base SetUp must come first, because Write needs its root folder. Components are
    // registered and templates written before the pool is made.
    void SetUp() override {
        TempContentTest::SetUp();
        RegisterFoundationComponents();
        Write(std::string(kSparkPath) + ".json", R"({"name": "Spark", "position": [1, 2, 3]})");
        Write(std::string(kOtherPath) + ".json", R"({"name": "Other"})");
        pool = world.NewGameObject("Pool")->AddComponent<Pool>();
    }
    // One frame by hand. The clock advances first, so that the updates see the new time, and
    // destroyed objects are flushed last.
    void Frame(float dt = 1.0f / 60) {
        world.clock().BeginFrame(dt);
        world.RunUpdate();
        world.RunInvokes();
        world.RunLateUpdate();
        world.FlushDestroyed();
    }
    // Runs frames of `dt` until `seconds` of real time have passed.
    void RunFor(float seconds, float dt = 0.05f) {
        // The small margin absorbs rounding in the repeated sum, so one second in steps of 0.05
        // gives 20 frames and not 21.
        for (float t = 0; t < seconds - 1e-4f; t += dt) Frame(dt);
    }
    // A kind that was never set up counts as 0, the same as one whose stack is empty.
    size_t Waiting(Pool_Type type) const {
        const Pool::PrefabPool* p = pool->GetPrefabPool(type);
        return p ? p->despawnPoolList.size() : 0;
    }
    Transform* poolNode() const { return &pool->transform(); }
};

}  // namespace

TEST_F(PoolTest, RegistersAsTheSingleton) {
    EXPECT_EQ(Pool::Instance(), pool);
}

TEST_F(PoolTest, EmptyStackMakesExactlyOneCopyAndHandsItOutActive) {
    const size_t before = world.ObjectCount();
    GameObject* item = pool->GetItem(Pool_Type::NormalSmoke, kSparkPath);
    ASSERT_NE(item, nullptr);
    // Exactly one more object: loading the template must not leave an additional one in the world.
    EXPECT_EQ(world.ObjectCount(), before + 1);
    EXPECT_TRUE(item->activeSelf());
    EXPECT_EQ(item->name(), "Spark");
    EXPECT_EQ(item->transform().parent(), poolNode());
    EXPECT_EQ(item->transform().localPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(Waiting(Pool_Type::NormalSmoke), 0u);
}

// The stack hands out the newest return first: a, b, c go in, and c, b, a come out. Only the first
// call names a path, since the kind remembers it.
TEST_F(PoolTest, LastReturnedIsFirstHandedOut) {
    GameObject* a = pool->GetItem(Pool_Type::RankText, kSparkPath);
    GameObject* b = pool->GetItem(Pool_Type::RankText);
    GameObject* c = pool->GetItem(Pool_Type::RankText);
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    pool->Despawn(Pool_Type::RankText, a);
    pool->Despawn(Pool_Type::RankText, b);
    pool->Despawn(Pool_Type::RankText, c);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(Waiting(Pool_Type::RankText), 3u);
    const size_t count = world.ObjectCount();
    EXPECT_EQ(pool->GetItem(Pool_Type::RankText), c);
    EXPECT_EQ(pool->GetItem(Pool_Type::RankText), b);
    EXPECT_EQ(pool->GetItem(Pool_Type::RankText), a);
    // The same count as before shows that all three were reused and none was created.
    EXPECT_EQ(world.ObjectCount(), count);
}

// Returning a copy moves it back under the pool's node but leaves its position alone. The x of 5
// set here survives the next GetItem instead of going back to the template's 1.
TEST_F(PoolTest, HandedOutCopyKeepsWhereItWasLeft) {
    GameObject* holder = world.NewGameObject("Holder");
    GameObject* item = pool->GetItem(Pool_Type::Trail, kSparkPath);
    item->transform().SetParent(&holder->transform());
    item->transform().SetLocalPosition(Vec3(5, 0, 0));
    pool->Despawn(Pool_Type::Trail, item);
    EXPECT_EQ(item->transform().parent(), poolNode());
    GameObject* again = pool->GetItem(Pool_Type::Trail);
    EXPECT_EQ(again, item);
    EXPECT_EQ(again->transform().parent(), poolNode());
    EXPECT_FLOAT_EQ(again->transform().position().x, 5.0f);  // the caller places it
}

TEST_F(PoolTest, DelayedDespawnIgnoresTheParentAndReturnsUnderTheKindsParentLater) {
    GameObject* holder = world.NewGameObject("Holder");
    GameObject* ignored = world.NewGameObject("Ignored");
    GameObject* later = world.NewGameObject("LaterParent");
    GameObject* item = pool->GetItem(Pool_Type::KeyEffect, kSparkPath);
    item->transform().SetParent(&holder->transform());

    // With a delay above zero the parent argument is dropped: the copy stays active under its
    // holder, and the parent stored for the kind does not change.
    pool->Despawn(Pool_Type::KeyEffect, item, 2.0f, &ignored->transform());
    EXPECT_TRUE(item->activeSelf());
    EXPECT_EQ(item->transform().parent(), &holder->transform());
    EXPECT_EQ(pool->GetPrefabPool(Pool_Type::KeyEffect)->parent.Get(), poolNode());

    RunFor(1.0f);
    // Meanwhile another return names a new parent for the kind.
    GameObject* other = pool->GetItem(Pool_Type::KeyEffect);
    // With no delay the parent is taken, and it becomes the parent of the whole kind. The first
    // copy is still out, so this one is a second copy.
    pool->Despawn(Pool_Type::KeyEffect, other, 0, &later->transform());
    // Now 1.9 of the 2 seconds have passed; the next 0.15 go beyond the limit.
    RunFor(0.9f);
    EXPECT_TRUE(item->activeSelf());
    RunFor(0.15f);
    EXPECT_FALSE(item->activeSelf());
    // The parent is looked up when the delay ends, so the copy lands under the one named in the
    // meantime.
    EXPECT_EQ(item->transform().parent(), &later->transform());
    EXPECT_TRUE(pool->GetDelayDespawnList().empty());
    EXPECT_EQ(Waiting(Pool_Type::KeyEffect), 2u);
}

// The delay runs on scaled time. One second before the pause and 1.9 after it make 2.9 of 3, and
// the ten paused seconds add nothing; another 0.15 completes it.
TEST_F(PoolTest, DelayedDespawnWaitsWhileTheGameIsPaused) {
    GameObject* item = pool->GetItem(Pool_Type::DownSmoke, kSparkPath);
    pool->Despawn(Pool_Type::DownSmoke, item, 3.0f);
    RunFor(1.0f);
    world.clock().timeScale = 0;
    RunFor(10.0f);
    EXPECT_TRUE(item->activeSelf());
    world.clock().timeScale = 1;
    RunFor(1.9f);
    EXPECT_TRUE(item->activeSelf());
    RunFor(0.15f);
    EXPECT_FALSE(item->activeSelf());
}

// Entries a and c are both due after half a second, and b between them must stay in the list
// untouched.
TEST_F(PoolTest, DueEntriesReturnInOneFrameFromTheLastEntry) {
    GameObject* a = pool->GetItem(Pool_Type::SnowManEffect, kSparkPath);
    GameObject* b = pool->GetItem(Pool_Type::SnowManEffect);
    GameObject* c = pool->GetItem(Pool_Type::SnowManEffect);
    pool->Despawn(Pool_Type::SnowManEffect, a, 0.5f);
    pool->Despawn(Pool_Type::SnowManEffect, b, 5.0f);
    pool->Despawn(Pool_Type::SnowManEffect, c, 0.5f);
    RunFor(0.6f);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    EXPECT_FALSE(c->activeSelf());
    ASSERT_EQ(pool->GetDelayDespawnList().size(), 1u);
    // Walking from the last entry returned c first, so a is on top of the stack.
    EXPECT_EQ(pool->GetItem(Pool_Type::SnowManEffect), a);
    EXPECT_EQ(pool->GetItem(Pool_Type::SnowManEffect), c);
}

TEST_F(PoolTest, TwoPreloadsCreateOnceAndTheFirstPathStays) {
    const size_t before = world.ObjectCount();
    pool->Preload(Pool_Type::Robot, kSparkPath, 3);
    EXPECT_EQ(world.ObjectCount(), before + 3);
    EXPECT_EQ(Waiting(Pool_Type::Robot), 3u);
    for (const auto& copy : pool->GetPrefabPool(Pool_Type::Robot)->despawnPoolList) {
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_EQ(copy->transform().parent(), poolNode());
    }
    // The second preload is ignored as a whole: it neither changes the path nor fills the stack up
    // to 10.
    pool->Preload(Pool_Type::Robot, kOtherPath, 10);
    EXPECT_EQ(world.ObjectCount(), before + 3);
    // False means that the kind was already set up and keeps its first path.
    EXPECT_FALSE(pool->InitPool(Pool_Type::Robot, kOtherPath));
    EXPECT_EQ(pool->GetPrefabPool(Pool_Type::Robot)->path, kSparkPath);
    EXPECT_EQ(pool->GetItem(Pool_Type::Robot, kOtherPath)->name(), "Spark");
}

TEST_F(PoolTest, UninitialisedKindLogsTheFixedError) {
    EXPECT_EQ(pool->GetItem(Pool_Type::SnowManEffect), nullptr);
    EXPECT_TRUE(
        log.Contains("Type ; SnowManEffect not be initialized. Excute GetItem(type, path) or "
                     "Preload(type, path) before this."));
    // The failed request must not set the kind up as a side effect.
    EXPECT_EQ(pool->GetPrefabPool(Pool_Type::SnowManEffect), nullptr);
}

TEST_F(PoolTest, ReturnWithAParentMovesTheKindForLaterCopies) {
    GameObject* spare = world.NewGameObject("SpareNode");
    GameObject* a = pool->GetItem(Pool_Type::SkinItem, kSparkPath);
    pool->Despawn(Pool_Type::SkinItem, a, 0, &spare->transform());
    EXPECT_EQ(a->transform().parent(), &spare->transform());
    // Taking a out again empties the stack, so the next call has to create a copy, and that copy
    // shows which parent the kind now uses.
    EXPECT_EQ(pool->GetItem(Pool_Type::SkinItem), a);
    GameObject* fresh = pool->GetItem(Pool_Type::SkinItem);
    EXPECT_EQ(fresh->transform().parent(), &spare->transform());
    // Without a parent argument the copy goes to the kind's current parent, not back to the pool's
    // node.
    pool->Despawn(Pool_Type::SkinItem, fresh);
    EXPECT_EQ(fresh->transform().parent(), &spare->transform());
}

// Delayed entries of the named kind return at once, long before their three seconds; those of
// another kind keep waiting.
TEST_F(PoolTest, DespawnItemImmediateReturnsOnlyThatKind) {
    GameObject* smoke = pool->GetItem(Pool_Type::NormalSmoke, kSparkPath);
    GameObject* key = pool->GetItem(Pool_Type::KeyEffect, kOtherPath);
    pool->Despawn(Pool_Type::NormalSmoke, smoke, 3);
    pool->Despawn(Pool_Type::KeyEffect, key, 3);
    pool->DespawnItemImmediate(Pool_Type::NormalSmoke);
    EXPECT_FALSE(smoke->activeSelf());
    EXPECT_TRUE(key->activeSelf());
    ASSERT_EQ(pool->GetDelayDespawnList().size(), 1u);
    EXPECT_EQ(pool->GetDelayDespawnList()[0].type, Pool_Type::KeyEffect);
}

TEST_F(PoolTest, MissingTemplateAndDestroyedCopiesAreNotHandedOut) {
    // InitPool succeeds because it does not check the template; the missing file shows only when
    // GetItem needs a copy.
    EXPECT_TRUE(pool->InitPool(Pool_Type::EndlessTip, "4.UI/Nothing"));
    EXPECT_EQ(pool->GetItem(Pool_Type::EndlessTip), nullptr);
    EXPECT_TRUE(log.Contains("Pool : EndlessTip has no template at \"4.UI/Nothing\""));

    GameObject* a = pool->GetItem(Pool_Type::Point, kSparkPath);
    GameObject* b = pool->GetItem(Pool_Type::Point);
    pool->Despawn(Pool_Type::Point, a);
    pool->Despawn(Pool_Type::Point, b);
    // This copy was returned last and lies on top of the stack. GetItem has to pass over it and
    // hand out a; after that the stack is empty and a new, living copy is made.
    world.Destroy(b);  // someone else destroyed a waiting copy
    Frame();
    EXPECT_EQ(pool->GetItem(Pool_Type::Point), a);
    GameObject* c = pool->GetItem(Pool_Type::Point);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsAlive());
}
