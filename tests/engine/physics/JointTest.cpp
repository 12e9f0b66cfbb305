#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// Capsules lying along x, each joined at its left end to the one before.
struct Chain {
    std::vector<GameObject*> links;
    std::vector<CharacterJoint*> joints;
};

// With `nested` each link is a child of the one before, like the bones of a body.
Chain MakeChain(World& world, int count, Vec3 start, Transform* parent = nullptr,
                bool nested = false) {
    Chain chain;
    for (int i = 0; i < count; ++i) {
        Transform* under = nested && i > 0 ? &chain.links.back()->transform() : parent;
        GameObject* link = world.NewGameObject("Link" + std::to_string(i), under);
        link->SetLayer(kPerson);
        link->transform().SetPosition(start + Vec3(static_cast<float>(i), 0, 0));
        auto* capsule = link->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.2f);
        capsule->SetHeight(1.0f);
        capsule->SetDirection(0);
        link->AddComponent<Rigidbody>()->SetMass(2);
        if (i > 0) {
            auto* joint = link->AddComponent<CharacterJoint>();
            joint->SetConnectedBody(chain.links.back()->GetComponent<Rigidbody>());
            joint->SetAnchor({-0.5f, 0, 0});
            chain.joints.push_back(joint);
        }
        chain.links.push_back(link);
    }
    return chain;
}

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST_F(PhysicsFixture, AChainOfCharacterJointsFallsOntoTheGroundAndComesToRest) {
    Ground();
    Chain chain = MakeChain(world, 4, {-1.5f, 3, 0});
    // A tilt so the fall is not perfectly symmetric.
    chain.links[3]->GetComponent<Rigidbody>()->SetAngularVelocity({0, 0, 2});
    FixedSteps(1);
    EXPECT_EQ(physics.activeJointCount(), 3);
    FixedSteps(600);
    for (size_t i = 0; i < chain.links.size(); ++i) {
        GameObject* link = chain.links[i];
        Vec3 p = link->transform().position();
        auto* rb = link->GetComponent<Rigidbody>();
        ASSERT_TRUE(Finite(p)) << link->name();
        EXPECT_GT(p.y, 0.1f) << link->name();  // on the ground, not through it
        EXPECT_LT(p.y, 0.5f) << link->name();
        EXPECT_LT(glm::length(rb->velocity()), 0.05f) << link->name();
        EXPECT_LT(glm::length(rb->angularVelocity()), 0.1f) << link->name();
        if (i > 0) {
            // Each joint still holds the two ends together.
            Vec3 end = link->transform().TransformPoint({-0.5f, 0, 0});
            Vec3 previousEnd = chain.links[i - 1]->transform().TransformPoint({0.5f, 0, 0});
            EXPECT_LT(glm::length(end - previousEnd), 0.05f) << link->name();
        }
    }
}

TEST_F(PhysicsFixture, AJointWithoutABodyOrWithAMissingPartnerWaits) {
    LogCapture log;
    GameObject* lone = world.NewGameObject("Lone");
    lone->AddComponent<CharacterJoint>();
    FixedSteps(2);
    EXPECT_EQ(log.Count("CharacterJoint on Lone needs a Rigidbody on the same object"), 1);
    EXPECT_EQ(physics.activeJointCount(), 0);

    Chain chain = MakeChain(world, 2, {0, 5, 0});
    FixedStep();
    EXPECT_EQ(physics.activeJointCount(), 1);
    // The partner switched off drops the joint; back on, the joint is made again.
    chain.links[0]->SetActive(false);
    EXPECT_EQ(physics.activeJointCount(), 0);
    FixedSteps(5);
    chain.links[0]->SetActive(true);
    FixedStep();
    EXPECT_EQ(physics.activeJointCount(), 1);
    // Destroyed, the partner leaves the joint holding on to the world where it was.
    Vec3 pivot = chain.links[1]->transform().TransformPoint({-0.5f, 0, 0});
    world.Destroy(chain.links[0]);
    EndFrame();
    FixedSteps(60);
    EXPECT_EQ(physics.activeJointCount(), 1);
    EXPECT_LT(glm::length(chain.links[1]->transform().TransformPoint({-0.5f, 0, 0}) - pivot),
              0.05f);
    EXPECT_LT(chain.links[1]->transform().position().y, pivot.y - 0.3f);  // hanging from it
}

TEST_F(PhysicsFixture, ARagdollGoesLimpWhenItsBodiesStopBeingKinematic) {
    // Kinematic bones follow their animated transforms; switched to dynamic they fall,
    // still joined, and the joints keep the pose they were made in as the rest pose.
    Ground();
    GameObject* rider = world.NewGameObject("Rider");
    Chain chain = MakeChain(world, 3, {0, 2, 0}, &rider->transform(), /*nested*/ true);
    for (GameObject* link : chain.links) link->GetComponent<Rigidbody>()->SetIsKinematic(true);
    for (int i = 0; i < 30; ++i) {
        rider->transform().Translate({0, 0, 0.1f});
        FixedStep();
    }
    EXPECT_NEAR(chain.links[2]->transform().position().z, 3.0f, 1e-4f);
    EXPECT_NEAR(chain.links[2]->transform().position().y, 2.0f, 1e-4f);
    for (GameObject* link : chain.links) {
        auto* rb = link->GetComponent<Rigidbody>();
        rb->SetIsKinematic(false);
        rb->SetVelocity({0, 0, 0});
    }
    chain.links[0]->GetComponent<Rigidbody>()->AddForce({0, 0, 5}, ForceMode::Impulse);
    FixedSteps(300);
    for (size_t i = 0; i < chain.links.size(); ++i) {
        Vec3 p = chain.links[i]->transform().position();
        ASSERT_TRUE(Finite(p));
        EXPECT_GT(p.y, 0.1f);
        EXPECT_LT(p.y, 0.5f);
        EXPECT_GT(p.z, 3.0f);  // thrown forward
        if (i > 0) {
            Vec3 end = chain.links[i]->transform().TransformPoint({-0.5f, 0, 0});
            Vec3 previousEnd = chain.links[i - 1]->transform().TransformPoint({0.5f, 0, 0});
            EXPECT_LT(glm::length(end - previousEnd), 0.05f);
        }
    }
}

}  // namespace
}  // namespace physics_test
