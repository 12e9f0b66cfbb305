/*
 * Turns prefab JSON into trees of game objects and checks the values, the references by path,
 * nested prefabs with overrides, designer settings and the handling of bad input. Most tests write
 * JSON below the fixture's root, load it through a ResourceService and examine the template that
 * comes back; one hands text straight to a PrefabBuilder. The log counts as part of the result,
 * since bad input has to be named there. The static counter in ContentProbe tells sleeping
 * templates from the copies that World::Instantiate wakes.
 */
#include <glm/gtc/epsilon.hpp>

#include "ContentFixture.h"

using namespace content_test;

namespace {

// Reference paths are counted from the prefab's root and leave its own name out: "Body/Head", not
// "Player/Body/Head". A "." is the root itself, even when written deeper down, so the peer of
// Head's probe is the probe on Player and not its own.
const char* kPlayer = R"({
  "name": "Player", "layer": 8, "tag": "Player",
  "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
  "components": [{"type": "ContentProbe", "fields": {
      "speed": 5, "label": "rider", "offset": [0, 1, 0],
      "target": "Body/Head", "anchor": "Body", "peer": "", "items": ["Body", "Body/Head", "."]}}],
  "children": [
    {"name": "Body", "active": false, "children": [
      {"name": "Head", "components": [{"type": "ContentProbe", "fields": {"peer": "."}}]}]}
  ]
})";

// A course that nests the player and adjusts the copy.
const char* kCourse = R"({
  "name": "Course",
  "children": [
    {"prefab": "Riders/Player", "name": "Hero", "position": [0, 0, 10], "active": false, "layer": 3,
     "components": [
       {"type": "ContentProbe", "fields": {"speed": 7, "target": "Flag"}},
       {"type": "ContentMarker", "fields": {"level": 4}}]},
    {"name": "Flag"}
  ]
})";

// Each component may differ by up to 1e-4, because a rotation given in degrees goes through float
// trigonometry and need not yield exact ones and zeros.
bool Near(Vec3 a, Vec3 b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

TEST_F(ContentFixture, PrefabBuildsObjectsComponentsValuesAndReferencesByPath) {
    WritePrefab("Riders/Player", kPlayer);
    ResourceService service(root);
    GameObject* player = service.LoadPrefab("Riders/Player");
    ASSERT_NE(player, nullptr) << LogText();
    EXPECT_EQ(log.Count("warning"), 0);
    EXPECT_TRUE(log.Lines().empty()) << LogText();

    EXPECT_EQ(player->name(), "Player");
    EXPECT_EQ(player->layer(), 8);
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_TRUE(Near(player->transform().localPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(player->transform().localScale(), {2, 2, 2}));
    // A turn of 90 about Y carries +Z onto +X (x = sin 90 = 1, z = cos 90 = 0), which fixes both
    // the unit, degrees, and the direction of the turn.
    EXPECT_TRUE(Near(player->transform().localRotation() * Vec3(0, 0, 1), {1, 0, 0}));
    GameObject* body = Child(player, "Body");
    GameObject* head = Child(player, "Body/Head");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(head, nullptr);
    EXPECT_FALSE(body->activeSelf());

    auto* probe = player->GetComponent<ContentProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->speed, 5);
    EXPECT_EQ(probe->label, "rider");
    EXPECT_TRUE(Near(probe->offset, {0, 1, 0}));
    EXPECT_EQ(probe->target.Get(), head);
    // The type of the field decides what a path yields: "Body" gives a transform here, but the
    // object itself in items.
    EXPECT_EQ(probe->anchor.Get(), &body->transform());
    EXPECT_EQ(probe->peer.Get(), probe);
    ASSERT_EQ(probe->items.size(), 3u);
    EXPECT_EQ(probe->items[0].Get(), body);
    EXPECT_EQ(probe->items[1].Get(), head);
    EXPECT_EQ(probe->items[2].Get(), player);
    EXPECT_EQ(head->GetComponent<ContentProbe>()->peer.Get(), probe);
}

TEST_F(ContentFixture, TemplatesStayUnbornAndOutOfTheGameWorldWhileCopiesWakeUp) {
    WritePrefab("Riders/Player", kPlayer);
    // Declared outside the inner block so that the world and the copy living in it outlast the
    // service.
    World world;
    GameObject* copy = nullptr;
    {
        ResourceService service(root);
        GameObject* player = service.LoadPrefab("Riders/Player");
        ASSERT_NE(player, nullptr);
        EXPECT_FALSE(player->born());
        EXPECT_EQ(ContentProbe::awakes, 0);
        EXPECT_EQ(world.ObjectCount(), 0u);

        // Cached: the second load is the same template, even once the file is gone.
        std::filesystem::remove(root / "resources/Riders/Player.json");
        EXPECT_EQ(service.LoadPrefab("Riders/Player"), player);

        copy = world.Instantiate(player);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->born());
        EXPECT_EQ(&copy->world(), &world);
        // The root's probe wakes; the head's stays asleep under the inactive body.
        EXPECT_EQ(ContentProbe::awakes, 1);
        EXPECT_FALSE(player->born());
        // Instantiating must redirect references into the copy: the path that led to the
        // template's Head now leads to the copy's. References still aimed at the template would
        // lose their objects when the service goes at the end of the block.
        auto* probe = copy->GetComponent<ContentProbe>();
        EXPECT_EQ(probe->target.Get(), Child(copy, "Body/Head"));
        EXPECT_EQ(probe->anchor.Get(), &Child(copy, "Body")->transform());
        EXPECT_EQ(probe->items[2].Get(), copy);
    }
    // The service (and its templates) are gone; the copy is the game's and intact.
    auto* probe = copy->GetComponent<ContentProbe>();
    EXPECT_EQ(probe->speed, 5);
    EXPECT_EQ(probe->target.Get(), Child(copy, "Body/Head"));
    // Player, Body and Head; inactive objects count too.
    EXPECT_EQ(world.ObjectCount(), 3u);
}

