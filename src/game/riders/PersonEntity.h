#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/tween/TweenHandle.h"
#include "game/foundation/EngineTypes.h"
#include "game/riders/PersonAnimatorState.h"

namespace engine {
class Animator;
class CharacterJoint;
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class Person;
class PersonEntitySkin;

// A rider's animated body. It turns the rider's state into animation: one animator
// state at a time (a bool parameter per state), a speed and a turn parameter, hand
// swings on their own layers, a ragdoll for falls and a fake shadow where the quality
// draws no real shadows. Clip events come back through AnimatorEventReceive.
class PersonEntity : public Component {
public:
    // ---- Designer-set ----
    WeakRef<engine::Animator> mAnimator;
    std::string ac;  // controller the first-person view uses ("" keeps the body's own)
    WeakRef<GameObject> mCamera;
    WeakRef<PersonEntitySkin> personEntitySkin;  // the outfit this body wears
    WeakRef<Transform> headBone;
    WeakRef<Transform> pelvisBone;
    WeakRef<Transform> crownRoot;
    WeakRef<GameObject> shadow;
    std::vector<WeakRef<Transform>> trailRoot;
    std::vector<WeakRef<Transform>> smokeRoot;
    std::vector<WeakRef<Transform>> speedSmokeRoot;
    WeakRef<engine::Rigidbody> rootRigid;
    Vec3 deadForceDir{0, 0.1f, 0.5f};
    // The stick and board attachment nodes whose rest poses a fall must not keep.
    WeakRef<Transform> leftStickRoot;
    WeakRef<Transform> rightStickRoot;
    WeakRef<Transform> leftBoardRoot;
    WeakRef<Transform> rightBoardRoot;

    // ---- Animator parameters ----
    std::array<std::string, kPersonAnimatorStateCount> animatorStatePara{"IsReady",
                                                                         "IsStartRun",
                                                                         "IsComplete",
                                                                         "IsIdle",
                                                                         "IsRun",
                                                                         "IsNormalFlip",
                                                                         "",
                                                                         "IsFallGround",
                                                                         "",
                                                                         "IsCelebrate1",
                                                                         "IsCelebrate2",
                                                                         "IsCelebrate3",
                                                                         "IsCelebrate4",
                                                                         "IsCelebrate5",
                                                                         "IsStartRun 0",
                                                                         "IsStartRun 1",
                                                                         "isHit01",
                                                                         "isHit02",
                                                                         "isHit03"};
    std::array<std::string, 2> flipAnimaPara{"IsGraspForward", "IsGraspBack"};
    std::array<std::string, 2> fallGroundAnimaPara{"IsFallGroundGraspBack",
                                                   "IsFallGroundGraspForward"};
    std::string speedAnimatorPara = "speed";
    std::string turnAnimatorPara = "turn";
    std::string leftHandPara = "LeftHand";
    std::string rightHandPara = "RightHand";
    std::string leftLegPara = "LeftLeg";
    std::string rightLegPara = "RightLeg";
    std::string lookVerticalPara = "LookVertical";
    std::string lookHorizontalPara = "LookHorizontal";
    std::string startRunTriggerPara = "startRunTrigger";

    // Animator layers by index.
    static constexpr int kRightHandLayer = 1;
    static constexpr int kLeftHandLayer = 2;
    static constexpr int kHeadLayer = 3;
    static constexpr int kLeftLegLayer = 4;
    static constexpr int kRightLegLayer = 5;
    static constexpr int kTurnLayer = 6;
    static constexpr float MaxTurnHeadSpeed = 0.04f;

    // ---- State ----
    PersonAnimatorState currAnimatorState = PersonAnimatorState::Ready;
    int currFlipIndex = 0;
    Person* person = nullptr;
    float turn = 0;  // the turn last fed (the animator's "turn" holds it too)

    // Ragdoll parts, collected on first use, and their rest pose.
    std::vector<WeakRef<engine::Collider>> ragdollColliderArr;
    std::vector<WeakRef<engine::Rigidbody>> ragdollRigidbodyArr;
    std::vector<WeakRef<engine::CharacterJoint>> characterJointArr;
    std::vector<Vec3> characterJointConnectAnchorArr;
    std::vector<Vec3> ragdollPos;
    std::vector<Quat> ragdollQua;
    std::vector<Vec3> ragdollEul;
    bool isRagdoll = false;

    struct RestPose {
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
    };
    RestPose leftStickRest, rightStickRest, pelvisRest, leftBoardRest, rightBoardRest;
    bool isRestRecorded = false;
    bool isRagdollCollected = false;

    bool isPlayFallGroundAnima = false;
    bool isCelebrate = false;
    engine::TweenHandle handTween;
    bool isPlayHandAnima = false;
    bool isLeg = false;
    bool isShowPoorShadow = false;
    float lastStopStartRun0Time = 0;

    // Head look and turn layer (kept still: their targets stay at 0).
    engine::TweenHandle headTween;
    bool isPlayHeadAnima = false;
    float turnHeadSpeed = MaxTurnHeadSpeed;
    engine::TweenHandle turnHeadSpeedTween;
    float targetHeadVertical = 0;
    float targetHeadHorizontal = 0;
    float currHeadVertical = 0;
    float currHeadHorizontal = 0;
    engine::TweenHandle turnLayerWeightTween;
    bool isDoTurnAnimation = false;
    float lastPlayTurnAnimaTime = 0;

    // A copy keeps the designer's nodes (remapped by the registry) and collects its own
    // ragdoll and rest poses when first initialised.
    void OnCloned(const engine::CloneMap& map) override;

    // On every rider reset.
    void Init(Person* owner);
    void ChangeAnimatorState(PersonAnimatorState state);
    void ChangeToAnimatorState(PersonAnimatorState state);
    void ChangeToFlip();
    PersonAnimatorState GetCurrAnimatorState() const { return currAnimatorState; }
    int GetFlipCount() const { return static_cast<int>(flipAnimaPara.size()); }
    void UpdateSpeed(float para);
    void UpdateTurn(float para);
    void DoLeftHand();
    void DoRightHand();

    // Clip-end reactions (AnimatorEventReceive).
    void StopHandClip();
    void StopStartRunState();
    void StopFallGroundState();
    void StopEndState();
    void StopCelebrateState();
    void StopBeHitAnima();
    void StopRun0Clip();
    void RunBoost();
    void TurnAnimationEnd();

    void EnableRagdoll(float speed, float force);
    void DisableRagdoll();
    void ResetCharacterJoint();

    // The head look and the turn layer stay inactive.
    void PlayHeadAnima() {}
    void DoTurnAnimation() {}
    void UpdateHeadAnima();
    void StopHeadAnima();
    void EndTurnAnimation();

    void Update() override;

    // The bool parameter the state switches on (with the drawn grasp variant).
    const std::string& StateParameter(PersonAnimatorState state) const;

private:
    // Raises one hand-swing layer (the other limb layers off) unless a swing is on.
    void SwingHand(const std::string& handPara, int layer);
    void RecordRestPoses();
    void CollectRagdoll();
    void RestoreRestPoses();
    void SetStateBool(PersonAnimatorState state, bool on);
    void ClearLimbBools();
    void StopHandTween();
    bool IsPlayer() const;
};

}  // namespace game
