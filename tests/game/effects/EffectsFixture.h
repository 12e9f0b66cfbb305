#pragma once
// The riders' small world with the shipped rider and effect content linked in, the trail
// manager and the player manager, and bare bodies that carry only the attachment nodes
// the trail manager uses.
#include <filesystem>
#include <string>

#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/presentation/TrailManager.h"
#include "game/riders/Player.h"
#include "game/riders/RidersFixture.h"
#include "game/run/PlayerManager.h"

namespace effects_test {

using game::Vec3;

struct EffectsFixture : riders_test::RidersFixture {
    // Particle systems draw their own seeds from it.
    engine::RandomService random{7};
    engine::ScopedService<engine::RandomService> installedRandom{&random};
    game::TrailManager* trails = nullptr;
    game::PlayerManager* players = nullptr;
    engine::GameObject* effectManagers = nullptr;

    void SetUp() override {
        RidersFixture::SetUp();
        namespace fs = std::filesystem;
        const fs::path shipped = fs::path(PD_TEST_CONTENT_DIR) / "resources";
        for (const char* folder : {"2.Person Resources", "3.Effect"})
            fs::create_directory_symlink(shipped / folder, root / "resources" / folder);
        effectManagers = world->CreateObject("EffectManagers");
        trails = effectManagers->AddComponent<game::TrailManager>();
        players = effectManagers->AddComponent<game::PlayerManager>();
        world->Birth(effectManagers);
    }

    // A stand-in for the player's rider: only its position matters to the trails.
    game::Player* StandInPlayer(float z) {
        engine::GameObject* go = world->CreateObject("StandInPlayer");
        auto* p = go->AddComponent<game::Player>();
        p->SetEnabled(false);
        world->Birth(go);
        go->transform().SetPosition(Vec3(0, 0, z));
        players->player = p;
        return p;
    }

    // A body with two trail roots, one puff root and the two plume roots, at `z`.
    game::PersonEntity* Body(float z) {
        engine::GameObject* go = world->CreateObject("Body");
        auto* body = go->AddComponent<game::PersonEntity>();
        auto node = [&](const char* name, Vec3 at) {
            engine::GameObject* n = world->CreateObject(name, &go->transform());
            n->transform().SetLocalPosition(at);
            return engine::WeakRef<engine::Transform>(&n->transform());
        };
        body->trailRoot = {node("TrailLeft", {-0.12f, 0.02f, -0.5f}),
                           node("TrailRight", {0.12f, 0.02f, -0.5f})};
        body->smokeRoot = {node("SmokeRoot", {0, 0.04f, -0.3f})};
        body->speedSmokeRoot = {node("SpeedSmokeLeft", {-0.3f, 0.08f, -0.15f}),
                                node("SpeedSmokeRight", {0.3f, 0.08f, -0.15f})};
        world->Birth(go);
        go->transform().SetPosition(Vec3(0, 0, z));
        return body;
    }

    static int PointsOf(engine::GameObject* trail) {
        auto* r = trail ? trail->GetComponentInChildren<engine::TrailRenderer>(true) : nullptr;
        return r ? r->positionCount() : -1;
    }
    static int ParticlesOf(engine::GameObject* effect) {
        std::vector<engine::ParticleSystem*> systems;
        effect->GetComponentsInChildren<engine::ParticleSystem>(systems, true);
        int n = 0;
        for (auto* ps : systems) n += ps->particleCount();
        return n;
    }
    size_t Waiting(game::Pool_Type type) const {
        const game::Pool::PrefabPool* p = pool->GetPrefabPool(type);
        return p ? p->despawnPoolList.size() : 0;
    }
    engine::Transform* Home() { return &trails->transform(); }
};

}  // namespace effects_test
