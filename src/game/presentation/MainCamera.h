#pragma once
#include <functional>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/tween/TweenHandle.h"
#include "game/foundation/MSingleton.h"

namespace game {

class Person;
class Player;

// The race camera, a two-level rig. This component's own node (the rig) travels with
// the player's rider; the engine camera hangs under it at a local pose that changes
// with the phase of play: resting before the race, following during it, a finish pose
// after it. Each world scene brings its own camera, which is adopted into the rig once
// the scene has loaded. The rig's Z is where the course and the robots are streamed
// from (GetPosZ), so it never moves backwards while it follows.
class MainCamera : public MSingleton<MainCamera> {
public:
    // ---- designer values
    float positionSensitivityX = 0.75f;  // rig X follows player X times this
    float positionSensitivityY = 0.7f;   // rig Y follows player Y times this
    float positionInterpolationFactorX = 0.5f;
    float positionInterpolationFactorY = 0.05f;
    // 1 while resting (the rig keeps up with the rider at once); eased from 0 to 0.15
    // when the race starts, so the camera falls behind as the rider pushes off.
    float positionInterpolationFactorZ = 1;
    WeakRef<GameObject> target;  // kept for designers; the rig does not read it
    Vec3 resetPos{1.25f, 2.3f, -2.9f};
    Vec3 resetEul{27, -21, 0};
    Vec3 followPos{1, 4.5f, -5};
    Vec3 followEul{27, -5, 0};
    Vec3 completePos{1.85f, 3, -2.1f};
    Vec3 completeEul{40, -40, 0};
    bool isFollowPlayer = true;
    bool isRotate = false;            // the pitch follows height and boost
    WeakRef<engine::Camera> mCamera;  // the adopted world camera
    float defaultFieldOfView = 70;
    engine::TweenHandle cameraLandedTween;
    engine::SequenceHandle cameraFadeTweenSequence;  // only ever killed
    engine::TweenHandle cameraMoveAutoTween;
    engine::TweenHandle cameraRotateAutoTween;
    bool isEnterGameState = false;                   // the race-start move has run
    std::vector<engine::TweenHandle> fadeTweenList;  // the start and finish moves
    float speedFieldOfView = 80;                     // after a perfect flip landing
    float boosFactorMul = 1.5f;  // how far the rig lags per unit of boost factor

    // The near clip plane of the side view, which would otherwise cut into the rider.
    static constexpr float RightPosNearClipPlane = 2.7f;
    // The name an adopted camera takes, so the next search for "Main Camera" finds the
    // one the next world scene brings instead.
    static constexpr const char* AdoptedCameraName = "cccamera";

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // The rig's world Z: how far down the course the camera has come.
    float GetPosZ() const;

    void StartGame();
    // Back to the resting pose, every tween stopped.
    void ReStart();
    // A world scene has loaded: its camera is adopted a moment later.
    void ChangeMainCamera();
    void ChangeMainCameraMethod();
    // Before a world scene loads, so the old camera does not show its half-torn world.
    void HideMainCamra();

    // The first press of a run.
    void OnGameStart();
    void OnPlayerLanded(bool perfect, int flips);
    void OnGameComplete();
    // The rig glides to (0, 0, zPos) while following is off; `action` (may be empty) runs
    // once it is there.
    void MoveToward(float zPos, std::function<void()> action);
    // Following again, the rig jumping straight to the rider.
    void StartFollowPlayer();
    // True until the start move has ended (the pitch then follows).
    bool IsDoStartTween() const { return !isRotate; }
    // The device's frame factor.
    float GetTimePara() const;
    void KillAllTween();

    // The current player rider, or nullptr.
    Player* CurrentPlayer() const;
    // Its motion (boost, body camera): the Person on the rider's object, or nullptr.
    static const Person* RiderOf(const Player* player);

private:
    // Kills the landing tween and the narrowing it starts when killed, so a new landing
    // never leaves two tweens fighting over the field of view.
    void KillLandedTween();
    void ApplyViewPresets();
};

}  // namespace game