TEST_F(ContentFixture, NestedPrefabIsACopyAdjustedByTheNodesOverrides) {
    WritePrefab("Riders/Player", kPlayer);
    WritePrefab("Course/Course", kCourse);
    ResourceService service(root);
    GameObject* course = service.LoadPrefab("Course/Course");
    ASSERT_NE(course, nullptr) << LogText();
    EXPECT_TRUE(log.Lines().empty()) << LogText();
    // Fetched after the course is built, so an override written into the template instead of the
    // copy would show in the last checks.
    GameObject* player = service.LoadPrefab("Riders/Player");
    GameObject* hero = Child(course, "Hero");
    GameObject* flag = Child(course, "Flag");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(flag, nullptr);
    EXPECT_NE(hero, player);
    // Name, active state, layer and position come from the course's node. It gives no tag or
    // scale, so those keep the values of the nested prefab.
    EXPECT_FALSE(hero->activeSelf());
    EXPECT_EQ(hero->layer(), 3);
    EXPECT_EQ(hero->tag(), "Player");
    EXPECT_TRUE(Near(hero->transform().localPosition(), {0, 0, 10}));
    EXPECT_TRUE(Near(hero->transform().localScale(), {2, 2, 2}));

    // Fields land on the component the nested prefab already has.
    ASSERT_EQ(std::count_if(hero->components().begin(), hero->components().end(),
                            [](auto& c) { return dynamic_cast<ContentProbe*>(c.get()); }),
              1);
    auto* probe = hero->GetComponent<ContentProbe>();
    // Overrides merge field by field: the node replaces speed 5 with 7 and does not mention label,
    // which stays.
    EXPECT_EQ(probe->speed, 7);
    EXPECT_EQ(probe->label, "rider");
    // Two starting points meet in one component. The target was written in the course, so its path
    // counts from Course; the anchor was written in the player's file and still counts from the
    // player's copy. Flag is listed after Hero, so the target can only be found once both exist.
    EXPECT_EQ(probe->target.Get(), flag);  // a path from the outer prefab's root, forward
    EXPECT_EQ(probe->anchor.Get(), &Child(hero, "Body")->transform());  // the copy's own body
    EXPECT_EQ(Child(hero, "Body/Head")->GetComponent<ContentProbe>()->peer.Get(), probe);
    // Player has no such component, so here the node's entry adds one instead of adjusting one.
    ASSERT_NE(hero->GetComponent<ContentMarker>(), nullptr);
    EXPECT_EQ(hero->GetComponent<ContentMarker>()->level, 4);

    // The nested template itself is untouched.
    EXPECT_EQ(player->name(), "Player");
    EXPECT_EQ(player->GetComponent<ContentProbe>()->speed, 5);
    EXPECT_EQ(player->GetComponent<ContentMarker>(), nullptr);
}

TEST_F(ContentFixture, DesignerOverridesWinOverTheFileIncludingNestedFieldOverrides) {
    WritePrefab("Riders/Player", kPlayer);
    WritePrefab("Course/Course", kCourse);
    // A key names a component type and a field, not an object, so one setting reaches both
    // prefabs: 9 beats the 5 in Player as well as the 7 that Course gives to Hero. The settings
    // are made before the loads they have to affect.
    settings.Set("ContentProbe.speed", 9);
    settings.Set("ContentMarker.level", 2);
    ResourceService service(root);
    GameObject* course = service.LoadPrefab("Course/Course");
    ASSERT_NE(course, nullptr);
    EXPECT_EQ(service.LoadPrefab("Riders/Player")->GetComponent<ContentProbe>()->speed, 9);
    EXPECT_EQ(Child(course, "Hero")->GetComponent<ContentProbe>()->speed, 9);
    EXPECT_EQ(Child(course, "Hero")->GetComponent<ContentProbe>()->label, "rider");
    // The setting also beats the level 4 on a component that only the nesting node adds.
    EXPECT_EQ(Child(course, "Hero")->GetComponent<ContentMarker>()->level, 2);
}

