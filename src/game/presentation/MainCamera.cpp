#include "game/presentation/MainCamera.h"

#include <algorithm>
#include <string>

#include "engine/bus/Messenger.h"
#include "engine/tween/Tween.h"
#include "game/foundation/ConstantVar.h"
#include "game/presentation/CameraMath.h"
#include "game/presentation/QualityManager.h"
#include "game/riders/Person.h"
#include "game/riders/Player.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"
#include "game/screens/UIManager.h"
#include "game/services/ABTest.h"
#include "game/services/FlurryManager.h"
#include "game/services/SoundsManager.h"

namespace game {

using camera_math::Lerp;
using camera_math::LerpAngle;
using engine::Ease;
using engine::Tween;
using engine::TweenHandle;

namespace {

constexpr float StartFactorZ = 0.15f;         // the Z interpolation while racing
constexpr float StartFactorZDuration = 1.0f;  // seconds for the Z interpolation to get there
constexpr float PoseDuration = 2.0f;          // start and finish moves
constexpr float MoveTowardDuration = 1.0f;
constexpr float WidenDuration = 0.3f;
constexpr float NarrowDuration = 2.0f;
constexpr float PitchFollow = 0.1f;    // per-frame share of the way to the target pitch
constexpr float PitchPerBoost = 2.0f;  // degrees the camera lifts per unit of boost

// The level-start event: levels in three groups of forty, each its own title.
void ReportLevelStart(const LevelManager& levels) {
    FlurryManager::RecordFlurry(FlurryManager::Level::level_start, levels.GetCurrLevel(),
                                levels.isBonusLevel);
}

// The boost factor of the rider; a rider without motion is never boosted.
float BoostOf(const Player* player) {
    const Person* rider = MainCamera::RiderOf(player);
    return rider ? rider->GetBoostFactor() : 0.0f;
}

}  // namespace

void MainCamera::Awake() {
    MSingleton::Awake();
    // The start and the finish add three and two moves: the list never grows in a race.
    fadeTweenList.reserve(8);
    Messenger::AddListener(ConstantVar::Messenger_PlayerLanded, this, &MainCamera::OnPlayerLanded);
    Messenger::AddListener(ConstantVar::Messenger_Restart, this, &MainCamera::ReStart);
    Messenger::AddListener(ConstantVar::Messenger_LoadedScene, this, &MainCamera::ChangeMainCamera);
    Messenger::AddListener(ConstantVar::Messenger_StartGame, this, &MainCamera::StartGame);
    Messenger::AddListener(ConstantVar::Messenger_Complete, this, &MainCamera::OnGameComplete);
}

void MainCamera::Start() {
    ApplyViewPresets();
}

void MainCamera::ApplyViewPresets() {
    const GameController* run = GameController::Instance();
    if (!run) return;
    using V = GameController::NewViewType;
    if (run->isNewView) {
        followPos = Vec3(0.218f, 1.745f, -0.869f);
        followEul = Vec3(11.24f, -5.75f, 0);
    }
    switch (run->newViewType) {
        case V::RightBackPos:
            followPos = Vec3(5.4f, 3.02f, -11.59f);
            followEul = Vec3(5.88f, -18, 0);
            speedFieldOfView = 70;
            defaultFieldOfView = 60;
            break;
        case V::LeftBackPos:
            followPos = Vec3(-4.61f, 1.72f, -3.62f);
            followEul = Vec3(5.88f, 40, 0);
            speedFieldOfView = 75;
            defaultFieldOfView = 65;
            break;
        case V::LeftForwardPos:
            followPos = Vec3(-3.81f, 2.01f, 8.05f);
            followEul = Vec3(5.400001f, 143.35f, 0);
            speedFieldOfView = 75;
            defaultFieldOfView = 65;
            break;
        case V::RightForwardPos:
            followPos = Vec3(3.36f, 1.1f, 9);
            followEul = Vec3(5.4f, -160.5f, 0);
            speedFieldOfView = 75;
            defaultFieldOfView = 65;
            break;
        case V::LowPos:
            followPos = Vec3(0.64f, 0.35f, 1.23f);
            followEul = Vec3(-10.56f, -13.79999f, 0);
            positionSensitivityX = 1;
            positionSensitivityY = 1;
            positionInterpolationFactorX = 1;
            positionInterpolationFactorY = 1;
            positionInterpolationFactorZ = 1;
            break;
        case V::RightPos:
            followPos = Vec3(8.41f, 3.13f, 1.84f);
            followEul = Vec3(5.82f, -90, 0);
            boosFactorMul = 0;
            if (engine::Camera* cam = mCamera.Get()) cam->nearClipPlane = RightPosNearClipPlane;
            break;
        case V::None:
        case V::FirstPos:
            break;
    }
}

Player* MainCamera::CurrentPlayer() const {
    // Read every frame, also in scenes that have no player manager (yet): no warning.
    const PlayerManager* players = PlayerManager::InstanceOrNull();
    return players ? players->player.Get() : nullptr;
}

const Person* MainCamera::RiderOf(const Player* player) {
    // The player rider is a Person itself once it has its motion; until then the motion
    // sits beside it on the same object.
    return player ? player->GetComponent<Person>() : nullptr;
}

float MainCamera::GetTimePara() const {
    // Without a quality manager the device counts as one that keeps 60 frames a second.
    const QualityManager* quality = QualityManager::InstanceOrNull();
    return quality ? quality->GetTimeScale() : 1.0f;
}

float MainCamera::GetPosZ() const {
    return transform().position().z;
}

// ---- Following ----

void MainCamera::LateUpdate() {
    // After every per-frame update, so the rider has moved for this frame.
    if (!isFollowPlayer) return;
    const Player* player = CurrentPlayer();
    if (!player) return;
    const float k = Time::timeScale() * GetTimePara();
    const float boost = BoostOf(player);
    const Vec3 p = player->transform().position();
    Transform& rig = transform();
    const Vec3 local = rig.localPosition();
    const float x = Lerp(local.x, p.x * positionSensitivityX, positionInterpolationFactorX * k);
    const float y = Lerp(local.y, p.y * positionSensitivityY, positionInterpolationFactorY * k);
    // The course and the robots stream from this Z, so it only ever goes forward; a
    // boosted rider pulls ahead of the camera.
    const float z = std::max(
        local.z, Lerp(local.z, p.z - boost * boosFactorMul, positionInterpolationFactorZ * k));
    rig.SetLocalPosition(Vec3(x, y, z));

    if (!isRotate) return;
    engine::Camera* cam = mCamera.Get();
    if (!cam) return;
    Transform& ct = cam->transform();
    Vec3 euler = ct.localEulerAngles();
    // The pitch eases off as the rig rises and as the boost pulls the rider away.
    euler.x = LerpAngle(euler.x, followEul.x - local.y - PitchPerBoost * boost, PitchFollow * k);
    ct.SetLocalEulerAngles(euler);
}

void MainCamera::StartFollowPlayer() {
    isFollowPlayer = true;
    const Player* player = CurrentPlayer();
    if (!player) return;
    const Vec3 p = player->transform().position();
    const float z = std::max(transform().localPosition().z, p.z - BoostOf(player) * boosFactorMul);
    transform().SetLocalPosition(Vec3(p.x * positionSensitivityX, p.y * positionSensitivityY, z));
}

void MainCamera::MoveToward(float zPos, std::function<void()> action) {
    isFollowPlayer = false;
    cameraMoveAutoTween.Kill();
    cameraRotateAutoTween.Kill();
    cameraMoveAutoTween = Tween::LocalMove(&transform(), Vec3(0, 0, zPos), MoveTowardDuration)
                              .SetOwner(this)
                              .SetEase(Ease::InOutQuad)
                              .OnComplete([this, action = std::move(action)] {
                                  if (action) action();
                                  // With the failure flow the camera waits where it is
                                  // until the revive asks it to follow again.
                                  const LevelManager* levels = LevelManager::InstanceOrNull();
                                  const bool tutorial = levels && levels->isGuideLevel();
                                  if (!ABTest::IsPlayerFail() || tutorial) isFollowPlayer = true;
                              });
    if (engine::Camera* cam = mCamera.Get()) {
        cameraRotateAutoTween = Tween::Rotate(&cam->transform(), followEul, MoveTowardDuration)
                                    .SetEase(Ease::InOutQuad);
    }
}

// ---- Phases ----

void MainCamera::StartGame() {
    ReStart();
}

void MainCamera::ReStart() {
    isRotate = false;
    isEnterGameState = false;
    KillAllTween();
    transform().SetLocalPosition(Vec3(0, 0, 0));
    if (engine::Camera* cam = mCamera.Get()) {
        cam->transform().SetLocalPosition(resetPos);
        cam->transform().SetLocalEulerAngles(resetEul);
        cam->fieldOfView = defaultFieldOfView;
    }
}

void MainCamera::OnGameStart() {
    Player* player = CurrentPlayer();
    if (!player || isEnterGameState) return;
    if (UIManager* ui = UIManager::Instance()) ui->GameStart();
    isEnterGameState = true;

    // Unscaled: the tutorial slows the game down, the camera move keeps its pace.
    fadeTweenList.push_back(
        Tween::To(this, &positionInterpolationFactorZ, StartFactorZ, StartFactorZDuration)
            .From(0.0f)
            .SetEase(Ease::OutSine)
            .SetUpdate(true));
    if (engine::Camera* cam = mCamera.Get()) {
        Transform& ct = cam->transform();
        fadeTweenList.push_back(Tween::LocalMove(&ct, followPos, PoseDuration)
                                    .SetOwner(this)
                                    .SetEase(Ease::InOutSine)
                                    .SetUpdate(true));
        const Vec3 euler(followEul.x - player->transform().position().y, followEul.y, followEul.z);
        fadeTweenList.push_back(Tween::LocalRotate(&ct, euler, PoseDuration)
                                    .SetOwner(this)
                                    .SetEase(Ease::InOutSine)
                                    .SetUpdate(true)
                                    .OnComplete([this] { isRotate = true; }));
    } else {
        // No camera to move: the pitch follows from the same moment it would have.
        fadeTweenList.push_back(
            Tween::Delay(this, PoseDuration, [this] { isRotate = true; }).SetUpdate(true));
    }

    if (LevelManager* levels = LevelManager::Instance()) {
        ReportLevelStart(*levels);
        levels->totalFlipCount = 0;
        levels->totalFallDownCount = 0;
        levels->totalFlipx2Count = 0;
        levels->isRevive = false;
    }
    if (SoundsManager* sounds = SoundsManager::InstanceOrNull()) sounds->PlaySound(SoundsType::bgm);
    // The daily missions clear their per-run increments here once they exist.
}

void MainCamera::OnPlayerLanded(bool perfect, int flips) {
    if (flips <= 0 || !perfect) return;
    engine::Camera* cam = mCamera.Get();
    if (!cam) return;
    KillLandedTween();
    cameraLandedTween = Tween::To(cam, &cam->fieldOfView, speedFieldOfView, WidenDuration)
                            .SetEase(Ease::InOutSine)
                            .OnKill([this, cam] {
                                // Ends or is cut short: either way back to the plain view.
                                cameraLandedTween = Tween::To(cam, &cam->fieldOfView,
                                                              defaultFieldOfView, NarrowDuration);
                            });
}

void MainCamera::KillLandedTween() {
    cameraLandedTween.Kill();
    // Killing the widening starts the narrowing; a new landing or a reset replaces it.
    cameraLandedTween.Kill();
}

void MainCamera::OnGameComplete() {
    isRotate = false;
    engine::Camera* cam = mCamera.Get();
    if (!cam) return;
    Transform& ct = cam->transform();
    fadeTweenList.push_back(
        Tween::LocalMove(&ct, completePos, PoseDuration).SetOwner(this).SetEase(Ease::InOutSine));
    fadeTweenList.push_back(
        Tween::LocalRotate(&ct, completeEul, PoseDuration).SetOwner(this).SetEase(Ease::InOutSine));
}

void MainCamera::KillAllTween() {
    KillLandedTween();
    cameraFadeTweenSequence.Kill();
    cameraMoveAutoTween.Kill();
    cameraRotateAutoTween.Kill();
    for (const TweenHandle& tween : fadeTweenList) tween.Kill();
    fadeTweenList.clear();
}

// ---- World cameras ----

void MainCamera::ChangeMainCamera() {
    CancelInvoke(this, &MainCamera::ChangeMainCameraMethod);
    Invoke(this, &MainCamera::ChangeMainCameraMethod, 0.1f);
}

void MainCamera::ChangeMainCameraMethod() {
    if (engine::Camera* held = mCamera.Get()) {
        held->SetEnabled(false);
        world().Destroy(held->gameObject());
        mCamera = {};
    }
    GameObject* go = world().Find("Main Camera");
    engine::Camera* cam = go ? go->GetComponent<engine::Camera>() : nullptr;
    if (!cam) {
        Debug::LogWarningOnce("MainCamera.noWorldCamera",
                              "MainCamera : the world scene has no \"Main Camera\" with a camera");
        return;
    }
    mCamera = WeakRef<engine::Camera>(cam);
    go->SetName(AdoptedCameraName);
    go->transform().SetParent(&transform(), false);
    go->transform().SetLocalPosition(resetPos);
    go->transform().SetLocalEulerAngles(resetEul);
    const GameController* run = GameController::Instance();
    // With the new view the rider's own camera renders instead. Until a rider brings
    // one, the world camera stays on so the race is still seen.
    if (run && run->isNewView) {
        const Person* rider = RiderOf(CurrentPlayer());
        if (rider && rider->GetPersonCamera()) go->SetActive(false);
    }
    cam->fieldOfView = defaultFieldOfView;
    if (run && run->newViewType == GameController::NewViewType::RightPos)
        cam->nearClipPlane = RightPosNearClipPlane;
}

void MainCamera::HideMainCamra() {
    if (engine::Camera* cam = mCamera.Get()) cam->gameObject()->SetActive(false);
}

}  // namespace game
