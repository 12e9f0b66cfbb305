#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/PhysicsComponents.h"

namespace physics_test {

using namespace engine;

// Layers the course and the riders use.
constexpr int kGround = 9, kBoost = 10, kSlope = 11, kPerson = 12, kBox = 15, kCoin = 16,
              kBigSlope = 25, kLowSlope = 26, kSnowMan = 27, kHighSlope = 28, kPool = 29, kCar = 30,
              kRevive = 31;
constexpr int kContactRayMask = static_cast<int>(0x16000E00u);
constexpr int kRampMask = static_cast<int>(0x16000800u);
constexpr int kDeadReviveMask = static_cast<int>(0xF6000C00u);
constexpr float kStep = 1.0f / 60.0f;

// Records the contact callbacks its object receives.
class ContactLog : public Component {
public:
    std::vector<Collider*> triggers;
    std::vector<Collision> collisions;
    std::function<void(Collider*)> onTrigger;
    void OnTriggerEnter(Collider* other) override {
        triggers.push_back(other);
        if (onTrigger) onTrigger(other);
    }
    void OnCollisionEnter(const Collision& collision) override { collisions.push_back(collision); }
};

// A world with physics installed, the way the application runs them.
struct PhysicsFixture : ::testing::Test {
    PhysicsWorld physics;
    ScopedService<PhysicsWorld> installedPhysics{&physics};
    World world;
    ScopedService<World> installedWorld{&world};

    static void SetUpTestSuite() { RegisterPhysicsComponents(); }

    // A box collider on its own object; static unless given a Rigidbody later.
    GameObject* Box(const std::string& name, Vec3 position, Vec3 size, int layer = 0,
                    bool trigger = false) {
        GameObject* go = world.NewGameObject(name);
        go->SetLayer(layer);
        go->transform().SetPosition(position);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return go;
    }
    GameObject* DynamicBox(const std::string& name, Vec3 position, Vec3 size, int layer = 0) {
        GameObject* go = Box(name, position, size, layer);
        go->AddComponent<Rigidbody>();
        return go;
    }
    GameObject* KinematicBox(const std::string& name, Vec3 position, Vec3 size, int layer = 0) {
        GameObject* go = Box(name, position, size, layer);
        go->AddComponent<Rigidbody>()->SetIsKinematic(true);
        return go;
    }
    // The ground of a course piece: a slab whose top is at y = 0.
    GameObject* Ground(Vec3 size = {40, 1, 40}, int layer = kGround) {
        return Box("Ground", {0, -size.y / 2, 0}, size, layer);
    }

    // One fixed step the way the application runs it.
    void FixedStep() {
        world.RunFixedUpdate();
        physics.Step(kStep);
        physics.DispatchContacts();
    }
    void FixedSteps(int n) {
        for (int i = 0; i < n; ++i) FixedStep();
    }
    // Ends the frame (deferred destruction).
    void EndFrame() { world.FlushDestroyed(); }
};

}  // namespace physics_test
