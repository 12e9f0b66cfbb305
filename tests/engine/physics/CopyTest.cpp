#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/ComponentRegistry.h"

namespace physics_test {
namespace {

// A flat square deck, 8 × 8 at y = 1 in its own space: a piece of ground a ray or a
// falling box finds exactly at its object's place and scale.
constexpr float kDeckHalf = 4;
const std::vector<Vec3> kDeckVertices = {{-4, 1, -4}, {4, 1, -4}, {4, 1, 4}, {-4, 1, 4}};
const std::vector<uint32_t> kDeckIndices = {0, 2, 1, 0, 3, 2};

struct CopyFixture : PhysicsFixture {
    // An unborn prefab with the deck as a MeshCollider, its mesh written the way the
    // prefab loader writes content fields.
    GameObject* DeckPrefab() {
        GameObject* prefab = world.CreateObject("Deck");
        prefab->SetLayer(kGround);
        const ComponentType* type = ComponentRegistry::Instance().Find("MeshCollider");
        Component* mesh = prefab->AddComponent(type->create());
        nlohmann::json vertices = nlohmann::json::array();
        for (Vec3 v : kDeckVertices) vertices.push_back({v.x, v.y, v.z});
        EXPECT_TRUE(type->FindField("vertices")->set(*mesh, vertices));
        EXPECT_TRUE(type->FindField("indices")->set(*mesh, kDeckIndices));
        return prefab;
    }
    GameObject* CopyAt(const GameObject* original, Vec3 position, Vec3 scale = {1, 1, 1}) {
        GameObject* copy = world.Instantiate(original);
        copy->transform().SetPosition(position);
        copy->transform().SetLocalScale(scale);
        return copy;
    }
    // The height of whatever a ray straight down at (x, z) finds first, or NaN.
    static float GroundAt(float x, float z) {
        RaycastHit hit;
        if (!Physics::Raycast({x, 20, z}, Vectors::down, 40, Physics::AllLayers, hit))
            return std::nanf("");
        return hit.point.y;
    }
    static const MeshShapeData* MeshOf(const GameObject* go) {
        return go->GetComponent<MeshCollider>()->sharedMesh();
    }
};

TEST_F(CopyFixture, CopiesShareTheirPrefabsMeshAndEachStandsAtItsOwnPlace) {
    GameObject* prefab = DeckPrefab();
    GameObject* a = CopyAt(prefab, {0, 0, 0});
    GameObject* b = CopyAt(prefab, {20, 0, 5});
    ASSERT_NE(MeshOf(prefab), nullptr);
    EXPECT_EQ(MeshOf(a), MeshOf(prefab));
    EXPECT_EQ(MeshOf(b), MeshOf(prefab));
    // The very same vertex array: nothing was copied.
    EXPECT_EQ(a->GetComponent<MeshCollider>()->vertices().data(),
              prefab->GetComponent<MeshCollider>()->vertices().data());
    EXPECT_EQ(b->GetComponent<MeshCollider>()->triangleCount(), 2);

    EXPECT_NEAR(GroundAt(0.5f, 0.5f), 1.0f, 1e-3f);
    EXPECT_NEAR(GroundAt(20.5f, 5.5f), 1.0f, 1e-3f);
    EXPECT_TRUE(std::isnan(GroundAt(10, 0)));
    EXPECT_EQ(physics.colliderCount(), 2);  // the unborn prefab is not in the simulation

    // A new mesh on one copy is its own; the others keep sharing the old one.
    std::vector<Vec3> higher = kDeckVertices;
    for (Vec3& v : higher) v.y = 3;
    a->GetComponent<MeshCollider>()->SetMesh(higher, kDeckIndices);
    EXPECT_NE(MeshOf(a), MeshOf(prefab));
    EXPECT_EQ(MeshOf(b), MeshOf(prefab));
    EXPECT_NEAR(GroundAt(0.5f, 0.5f), 3.0f, 1e-3f);
    EXPECT_NEAR(GroundAt(20.5f, 5.5f), 1.0f, 1e-3f);
    EXPECT_EQ(prefab->GetComponent<MeshCollider>()->vertices()[0].y, 1.0f);
}

TEST_F(CopyFixture, ACopyKeepsWorkingAfterItsOriginalIsDestroyed) {
    GameObject* original = world.NewGameObject("Deck");
    original->AddComponent<MeshCollider>()->SetMesh(kDeckVertices, kDeckIndices);
    ASSERT_NEAR(GroundAt(0, 0), 1.0f, 1e-3f);  // in the simulation, its tree built
    GameObject* copy = CopyAt(original, {10, 0, 0});
    EXPECT_EQ(MeshOf(copy), MeshOf(original));
    // The copy has a collision object of its own: moving it leaves the original.
    EXPECT_NEAR(GroundAt(10, 0), 1.0f, 1e-3f);
    EXPECT_NEAR(GroundAt(0, 0), 1.0f, 1e-3f);
    EXPECT_EQ(physics.colliderCount(), 2);

    world.Destroy(original);
    EndFrame();
    EXPECT_TRUE(std::isnan(GroundAt(0, 0)));
    EXPECT_NEAR(GroundAt(10, 0), 1.0f, 1e-3f);
    GameObject* box = DynamicBox("Box", {10.3f, 2, 0}, {0.2f, 0.2f, 0.2f}, kBox);
    FixedSteps(120);
    EXPECT_NEAR(box->transform().position().y, 1.1f, 0.02f);
    // A copy of the copy still shares the mesh the first original made.
    GameObject* second = CopyAt(copy, {-10, 0, 0});
    EXPECT_EQ(MeshOf(second), MeshOf(copy));
    EXPECT_NEAR(GroundAt(-10, 0), 1.0f, 1e-3f);
}

TEST_F(CopyFixture, ScaledCopiesCollideAtTheirOwnScale) {
    GameObject* prefab = DeckPrefab();
    const Vec3 scales[] = {{1, 1, 1}, {2, 1, 2}, {1, 3, 1}, {0.5f, 2, 3}, {1.000001f, 1, 1}};
    static_assert(kDeckHalf * 2 < 20, "copies 20 apart never overlap");
    std::vector<GameObject*> boxes;
    for (size_t k = 0; k < std::size(scales); ++k) {
        Vec3 s = scales[k];
        Vec3 at(20.0f * static_cast<float>(k), 0, 0);
        GameObject* copy = CopyAt(prefab, at, s);
        EXPECT_EQ(MeshOf(copy), MeshOf(prefab));
        // A box dropped halfway to the scaled edge: at the unscaled edge when twice as wide.
        Vec3 drop = at + Vec3(0.5f * kDeckHalf * s.x, s.y + 1, 0);
        boxes.push_back(DynamicBox("Box" + std::to_string(k), drop, {0.2f, 0.2f, 0.2f}, kBox));
    }
    for (size_t k = 0; k < std::size(scales); ++k) {
        Vec3 s = scales[k];
        float x = 20.0f * static_cast<float>(k);
        SCOPED_TRACE("scale " + std::to_string(s.x) + ", " + std::to_string(s.y) + ", " +
                     std::to_string(s.z));
        EXPECT_NEAR(GroundAt(x + 0.9f * kDeckHalf * s.x, 0.9f * kDeckHalf * s.z), s.y, 1e-3f);
        EXPECT_TRUE(std::isnan(GroundAt(x + 1.1f * kDeckHalf * s.x, 0)));
        EXPECT_TRUE(std::isnan(GroundAt(x, 1.1f * kDeckHalf * s.z)));
    }
    FixedSteps(120);
    for (size_t k = 0; k < std::size(scales); ++k)
        EXPECT_NEAR(boxes[k]->transform().position().y, scales[k].y + 0.1f, 0.02f)
            << boxes[k]->name();
}

// A two-part ragdoll: a body and an arm joined to it, both dynamic.
GameObject* Ragdoll(World& world, Vec3 at) {
    GameObject* root = world.NewGameObject("Ragdoll");
    root->SetLayer(kPerson);
    root->transform().SetPosition(at);
    root->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    root->AddComponent<Rigidbody>();
    GameObject* arm = world.NewGameObject("Arm", &root->transform());
    arm->SetLayer(kPerson);
    arm->transform().SetLocalPosition({0.6f, 0, 0});
    arm->AddComponent<BoxCollider>()->SetSize({0.5f, 0.2f, 0.2f});
    arm->AddComponent<Rigidbody>();
    auto* joint = arm->AddComponent<CharacterJoint>();
    joint->SetConnectedBody(root->GetComponent<Rigidbody>());
    joint->SetAnchor({-0.3f, 0, 0});
    return root;
}

TEST_F(CopyFixture, CopiesOfLiveBodiesAndJointsMakeTheirOwn) {
    Ground();
    GameObject* original = Ragdoll(world, {0, 1, 0});
    FixedStep();
    ASSERT_EQ(physics.bodyCount(), 2);
    ASSERT_EQ(physics.activeJointCount(), 1);

    GameObject* copy = world.Instantiate(original);
    copy->transform().SetPosition({10, 1, 0});
    GameObject* copyArm = copy->transform().Find("Arm")->gameObject();
    EXPECT_EQ(copyArm->GetComponent<CharacterJoint>()->connectedBody(),
              copy->GetComponent<Rigidbody>());
    FixedStep();
    EXPECT_EQ(physics.bodyCount(), 4);
    EXPECT_EQ(physics.activeJointCount(), 2);
    EXPECT_EQ(physics.colliderCount(), 5);

    // Pushing the original does not move the copy.
    original->GetComponent<Rigidbody>()->SetVelocity({0, 0, 5});
    FixedSteps(10);
    EXPECT_GT(original->transform().position().z, 0.3f);
    EXPECT_NEAR(copy->transform().position().z, 0.0f, 0.05f);

    world.Destroy(original);
    EndFrame();
    FixedSteps(240);
    EXPECT_EQ(physics.bodyCount(), 2);
    EXPECT_EQ(physics.activeJointCount(), 1);
    Vec3 body = copy->transform().position();
    Vec3 arm = copyArm->transform().position();
    EXPECT_NEAR(body.x, 10.0f, 0.5f);
    EXPECT_NEAR(body.y, 0.25f, 0.05f);                  // resting on the ground
    EXPECT_NEAR(glm::length(arm - body), 0.6f, 0.05f);  // still held by its joint
}

}  // namespace
}  // namespace physics_test
