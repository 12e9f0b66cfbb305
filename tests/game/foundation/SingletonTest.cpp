/*
 * Exercises the component singleton and the marker that carries objects across scene loads, with a
 * fresh World installed as the current service for each test. Frame() drives that world by hand,
 * so updates, delayed calls and the clean-up of destroyed objects run when a test asks for them.
 * The log capture sits beside it so that a test can check a warning's text and level as well as
 * the returned pointer.
 */
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "game/foundation/DontDestroy.h"
#include "game/foundation/FoundationComponents.h"
#include "game/foundation/MSingleton.h"

using namespace game;

namespace {

class FirstManager : public MSingleton<FirstManager> {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

class NeverCreatedManager : public MSingleton<NeverCreatedManager> {};

struct SingletonTest : ::testing::Test {
    World world;
    // Declared after world because it holds its address: members are destroyed in reverse order,
    // so this goes away while the world still exists.
    engine::ScopedService<World> installed{&world};
    engine::LogCapture log;
    void Frame() {
        world.clock().BeginFrame(1.0f / 60);
        world.RunUpdate();
        world.RunInvokes();
        world.RunLateUpdate();
        world.FlushDestroyed();
    }
};

}  // namespace

TEST_F(SingletonTest, SecondComponentStaysAnOrdinaryComponent) {
    auto* first = world.NewGameObject("first")->AddComponent<FirstManager>();
    auto* second = world.NewGameObject("second")->AddComponent<FirstManager>();
    EXPECT_EQ(FirstManager::Instance(), first);
    Frame();
    Frame();
    EXPECT_EQ(second->updates, 2);  // not destroyed, not disabled
    EXPECT_TRUE(second->IsAlive());
    EXPECT_EQ(FirstManager::Instance(), first);
    EXPECT_FALSE(log.Contains("forget addComponent"));
}

TEST_F(SingletonTest, MissingInstanceWarnsWithTheFixedTextAndYieldsNothing) {
    EXPECT_EQ(NeverCreatedManager::Instance(), nullptr);
    // Fatal on purpose, since the checks below index the first line.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text,
              "NeverCreatedManager forget addComponent ? /// get _instance before this.awake? /// "
              "forge base.awake ? ");
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
}

TEST_F(SingletonTest, DontDestroyKeepsItsObjectAcrossSceneLoadsUnlessEditor) {
    RegisterFoundationComponents();
    world.SetSceneLoader([](World& w, std::string_view name) {
        w.NewGameObject(std::string(name) + "_Sky");
        return true;
    });
    GameObject* managers = world.CreateObject("Managers");
    managers->AddComponent<DontDestroy>();
    world.Birth(managers);
    GameObject* editorOnly = world.CreateObject("EditorCamera");
    // Set between CreateObject and Birth, so the value is in place when the object comes to life.
    editorOnly->AddComponent<DontDestroy>()->isEditor = true;
    world.Birth(editorOnly);
    world.NewGameObject("Plain");

    // A copy made from a template keeps its designer value.
    WeakRef<GameObject> copy(world.Instantiate(editorOnly));

    ASSERT_TRUE(world.LoadScene("SnowScene"));
    Frame();
    EXPECT_NE(world.Find("Managers"), nullptr);
    EXPECT_EQ(world.Find("EditorCamera"), nullptr);
    EXPECT_EQ(world.Find("Plain"), nullptr);
    // Managers survives with isEditor at its default, so a copy that lost the true value would
    // still be here.
    EXPECT_FALSE(copy);
    EXPECT_NE(world.Find("SnowScene_Sky"), nullptr);

    ASSERT_TRUE(world.LoadScene("CityScene"));
    Frame();
    EXPECT_NE(world.Find("Managers"), nullptr);
    EXPECT_EQ(world.Find("SnowScene_Sky"), nullptr);
}
