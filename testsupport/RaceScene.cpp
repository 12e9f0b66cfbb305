#include "RaceScene.h"

#include "engine/app/App.h"
#include "engine/render/Camera.h"
#include "game/GameComponents.h"
#include "game/course/SceneResourcePool.h"
#include "game/foundation/ConstantVar.h"
#include "game/foundation/Pool.h"
#include "game/presentation/QualityManager.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"

namespace pd_support {

using namespace game;
using Theme = SceneThemeController::ThemeType;

RaceScene::RaceScene(const std::filesystem::path& contentRoot) : resources(contentRoot) {
    engine::App::RegisterEngineComponents();
    RegisterGameComponents();
    assets.SetContentRoot(contentRoot);
}

bool RaceScene::BuildCourse(const RaceCourse& wanted, std::string& error) {
    random.Seed(wanted.seed);
    prefs.SetInt(ConstantVar::PlayerPrefs_CurrentLevel, wanted.level);

    GameObject* managers = world.CreateObject("Managers");
    // Every detail of the pieces shows, as on a strong device.
    managers->AddComponent<QualityManager>()->forcedQuality = "VeryGood";
    auto* levels = managers->AddComponent<LevelManager>();
    auto* run = managers->AddComponent<GameController>();
    run->isNewView = wanted.newView;
    auto* themes = managers->AddComponent<SceneThemeController>();
    managers->AddComponent<Pool>();
    world.Birth(managers);
    // The saved progress is read on waking; the course this picture wants is set after.
    levels->currLevel = wanted.level;
    levels->isBonusLevel = wanted.bonusLevel;
    levels->isAlwaysLuckBoxNoAd = false;
    themes->currType = wanted.theme;

    // As the bootstrap scene has it: every theme, five part indices, content handed
    // back once it falls behind, and the two endless ground planes.
    GameObject* generator = world.CreateObject("SceneGenerateManager");
    course = generator->AddComponent<SceneGenerateManager>();
    const struct {
        Theme theme;
        const char* folder;
        const char* scene;
    } paths[] = {{Theme::Snow, "1.Scene Resources/SnowScene/", "SnowScene"},
                 {Theme::City, "1.Scene Resources/CityScene/", "CityScene"},
                 {Theme::ModernCityScene, "1.Scene Resources/ModernCityScene/", "ModernCityScene"},
                 {Theme::Moon, "1.Scene Resources/MoonScene/", "MoonScene"}};
    for (const auto& p : paths) {
        SceneGenerateManager::Path path;
        path.themeType = p.theme;
        path.folderPath = p.folder;
        path.sceneName = p.scene;
        path.partCount = SceneGenerateManager::PartCountMax;
        course->scenePath.push_back(path);
    }
    course->isBornAuto = true;
    course->isClearBackContent = true;
    course->bonusContentPath = "1.Scene Resources/Bonus/";
    for (const char* name : {"Ground0", "Ground1"}) {
        GameObject* ground = world.CreateObject(name, &generator->transform());
        ground->transform().SetLocalPosition({0, -0.05f, 0});
        course->grounds.emplace_back(&ground->transform());
    }
    world.Birth(generator);
    // The race camera takes its view presets when it first runs.
    GameObject* rigNode = world.CreateObject("MainCamera");
    rig = rigNode->AddComponent<MainCamera>();
    world.Birth(rigNode);
    GameObject* poolNode = world.CreateObject("SceneResourcePool");
    poolNode->AddComponent<SceneResourcePool>();
    world.Birth(poolNode);

    for (int i = 0; i < 12; ++i) Frame();  // Start, and the first build 0.1 s in
    if (course->roadEntityQueue.size() != SceneGenerateManager::PreBornPartCount) {
        error = "the course has " + std::to_string(course->roadEntityQueue.size()) +
                " parts, not " + std::to_string(SceneGenerateManager::PreBornPartCount);
        return false;
    }
    if (wanted.bonusLevel &&
        course->bonusContentQueue.size() != SceneGenerateManager::BonusContentCount) {
        error = "the bonus level has " + std::to_string(course->bonusContentQueue.size()) +
                " bonus pieces, not " + std::to_string(SceneGenerateManager::BonusContentCount);
        return false;
    }
    return true;
}

bool RaceScene::PlaceCamera(engine::Vec3 rider) {
    GameObject* go = world.Find("Main Camera");
    auto* camera = go ? go->GetComponent<engine::Camera>() : nullptr;
    if (!camera || !rig) return false;
    // The rig rides with the rider (x and y scaled down); the camera hangs under it at
    // the follow pose, its pitch lowered as the rig rises.
    const engine::Vec3 at{rider.x * rig->positionSensitivityX, rider.y * rig->positionSensitivityY,
                          rider.z};
    rig->transform().SetPosition(at);
    go->transform().SetPosition(at + rig->followPos);
    go->transform().SetEulerAngles({rig->followEul.x - at.y, rig->followEul.y, rig->followEul.z});
    camera->fieldOfView = rig->defaultFieldOfView;
    return true;
}

void RaceScene::Frame() {
    world.clock().BeginFrame(1.0f / 60.0f);
    world.RunUpdate();
    world.RunInvokes();
    world.RunLateUpdate();
    world.FlushDestroyed();
}

}  // namespace pd_support
