/*
 * Drives a scene load one step at a time and checks what the world shows in between. The fixture
 * starts in the Menu scene with a surviving Keeper object; a SceneLoadOperation then prepares Race
 * through the service and swaps it in only when activation is allowed. Dropping the operation
 * early or asking for a missing scene must leave Menu as it was.
 */
#include "ContentFixture.h"
#include "engine/content/SceneLoadOperation.h"

using namespace content_test;

namespace {

// Keeper/Radio is not in this scene; the fixture creates it beforehand, and it survives the
// change. Sun has no probe, so two probes wake in all.
const char* kRace = R"({"name": "Race", "objects": [
  {"name": "Track", "components": [{"type": "ContentProbe", "fields": {"target": "Keeper/Radio"}}]},
  {"name": "Sky", "components": [{"type": "ContentProbe", "fields": {"target": "Track"}}]},
  {"name": "Sun"}]})";

const char* kMenu = R"({"name": "Menu", "objects": [{"name": "Logo"}]})";

struct SceneLoadFixture : ContentFixture {
    World world;
    std::unique_ptr<ResourceService> service;
    GameObject* keeper = nullptr;
    void SetUp() override {
        ContentFixture::SetUp();
        Write("scenes/Race.json", kRace);
        Write("scenes/Menu.json", kMenu);
        service = std::make_unique<ResourceService>(root);
        // The world loads scenes through this loader, so it has to be set before the LoadScene
        // call below.
        world.SetSceneLoader(service->SceneLoader());
        keeper = world.NewGameObject("Keeper");
        world.NewGameObject("Radio", &keeper->transform());
        keeper->SetDontDestroyOnLoad(true);
        ASSERT_TRUE(world.LoadScene("Menu"));
        // The counter is static, so it is set to zero here and the tests count only what they load
        // themselves.
        ContentProbe::awakes = 0;
    }
};

TEST_F(SceneLoadFixture, TheSceneIsBuiltAPieceAStepAndShowsOnlyWhenAllowed) {
    SceneLoadOperation load(*service, world, "Race");
    load.allowSceneActivation = false;
    // The starting value is stored first, so five steps give six entries. The limit of 20 ends the
    // loop should progress ever stall.
    std::vector<float> progress{load.progress()};
    for (int i = 0; i < 20 && load.progress() < SceneLoadOperation::kPreparedProgress; ++i) {
        load.Step();
        progress.push_back(load.progress());
    }
    // Read, parse and three objects: the bar has something to show at every step.
    EXPECT_EQ(progress.size(), 6u);
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);

    // Prepared but held: nothing of it runs and the old scene stays.
    for (int i = 0; i < 5; ++i) load.Step();
    EXPECT_FALSE(load.isDone());
    EXPECT_EQ(ContentProbe::awakes, 0);
    EXPECT_EQ(world.activeSceneName(), "Menu");
    EXPECT_NE(world.Find("Logo"), nullptr);
    EXPECT_EQ(world.Find("Track"), nullptr);

    load.allowSceneActivation = true;
    load.Step();
    EXPECT_TRUE(load.isDone());
    EXPECT_FALSE(load.failed());
    EXPECT_FLOAT_EQ(load.progress(), 1);
    EXPECT_EQ(world.activeSceneName(), "Race");
    EXPECT_EQ(world.Find("Logo"), nullptr);
    ASSERT_NE(world.Find("Track"), nullptr);
    EXPECT_EQ(ContentProbe::awakes, 2);
    // References reach the new scene's roots and what survived the change.
    EXPECT_EQ(world.Find("Track")->GetComponent<ContentProbe>()->target.Get(),
              world.Find("Keeper/Radio"));
    EXPECT_EQ(world.Find("Sky")->GetComponent<ContentProbe>()->target.Get(), world.Find("Track"));
    EXPECT_EQ(world.Find("Keeper"), keeper);
    EXPECT_EQ(world.Find("Track")->sceneName(), "Race");
}

TEST_F(SceneLoadFixture, ALoadDroppedHalfwayLeavesTheCurrentSceneAndNothingBehind) {
    const size_t before = world.ObjectCount();
    {
        SceneLoadOperation load(*service, world, "Race");
        load.allowSceneActivation = false;
        // Four of the five preparing steps: reading, parsing and two of the three objects, so
        // there is something half built to drop.
        for (int i = 0; i < 4; ++i) load.Step();
    }
    // Destroyed objects leave the world at the flush, so the count is compared after it.
    world.FlushDestroyed();
    EXPECT_EQ(world.activeSceneName(), "Menu");
    EXPECT_EQ(world.ObjectCount(), before);
    EXPECT_EQ(ContentProbe::awakes, 0);
}

TEST_F(SceneLoadFixture, AMissingSceneFailsWithALogLineAndKeepsTheWorld) {
    SceneLoadOperation load(*service, world, "Nowhere");
    load.Step();
    // A failed load is also done, so waiting for isDone alone does not tell success from failure.
    EXPECT_TRUE(load.isDone());
    EXPECT_TRUE(load.failed());
    EXPECT_TRUE(log.Contains("no scene \"Nowhere\"")) << LogText();
    EXPECT_EQ(world.activeSceneName(), "Menu");
    EXPECT_NE(world.Find("Logo"), nullptr);
}

}  // namespace