// One faulty file and what must come of it. The text in where is looked up directly behind the
// file name, and its closing colon makes the path exact: "A:" does not match a line about "A/B:".
struct BadCase {
    const char* name;
    std::string json;      // written as resources/Bad/Case.json
    bool builds;           // false: LoadPrefab yields nullptr
    const char* expected;  // a fragment of the warning or error
    const char* where;     // "" or the object path the line must name
};

// Puts a chain of depth objects named "n" below a root "Top". For depth 2 that is Top > n > n,
// with the innermost children list empty. Every level closes with the same "]}", so the closing
// text can grow along with the opening one. As the root is not called "A", the test skips its
// probe check for this case.
std::string DeepChain(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += R"({"name": "n", "children": [)";
        close += "]}";
    }
    return R"({"name": "Top", "children": [)" + open + close + "]}";
}

// Apart from the deep chain, the cases that build have a root named "A" and exactly one
// ContentProbe, whose speed is 3. The test relies on this to see that the good parts survived, so
// a new case with root "A" needs such a probe as well.
const BadCase kBadCases[] = {
    {"malformed json", R"({"name": "A", "children": [)", false, "not valid JSON", ""},
    {"top level not an object", "[1, 2, 3]", false, "must be a JSON object", ""},
    {"empty file", "", false, "not valid JSON", ""},
    {"unknown component type",
     R"({"name": "A", "children": [{"name": "B", "components": [{"type": "NoSuchThing"},
        {"type": "ContentProbe", "fields": {"speed": 3}}]}]})",
     true, "unknown component type \"NoSuchThing\"", "A/B:"},
    {"unknown field",
     R"({"name": "A", "components": [{"type": "ContentProbe", "fields": {"nope": 1, "speed": 3}}]})",
     true, "ContentProbe has no field \"nope\"", "A:"},
    {"value of the wrong type",
     R"({"name": "A", "components": [{"type": "ContentProbe", "fields": {"label": 5, "speed": 3}}]})",
     true, "ContentProbe.label: cannot use the value 5", "A:"},
    {"vector field given a string",
     R"({"name": "A", "components": [{"type": "ContentProbe", "fields": {"offset": "up", "speed": 3}}]})",
     true, "ContentProbe.offset: cannot use", "A:"},
    {"dangling reference",
     R"({"name": "A", "components": [{"type": "ContentProbe", "fields": {"target": "Nowhere/Deep", "speed": 3}}]})",
     true, "ContentProbe.target: the reference \"Nowhere/Deep\" does not lead", "A:"},
    {"reference to an object without that component",
     R"({"name": "A", "children": [{"name": "Plain"}],
        "components": [{"type": "ContentProbe", "fields": {"peer": "Plain", "speed": 3}}]})",
     true, "ContentProbe.peer: the reference \"Plain\"", "A:"},
    {"reference that is not a path",
     R"({"name": "A", "components": [{"type": "ContentProbe", "fields": {"target": 12, "speed": 3}}]})",
     true, "ContentProbe.target: the reference 12", "A:"},
    {"reference list with a dangling entry",
     R"({"name": "A", "components": [{"type": "ContentProbe", "fields": {"items": [".", "Gone"], "speed": 3}}]})",
     true, "ContentProbe.items", "A:"},
    {"prefab that contains itself",
     R"({"name": "A", "components": [{"type": "ContentProbe", "fields": {"speed": 3}}],
        "children": [{"prefab": "Bad/Case"}]})",
     true, "contains itself (Bad/Case -> Bad/Case)", ""},
    {"prefabs that contain each other",
     R"({"name": "A", "components": [{"type": "ContentProbe", "fields": {"speed": 3}}],
        "children": [{"prefab": "Bad/Other"}]})",
     true, "contains itself (Bad/Case -> Bad/Other -> Bad/Case)", ""},
    {"missing nested prefab",
     R"({"name": "A", "components": [{"type": "ContentProbe", "fields": {"speed": 3}}],
        "children": [{"prefab": "Bad/Missing"}]})",
     true, "nested prefab \"Bad/Missing\" is not available", "A:"},
    {"layer above 31",
     R"({"name": "A", "layer": 40, "components": [{"type": "ContentProbe", "fields": {"speed": 3}}]})",
     true, "layer 40 is outside 0..31; using 31", "A:"},
    {"layer below 0",
     R"({"name": "A", "layer": -3, "components": [{"type": "ContentProbe", "fields": {"speed": 3}}]})",
     true, "layer -3 is outside 0..31; using 0", "A:"},
    {"transform values of the wrong shape",
     R"({"name": "A", "position": "here", "scale": [1, "x", 1], "active": "yes",
        "components": [{"type": "ContentProbe", "fields": {"speed": 3}}]})",
     true, "\"position\" must be [x, y, z]", "A:"},
    {"children and components of the wrong type",
     R"({"name": "A", "children": {"name": "B"}, "components": [7, {"type": "ContentProbe", "fields": {"speed": 3}}]})",
     true, "\"children\" must be an array", "A:"},
    {"child without a name",
     R"({"name": "A", "children": [{"layer": 2}], "components": [{"type": "ContentProbe", "fields": {"speed": 3}}]})",
     true, "without a \"name\"", "A:"},
    {"nesting deeper than any prefab needs", DeepChain(PrefabBuilder::kMaxDepth + 20), true,
     "levels deep", ""},
};

