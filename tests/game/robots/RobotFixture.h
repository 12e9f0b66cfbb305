#pragma once
// A flat course for robots: the riders' small world with a ground slab, the data tables,
// a standing player rider, the ranking and the label manager. Riders have no body unless
// asked, so only the motion and the rules run.
#include <filesystem>
#include <string>

#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "game/riders/Player.h"
#include "game/riders/RankManager.h"
#include "game/riders/RidersFixture.h"
#include "game/riders/Robot.h"
#include "game/riders/RobotManager.h"
#include "game/riders/UI3DManager.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"

namespace robots_test {

using game::ConstantVar;
using game::Vec3;

struct RobotFixture : riders_test::RidersFixture {
    engine::RandomService random{20261224};
    engine::ScopedService<engine::RandomService> installedRandom{&random};
    game::PlayerManager* players = nullptr;
    game::LevelManager* levels = nullptr;
    game::RankManager* ranks = nullptr;
    game::UI3DManager* labels = nullptr;
    game::Player* player = nullptr;

    void SetUp() override {
        RidersFixture::SetUp();
        std::filesystem::create_directory_symlink(
            std::filesystem::path(PD_TEST_CONTENT_DIR) / "resources" / "DataTable",
            root / "resources" / "DataTable");
        // A body with nothing on it: riders here ride bodiless.
        Write("resources/2.Person Resources/1.person/person.json", R"({"name": "person"})");
        Write("resources/4.UI/RankText.json",
              R"({"name": "RankText", "components": [{"type": "RankText"}]})");
        engine::GameObject* managers = world->CreateObject("RunManagers");
        levels = managers->AddComponent<game::LevelManager>();
        players = managers->AddComponent<game::PlayerManager>();
        ranks = managers->AddComponent<game::RankManager>();
        labels = managers->AddComponent<game::UI3DManager>();
        world->Birth(managers);
        levels->currLevel = 3;
        levels->isAlwaysLuckBoxNoAd = false;
        Slab(ConstantVar::Layer_Ground, 0.0f);
        player = MakePlayer(Vec3(0, 0, 0));
        ranks->AddPlayer(player);
        Frames(2);
    }

    game::Player* MakePlayer(Vec3 at) {
        engine::GameObject* go = Spawn(
            R"({"name": "Player", "layer": 12, "components": [
                {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                {"type": "BoxCollider", "fields": {"size": [0.6, 1.6, 0.6], "center": [0, 0.8, 0]}}]})");
        auto* p = go->AddComponent<game::Player>();
        players->player = p;
        p->Init();
        Teleport(p, at);
        return p;
    }

    // A bodiless robot standing at `at`, initialised and ranked as the manager would.
    game::Robot* MakeRobot(Vec3 at, bool rank = true) {
        engine::GameObject* go = Spawn(
            R"({"name": "Robot", "layer": 12, "components": [
                {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                {"type": "BoxCollider", "fields": {"size": [0.6, 1.6, 0.6], "center": [0, 0.8, 0]}}]})");
        go->transform().SetPosition(at);
        auto* r = go->AddComponent<game::Robot>();
        r->mCollider = go->GetComponent<engine::BoxCollider>();
        r->Init();
        r->ResetPerson(false);
        if (rank) ranks->AddRobot(r);
        return r;
    }

    // Puts a rider (and its contact points) somewhere else at once.
    static void Teleport(game::Person* p, Vec3 at) {
        p->transform().SetPosition(at);
        if (game::Point* f = p->frontPoint.Get())
            f->transform().SetPosition(Vec3(at.x, at.y + 0.04f, at.z + 0.5f));
        if (game::Point* r = p->rearPoint.Get())
            r->transform().SetPosition(Vec3(at.x, at.y + 0.04f, at.z - 0.5f));
        p->previousPosition = at;
    }
};

}  // namespace robots_test
