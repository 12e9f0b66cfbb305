#pragma once
// A world on the shipped content (its outfit tables, piece templates and the generated
// body) with the engine services an app installs, the theme controller (it holds the
// bonus look) and the outfit ownership manager, in which rider bodies are spawned as
// the pool makes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "game/EngineServices.h"
#include "game/course/SceneThemeController.h"
#include "game/economy/SkinManager.h"
#include "game/foundation/ConstantVar.h"
#include "game/foundation/DataManager.h"
#include "game/riders/Person.h"
#include "game/riders/PersonEntity.h"
#include "game/riders/PersonEntitySkin.h"
#include "game/riders/SkinBoneSave.h"

namespace outfits_test {

struct OutfitFixture : ::testing::Test, testing_game::EngineServices {
    engine::RandomService random{11};
    engine::ScopedService<engine::RandomService> installedRandom{&random};
    engine::ResourceService resources{PD_TEST_CONTENT_DIR};
    engine::ScopedService<engine::ResourceService> installedResources{&resources};
    engine::RenderAssets renderAssets{PD_TEST_CONTENT_DIR};
    engine::ScopedService<engine::RenderAssets> installedRenderAssets{&renderAssets};
    engine::AnimationLibrary animations{&resources};
    engine::ScopedService<engine::AnimationLibrary> installedAnimations{&animations};
    engine::World world;
    engine::ScopedService<engine::World> installedWorld{&world};
    engine::ScopedService<engine::Clock> installedClock{&world.clock()};

    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        engine::RegisterRenderComponents();
        engine::RegisterAudioComponents();
        engine::RegisterAnimComponents();
        engine::RegisterPhysicsComponents();
        game::RegisterGameComponents();
        game::DataManager::Reset();
    }

    void TearDown() override {
        game::DataManager::Reset();
        if (!expectCleanLog) return;
        for (const auto& line : log.Lines())
            EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
    }
    bool expectCleanLog = true;

    // A live theme controller with the bonus look of the shipped bootstrap.
    game::SceneThemeController* AddThemes() {
        engine::GameObject* go = world.CreateObject("Themes");
        auto* themes = go->AddComponent<game::SceneThemeController>();
        themes->bonus_HelMet = {{"color", "#ffd23a"}, {"floats", {{"_Tint", 0.6}}}};
        themes->bonus_Clothes = {{"color", "#ffcf33"}, {"floats", {{"_Tint", 0.5}}}};
        themes->bonus_Skate = {{"color", "#ffd23a"}, {"floats", {{"_Tint", 0.7}}}};
        world.Birth(go);
        return themes;
    }

    // A live outfit manager reading the store (every piece locked unless saved).
    game::SkinManager* AddSkinManager(bool unlockAll = false) {
        engine::GameObject* go = world.CreateObject("SkinManager");
        auto* skins = go->AddComponent<game::SkinManager>();
        skins->isUnlockAll = unlockAll;
        world.Birth(go);
        return skins;
    }

    // A live body from the shipped template under a rider object that carries a Person
    // (switched off: nothing moves), at `at`.
    game::PersonEntity* SpawnBody(engine::Vec3 at = {0, 0, 0}, game::Person** rider = nullptr) {
        engine::GameObject* original = resources.LoadPrefab(game::ConstantVar::Path_Person);
        EXPECT_NE(original, nullptr);
        if (!original) return nullptr;
        engine::GameObject* riderObject = world.CreateObject("Rider");
        auto* person = riderObject->AddComponent<game::Person>();
        person->SetEnabled(false);
        riderObject->transform().SetPosition(at);
        world.Birth(riderObject);
        engine::GameObject* body = world.Instantiate(original, &riderObject->transform());
        EXPECT_NE(body, nullptr);
        if (!body) return nullptr;
        body->transform().SetLocalPosition({0, 0, 0});
        person->personEntity.Reset(body);
        person->personEntityStr.Reset(body->GetComponent<game::PersonEntity>());
        if (rider) *rider = person;
        return body->GetComponent<game::PersonEntity>();
    }

    static game::PersonEntitySkin* SkinOf(game::PersonEntity* body) {
        return body ? body->personEntitySkin.Get() : nullptr;
    }

    void Frame(float dt = kFrame) {
        engine::Clock& clock = world.clock();
        clock.BeginFrame(dt);
        world.RunUpdate();
        world.RunInvokes();
        tweens.Update(clock.deltaTime, clock.unscaledDeltaTime);
        world.RunLateUpdate();
        world.FlushDestroyed();
    }
    void Seconds(float seconds) {
        const double until = world.clock().time + seconds;
        while (world.clock().time < until - 1e-6) Frame();
    }
};

// The materials the renderers show now, in order.
inline std::vector<const engine::Material*> Shown(
    const std::vector<engine::WeakRef<engine::MeshRenderer>>& renderers) {
    std::vector<const engine::Material*> out;
    for (const auto& r : renderers) out.push_back(r ? r->sharedMaterial() : nullptr);
    return out;
}

}  // namespace outfits_test
