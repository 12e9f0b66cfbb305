/*
 * Loads whole scenes through World::LoadScene and checks the objects, references and survivors
 * that result. The fixture writes a prefab and three scene files, one of them cut short, and
 * installs the service's loader in the world. References must be in place before any component
 * wakes, even those that lead to a later root or into a nested prefab.
 */
#include "ContentFixture.h"

using namespace content_test;

namespace {

// This path counts from the prefab's root, so it still holds when the scene renames the copy to
// Player. Paths in a scene file start with the name of a root object instead, as in "Player/Body".
const char* kHero = R"({"name": "Hero", "children": [{"name": "Body"}],
  "components": [{"type": "ContentProbe", "fields": {"target": "Body"}}]})";

// References cross roots both ways and reach into a nested prefab's copy.
const char* kMenu = R"({
  "name": "Menu",
  "objects": [
    {"name": "UIRoot", "children": [
      {"name": "MainUI", "components": [{"type": "ContentProbe", "fields": {"target": "Manager"}}]}]},
    {"name": "Manager", "components": [{"type": "ContentProbe",
      "fields": {"target": "UIRoot/MainUI", "items": ["UIRoot", "Player/Body"]}}]},
    {"prefab": "Riders/Hero", "name": "Player", "position": [0, 1, 0]}
  ]
})";

// The target lies outside this scene and resolves only if a Keeper with a Radio child is already
// in the world.
const char* kRace = R"({"name": "Race", "objects": [
  {"name": "Track", "components": [{"type": "ContentProbe", "fields": {"target": "Keeper/Radio"}}]}]})";

struct SceneFixture : ContentFixture {
    World world;
    std::unique_ptr<ResourceService> service;
    void SetUp() override {
        ContentFixture::SetUp();
        WritePrefab("Riders/Hero", kHero);
        Write("scenes/Menu.json", kMenu);
        Write("scenes/Race.json", kRace);
        // The text stops inside the array, so the file exists but cannot be parsed.
        Write("scenes/Broken.json", R"({"objects": [)");
        service = std::make_unique<ResourceService>(root);
        world.SetSceneLoader(service->SceneLoader());
    }
};

TEST_F(SceneFixture, SceneBuildsResolvesAcrossRootsBeforeAwakeAndTagsItsObjects) {
    ASSERT_TRUE(world.LoadScene("Menu"));
    EXPECT_TRUE(log.Lines().empty()) << LogText();
    EXPECT_EQ(world.activeSceneName(), "Menu");
    GameObject* mainUI = world.Find("UIRoot/MainUI");
    GameObject* manager = world.Find("Manager");
    GameObject* player = world.Find("Player");
    ASSERT_NE(mainUI, nullptr);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(player, nullptr);

    auto* managerProbe = manager->GetComponent<ContentProbe>();
    EXPECT_EQ(managerProbe->target.Get(), mainUI);
    EXPECT_EQ(mainUI->GetComponent<ContentProbe>()->target.Get(), manager);  // a later root
    ASSERT_EQ(managerProbe->items.size(), 2u);
    EXPECT_EQ(managerProbe->items[0].Get(), world.Find("UIRoot"));
    EXPECT_EQ(managerProbe->items[1].Get(), world.Find("Player/Body"));
    EXPECT_EQ(player->GetComponent<ContentProbe>()->target.Get(), world.Find("Player/Body"));

    // Every probe woke once, already holding its reference.
    EXPECT_EQ(ContentProbe::awakes, 3);
    // MainUI points at Manager, a root listed after its own. Its target can be set on waking only
    // if all roots are built and linked first; waking each root as it is built would fail here.
    EXPECT_TRUE(mainUI->GetComponent<ContentProbe>()->targetSetAtAwake);
    EXPECT_TRUE(managerProbe->targetSetAtAwake);
    EXPECT_EQ(mainUI->sceneName(), "Menu");
    EXPECT_EQ(world.Find("Player/Body")->sceneName(), "Menu");
    // The nested template was not woken or put into the scene.
    EXPECT_FALSE(service->LoadPrefab("Riders/Hero")->born());
}

TEST_F(SceneFixture, LoadingAnotherSceneReplacesThePreviousOneAndKeepsSurvivors) {
    GameObject* keeper = world.NewGameObject("Keeper");
    world.NewGameObject("Radio", &keeper->transform());
    keeper->SetDontDestroyOnLoad(true);
    ASSERT_TRUE(world.LoadScene("Menu"));
    // A weak reference can still be asked after its object is destroyed, where a raw pointer would
    // dangle.
    WeakRef<GameObject> oldManager(world.Find("Manager"));
    ASSERT_TRUE(world.LoadScene("Race"));
    // The old scene's objects are gone for certain only after the flush, so the checks follow it.
    world.FlushDestroyed();
    EXPECT_FALSE(oldManager);
    EXPECT_EQ(world.Find("UIRoot"), nullptr);
    EXPECT_EQ(world.Find("Player"), nullptr);
    ASSERT_NE(world.Find("Track"), nullptr);
    EXPECT_EQ(world.Find("Keeper"), keeper);
    // A scene may point at an object that survived from before.
    EXPECT_EQ(world.Find("Track")->GetComponent<ContentProbe>()->target.Get(),
              world.Find("Keeper/Radio"));
    EXPECT_EQ(world.activeSceneName(), "Race");
    // Keeper and Track; Radio is a child and does not count as a root.
    EXPECT_EQ(world.Roots().size(), 2u);
}

TEST_F(SceneFixture, MissingOrBrokenScenesFailWithALogLine) {
    EXPECT_FALSE(world.LoadScene("Nowhere"));
    EXPECT_TRUE(log.Contains("no scene \"Nowhere\"")) << LogText();
    EXPECT_FALSE(world.LoadScene("Broken"));
    EXPECT_TRUE(log.Contains("scenes/Broken.json: not valid JSON")) << LogText();
    // Neither failure may leave half-built objects in the world.
    EXPECT_EQ(world.ObjectCount(), 0u);
    // A scene that is fine after a broken one still loads.
    EXPECT_TRUE(world.LoadScene("Menu"));
}

}  // namespace