// TEST_P needs a class that is both a fixture and a source of parameters; each run gets one
// BadCase from GetParam.
class BadPrefabs : public ContentFixture, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadPrefabs, AreReportedWithFileAndObjectAndTheRestIsBuilt) {
    const BadCase& c = GetParam();
    WritePrefab("Bad/Case", c.json);
    // Only the case of prefabs containing each other refers to this file: Case nests Other, which
    // nests Case again, and that is the chain its warning spells out.
    WritePrefab("Bad/Other", R"({"name": "Other", "children": [{"prefab": "Bad/Case"}]})");
    ResourceService service(root);
    GameObject* prefab = service.LoadPrefab("Bad/Case");
    EXPECT_EQ(prefab != nullptr, c.builds);
    EXPECT_TRUE(log.Contains(c.expected)) << LogText();
    if (*c.where) {
        EXPECT_TRUE(log.Contains(std::string("Bad/Case.json: ") + c.where)) << LogText();
    }
    if (prefab && prefab->name() == "A") {
        // The good parts around the bad piece were built.
        auto* probe = prefab->GetComponentInChildren<ContentProbe>(true);
        ASSERT_NE(probe, nullptr) << LogText();
        EXPECT_EQ(probe->speed, 3);
    }
    // A broken template can still be copied into a live world without harm.
    World world;
    if (prefab) {
        EXPECT_NE(world.Instantiate(prefab), nullptr);
    }
}

// GoogleTest wants test names that are unique and made of letters, digits and underscores, so
// "layer above 31" becomes "layer_above_31". Two cases whose names differ only in punctuation
// would clash.
INSTANTIATE_TEST_SUITE_P(Content, BadPrefabs, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& info) {
                             std::string name = info.param.name;
                             // The cast matters because isalnum is undefined for negative values
                             // other than EOF, and a plain char may be negative.
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST_F(ContentFixture, LayerOutOfRangeIsClampedAndMissingPrefabsFailOnEveryCall) {
    WritePrefab("Bad/High", R"({"name": "High", "layer": 1000})");
    ResourceService service(root);
    GameObject* high = service.LoadPrefab("Bad/High");
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->layer(), 31);

    EXPECT_EQ(service.LoadPrefab("Bad/Missing"), nullptr);
    // A failed load is reported again each time: one line after the first call, two after the
    // second.
    EXPECT_EQ(log.Count("no prefab \"Bad/Missing\""), 1);
    EXPECT_EQ(service.LoadPrefab("Bad/Missing"), nullptr);
    EXPECT_EQ(log.Count("Bad/Missing"), 2);
}

TEST_F(ContentFixture, BuilderWorksOnTextWithoutFiles) {
    World world;
    PrefabBuilder builder(world, "inline");
    GameObject* go = builder.BuildPrefab(
        R"({"name": "R", "children": [{"name": "C"}],
            "components": [{"type": "ContentProbe", "enabled": false, "fields": {"target": "C"}}]})");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(builder.warningCount(), 0);
    EXPECT_FALSE(go->born());
    auto* probe = go->GetComponent<ContentProbe>();
    EXPECT_FALSE(probe->enabled());
    EXPECT_EQ(probe->target.Get(), Child(go, "C"));
    // Without a prefab provider a nested node is skipped, not a crash.
    EXPECT_NE(builder.BuildPrefab(R"({"name": "N", "children": [{"prefab": "X"}]})"), nullptr);
    EXPECT_EQ(builder.warningCount(), 1);
}

}  // namespace
