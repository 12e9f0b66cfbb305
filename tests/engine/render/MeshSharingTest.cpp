// Copies of a MeshRenderer share its immutable data: the descriptions, the mesh built
// from them and the shared material. Instantiating a hundred rocks builds one mesh.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AllocationCounter.h"
#include "RenderTestWorld.h"
#include "engine/content/PrefabBuilder.h"

using namespace engine;

namespace {

// A plane with many vertices and a description with a long list, so a copied JSON tree
// or vertex array would show as allocations.
nlohmann::json BigPlane() {
    nlohmann::json d = {{"primitive", "plane"}, {"size", {10, 10}}, {"subdivisions", 40}};
    nlohmann::json padding = nlohmann::json::array();
    for (int i = 0; i < 200; ++i) padding.push_back(i);
    d["note"] = padding;  // ignored by the builder, still part of the description
    return d;
}

TEST(MeshSharing, ACopySharesTheDescriptionsMeshAndMaterial) {
    test::RenderTestWorld t;
    MeshRenderer* original = t.AddMesh("Ground", {0, 0, 0}, BigPlane(), {{"color", "#ddeeff"}});
    ASSERT_NE(original->sharedMesh(), nullptr);
    ASSERT_GT(original->sharedMesh()->vertices.size(), 1000u);

    GameObject* copyObject = t.world.Instantiate(original->gameObject());
    auto* copy = copyObject->GetComponent<MeshRenderer>();
    ASSERT_NE(copy, nullptr);
    // The very same description trees and mesh, not equal copies of them.
    EXPECT_EQ(&copy->meshDescription.json(), &original->meshDescription.json());
    EXPECT_EQ(&copy->materialDescription.json(), &original->materialDescription.json());
    EXPECT_EQ(copy->sharedMesh(), original->sharedMesh());
    EXPECT_EQ(copy->sharedMaterial(), original->sharedMaterial());

    if (!AllocationCounting()) GTEST_SKIP() << "allocation counting is off in this build";
    // What copying any component costs (its life token), measured on a bare renderer;
    // the big one must cost not one allocation more.
    MeshRenderer bare;
    long long before = AllocationCount();
    { MeshRenderer copyOfBare(bare); }
    const long long baseline = AllocationCount() - before;
    before = AllocationCount();
    {
        MeshRenderer direct(*original);
        EXPECT_EQ(direct.sharedMesh(), original->sharedMesh());
    }
    EXPECT_EQ(AllocationCount() - before, baseline) << "copying a renderer copied its data";
}

TEST(MeshSharing, DescriptionsWrittenApartBuildOneMeshAndOneMaterial) {
    test::RenderTestWorld t;
    // Key order and spacing differ; the content is the same.
    auto* a =
        t.AddMesh("a", {0, 0, 0}, nlohmann::json::parse(R"({"primitive":"box","size":[1,2,3]})"),
                  nlohmann::json::parse(R"({"color":"#ff8800","mode":"opaque"})"));
    auto* b = t.AddMesh("b", {2, 0, 0},
                        nlohmann::json::parse(R"({ "size": [1, 2, 3], "primitive": "box" })"),
                        nlohmann::json::parse(R"({"mode": "opaque", "color": "#ff8800"})"));
    auto* c = t.AddMesh("c", {4, 0, 0}, test::Box(1), nlohmann::json::parse(R"("#ff8800")"));
    EXPECT_EQ(a->sharedMesh(), b->sharedMesh());
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
    EXPECT_NE(a->sharedMesh(), c->sharedMesh());
    EXPECT_NE(a->sharedMaterial(), c->sharedMaterial());
}

TEST(MeshSharing, PrefabFieldsFillTheDescriptionsAndEditingOneCopyLeavesTheOthers) {
    test::RenderTestWorld t;
    LogCapture log;
    nlohmann::json prefab = nlohmann::json::parse(R"({"name": "Rock", "components": [
        {"type": "MeshRenderer", "fields": {"mesh": {"primitive": "sphere", "radius": 0.5},
                                            "material": {"color": "#808080"}}}]})");
    PrefabBuilder builder(t.world, "test/Rock.json");
    GameObject* rock = builder.BuildPrefabJson(prefab);
    ASSERT_NE(rock, nullptr);
    t.world.Birth(rock);
    auto* renderer = rock->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->meshDescription.json().value("primitive", ""), "sphere");
    EXPECT_FALSE(renderer->materialDescription.empty());

    GameObject* second = t.world.Instantiate(rock);
    auto* copy = second->GetComponent<MeshRenderer>();
    EXPECT_EQ(copy->sharedMesh(), renderer->sharedMesh());
    copy->material()->SetColor("_Color", Color{1, 0, 0, 1});  // its own material now
    EXPECT_NE(copy->sharedMaterial(), renderer->sharedMaterial());
    EXPECT_FLOAT_EQ(renderer->sharedMaterial()->color().r, 128.0f / 255.0f);
    EXPECT_EQ(copy->sharedMesh(), renderer->sharedMesh());  // the mesh stays shared
    for (const auto& line : log.Lines()) EXPECT_LT(line.level, LogLevel::Warning) << line.text;
}

}  // namespace
