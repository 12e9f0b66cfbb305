/*
 * Drives a rider's animator from one current state and switches the body between animation and
 * ragdoll. Apart from the reset in Init, state changes go through ChangeAnimatorState, which
 * clears the old state's bool and sets the new one; requests from the rider and clip-end events
 * both arrive there. Init should run before the first fall, because it stores the rest poses and
 * ragdoll parts that DisableRagdoll returns to. Hand swings run beside the state on layers of
 * their own, and isPlayHandAnima bars a second swing until the first has faded out.
 */
#include "game/riders/PersonEntity.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/CloneMap.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "game/presentation/QualityManager.h"
#include "game/riders/Person.h"
#include "game/run/GameController.h"

namespace game {

namespace {

using State = PersonAnimatorState;

bool IsLanding(State s) {
    return s == State::FallGround || s == State::FallGround_Grasp;
}

PersonEntity::RestPose Capture(const Transform* t) {
    if (!t) return {};
    return {t->localPosition(), t->localRotation()};
}

void Restore(Transform* t, const PersonEntity::RestPose& pose) {
    if (!t) return;
    t->SetLocalPosition(pose.position);
    t->SetLocalRotation(pose.rotation);
}

}  // namespace

// The three part lists are remapped in place and keep their order, because ragdollPos, ragdollEul
// and characterJointConnectAnchorArr are matched to them by index.
void PersonEntity::OnCloned(const engine::CloneMap& map) {
    // The copy is a body of its own: nothing of the original's rider or run carries over.
    auto remap = [&map](auto& list) {
        for (auto& ref : list) ref = std::remove_reference_t<decltype(ref)>(map.Remap(ref.Get()));
    };
    remap(ragdollColliderArr);
    remap(ragdollRigidbodyArr);
    remap(characterJointArr);
    person = nullptr;
    // The handles are emptied without Kill, since a copied handle may still refer to a tween that
    // is moving the original body.
    handTween = {};
    headTween = {};
    turnHeadSpeedTween = {};
    turnLayerWeightTween = {};
    isPlayHandAnima = false;
}

bool PersonEntity::IsPlayer() const {
    return person && person->IsPlayer();
}

// The two grasp states read their pair tables with currFlipIndex; other states use their enum
// value as the index. Run (4) gives "IsRun", and Flip_Grasp with index 1 gives "IsGraspBack", so a
// grasp state names a different bool once the index changes.
const std::string& PersonEntity::StateParameter(State state) const {
    if (state == State::Flip_Grasp) return flipAnimaPara[static_cast<size_t>(currFlipIndex)];
    if (state == State::FallGround_Grasp)
        return fallGroundAnimaPara[static_cast<size_t>(currFlipIndex)];
    return animatorStatePara[static_cast<size_t>(state)];
}

void PersonEntity::SetStateBool(State state, bool on) {
    engine::Animator* animator = mAnimator.Get();
    if (!animator) return;
    animator->SetBool(StateParameter(state), on);
}

void PersonEntity::RecordRestPoses() {
    leftStickRest = Capture(leftStickRoot.Get());
    rightStickRest = Capture(rightStickRoot.Get());
    pelvisRest = Capture(pelvisBone.Get());
    leftBoardRest = Capture(leftBoardRoot.Get());
    rightBoardRest = Capture(rightBoardRoot.Get());
    isRestRecorded = true;
}

void PersonEntity::RestoreRestPoses() {
    if (!isRestRecorded) return;
    Restore(leftStickRoot.Get(), leftStickRest);
    Restore(rightStickRoot.Get(), rightStickRest);
    Restore(pelvisBone.Get(), pelvisRest);
    Restore(leftBoardRoot.Get(), leftBoardRest);
    Restore(rightBoardRoot.Get(), rightBoardRest);
}

// Anchors and poses are pushed in the order of the joints and bodies, so entry i in each list
// belongs to the same part. The poses are those at the moment of the call, so it has to happen
// before physics moves the bodies.
void PersonEntity::CollectRagdoll() {
    std::vector<engine::Collider*> colliders;
    std::vector<engine::Rigidbody*> bodies;
    std::vector<engine::CharacterJoint*> joints;
    // The parts hang under the bones; the body root itself carries none.
    for (Transform* child : transform().children()) {
        child->gameObject()->GetComponentsInChildren(colliders, true);
        child->gameObject()->GetComponentsInChildren(bodies, true);
        child->gameObject()->GetComponentsInChildren(joints, true);
    }
    ragdollColliderArr.assign(colliders.begin(), colliders.end());
    ragdollRigidbodyArr.assign(bodies.begin(), bodies.end());
    characterJointArr.assign(joints.begin(), joints.end());
    characterJointConnectAnchorArr.clear();
    for (engine::CharacterJoint* j : joints)
        characterJointConnectAnchorArr.push_back(j->connectedAnchor());
    ragdollPos.clear();
    ragdollQua.clear();
    ragdollEul.clear();
    for (engine::Rigidbody* rb : bodies) {
        ragdollPos.push_back(rb->transform().localPosition());
        ragdollQua.push_back(rb->transform().localRotation());
        ragdollEul.push_back(rb->transform().localEulerAngles());
    }
    isRagdollCollected = true;
}

void PersonEntity::Init(Person* owner) {
    engine::Animator* animator = mAnimator.Get();
    if (GameObject* cam = mCamera.Get()) {
        const GameController* game = GameController::InstanceOrNull();
        // Asks owner rather than IsPlayer(), because person is not updated until further down.
        const bool firstPerson = game && game->isNewView && owner && owner->IsPlayer();
        cam->SetActive(firstPerson);
        if (firstPerson && animator) {
            if (!ac.empty()) animator->SetController(ac);
            animator->transform().SetLocalScale(Vec3{0.92f, 0.92f, 0.92f});
        }
    }
    isCelebrate = false;
    if (!isRestRecorded) RecordRestPoses();
    person = owner;
    if (!isRagdollCollected) CollectRagdoll();

    StopHandTween();
    // The fade that would have cleared this flag may just have been killed; left true, it would
    // make SwingHand refuse later swings.
    isPlayHandAnima = false;
    turnHeadSpeedTween.Kill();
    turnLayerWeightTween.Kill();
    headTween.Kill();
    isPlayHeadAnima = false;
    isDoTurnAnimation = false;
    targetHeadVertical = targetHeadHorizontal = 0;
    currHeadVertical = currHeadHorizontal = 0;
    if (animator) {
        for (int layer = kRightHandLayer; layer <= kTurnLayer && layer < animator->layerCount();
             ++layer)
            animator->SetLayerWeight(layer, 0);
        animator->SetFloat(lookVerticalPara, 0);
        animator->SetFloat(lookHorizontalPara, 0);
    }

    const QualityManager* quality = QualityManager::InstanceOrNull();
    isShowPoorShadow = quality && !quality->IsShowShadow();
    if (GameObject* s = shadow.Get()) s->SetActive(isShowPoorShadow);

    // A reused body may still hold the bool of the state it showed last.
    if (animator) {
        if (currAnimatorState != State::Ready) SetStateBool(currAnimatorState, false);
        animator->Play("idle", 0, 0);
    }
    currAnimatorState = State::Ready;
    isPlayFallGroundAnima = false;
    if (animator) {
        // Written directly, because ChangeAnimatorState(Ready) would return at once now that
        // currAnimatorState is already Ready.
        animator->SetBool(animatorStatePara[static_cast<size_t>(State::Ready)], true);
        animator->SetBool(animatorStatePara[static_cast<size_t>(State::StartRun)], false);
        animator->SetBool(animatorStatePara[static_cast<size_t>(State::Idle)], false);
    }
}

// Asking for the current state does nothing: no new trigger and no new flip draw. Without an
// animator the state still advances and only the parameter writes are skipped, so
// currAnimatorState can be relied on either way.
void PersonEntity::ChangeAnimatorState(State state) {
    if (state == currAnimatorState) return;
    engine::Animator* animator = mAnimator.Get();
    isPlayFallGroundAnima = IsLanding(state);
    if (isPlayFallGroundAnima) EndTurnAnimation();
    if (state == State::StartRun1 && animator) animator->SetTrigger(startRunTriggerPara);
    // The old bool has to go off before currFlipIndex is drawn again. Leaving FallGround_Grasp at
    // index 0 for a flip that draws 1 would otherwise clear the bool for index 1 and leave the one
    // for index 0 on.
    SetStateBool(currAnimatorState, false);
    currAnimatorState = state;
    if (state == State::Flip_Grasp) currFlipIndex = Random::Range(0, GetFlipCount());
    SetStateBool(state, true);
}

void PersonEntity::ChangeToAnimatorState(State state) {
    // The start-up clip runs to its end; only a return to the ready pose cuts it.
    if (currAnimatorState == State::StartRun && state != State::Ready) return;
    ChangeAnimatorState(state);
    // Keeps UpdateSpeed from forcing Idle and StopFallGroundState from returning to Run until
    // StopCelebrateState or Init clears it.
    if (state == State::Complete) isCelebrate = true;
}

void PersonEntity::ChangeToFlip() {
    if (currAnimatorState == State::StartRun) return;
    ChangeAnimatorState(State::Flip_Grasp);
}

void PersonEntity::UpdateSpeed(float para) {
    if (engine::Animator* animator = mAnimator.Get()) animator->SetFloat(speedAnimatorPara, para);
    // Only a rider at 0.001 or less who isn't celebrating can fall back to Idle. Waiting, start-up
    // and landing states are left alone below, and so is a rider still marked as moving or
    // flipping.
    if (para > 0.001f || isCelebrate) return;
    switch (currAnimatorState) {
        case State::Ready:
        case State::StartRun:
        case State::FallGround:
        case State::FallGround_Grasp:
            return;
        default:
            break;
    }
    if (person && (person->isMove || person->isFlip)) return;
    ChangeAnimatorState(State::Idle);
}

void PersonEntity::UpdateTurn(float para) {
    turn = para;
    if (engine::Animator* animator = mAnimator.Get()) animator->SetFloat(turnAnimatorPara, para);
    if (isShowPoorShadow)
        if (GameObject* s = shadow.Get()) {
            Vec3 p = s->transform().localPosition();
            // A turn of 0.5 puts the shadow at local x -0.03. Update later rewrites the shadow's
            // world height and depth but keeps its world x, so the shift lasts.
            p.x = -0.06f * para;
            s->transform().SetLocalPosition(p);
        }
}

void PersonEntity::StopHandTween() {
    handTween.Kill();
    handTween = {};
}

void PersonEntity::ClearLimbBools() {
    engine::Animator* animator = mAnimator.Get();
    if (!animator) return;
    for (const std::string* p : {&leftHandPara, &rightHandPara, &leftLegPara, &rightLegPara})
        animator->SetBool(*p, false);
}

void PersonEntity::DoLeftHand() {
    SwingHand(leftHandPara, kLeftHandLayer);
}

void PersonEntity::DoRightHand() {
    SwingHand(rightHandPara, kRightHandLayer);
}

void PersonEntity::SwingHand(const std::string& handPara, int layer) {
    // The flag stays set through the swing and the fade that StopHandClip starts; calls in between
    // are dropped, not queued.
    if (isPlayHandAnima) return;
    engine::Animator* animator = mAnimator.Get();
    StopHandTween();
    ClearLimbBools();
    isLeg = false;
    isPlayHandAnima = true;
    if (!animator) return;
    animator->SetBool(handPara, true);
    WeakRef<engine::Animator> ref(animator);
    handTween = engine::Tween::Float(this, animator->GetLayerWeight(layer), 1, 0.05f,
                                     [ref, layer](float w) {
                                         if (engine::Animator* a = ref.Get())
                                             a->SetLayerWeight(layer, w);
                                     })
                    .SetEase(engine::Ease::Linear);
}

// Fades out the limb layers that carry weight, over 0.2 seconds; isLeg picks the leg pair or the
// hand pair. After a right-hand swing at weight 1 only layer 1 fades, and isPlayHandAnima stays
// true until that fade completes. With nothing to fade, or no animator, the flag clears at once.
void PersonEntity::StopHandClip() {
    // The rising tween is stopped first, or it would go on writing the same layer weight as the
    // fade.
    StopHandTween();
    engine::Animator* animator = mAnimator.Get();
    if (!animator) {
        isPlayHandAnima = false;
        ClearLimbBools();
        return;
    }
    const int first = isLeg ? kLeftLegLayer : kRightHandLayer;
    const int second = isLeg ? kRightLegLayer : kLeftHandLayer;
    bool fading = false;
    WeakRef<engine::Animator> ref(animator);
    for (int layer : {first, second}) {
        const float w = animator->GetLayerWeight(layer);
        if (w <= 0) continue;
        auto tween = engine::Tween::Float(this, w, 0, 0.2f, [ref, layer](float v) {
                         if (engine::Animator* a = ref.Get()) a->SetLayerWeight(layer, v);
                     }).SetEase(engine::Ease::Linear);
        // One completion is enough to release the flag, since both fades have the same length.
        if (!fading) {
            tween.OnComplete([this] { isPlayHandAnima = false; });
            handTween = tween;
        }
        fading = true;
    }
    if (!fading) isPlayHandAnima = false;
    ClearLimbBools();
}

void PersonEntity::StopStartRunState() {
    ChangeAnimatorState(person && person->isMove ? State::Run : State::Idle);
}

void PersonEntity::StopFallGroundState() {
    // ChangeAnimatorState recomputes isPlayFallGroundAnima on each change, so a landing clip's end
    // event that arrives after the rider has moved on to another state is ignored.
    if (isPlayFallGroundAnima && currAnimatorState != State::Complete && !isCelebrate)
        ChangeAnimatorState(State::Run);
}

void PersonEntity::StopEndState() {
    // Celebrate01 is 9, so a draw of 0 to 4 lands on 9 to 13, Celebrate01 to Celebrate05; this
    // needs those enum values to stay consecutive.
    ChangeAnimatorState(
        static_cast<State>(static_cast<int>(State::Celebrate01) + Random::Range(0, 5)));
}

void PersonEntity::StopCelebrateState() {
    ChangeAnimatorState(State::Idle);
    isCelebrate = false;
}

void PersonEntity::StopBeHitAnima() {
    if (currAnimatorState == State::StartRun) return;
    ChangeAnimatorState(State::Run);
}

void PersonEntity::StopRun0Clip() {
    if (currAnimatorState != State::StartRun0 && currAnimatorState != State::StartRun1) return;
    const bool wasRepeat = currAnimatorState == State::StartRun1;
    // Passing through Run matters for a replay: a change from StartRun1 straight to StartRun1
    // would return early and fire no trigger.
    ChangeAnimatorState(State::Run);
    if (!wasRepeat || !IsPlayer()) return;
    const float now = Time::time();
    // Only the player's StartRun1 can replay, on a draw of 0 and more than 2 seconds after the
    // last replay. With the last at 10.0, an end at 11.5 stays in Run and one at 12.5 may start
    // again.
    if (Random::Range(0, 2) == 0 && now - lastStopStartRun0Time > 2.0f &&
        currAnimatorState != State::StartRun) {
        ChangeAnimatorState(State::StartRun1);
        lastStopStartRun0Time = now;
    }
}

void PersonEntity::RunBoost() {
    if (person) person->SlowBoost();
}

void PersonEntity::TurnAnimationEnd() {
    if (isDoTurnAnimation) EndTurnAnimation();
}

void PersonEntity::EndTurnAnimation() {
    turnLayerWeightTween.Kill();
    isDoTurnAnimation = false;
    if (engine::Animator* animator = mAnimator.Get())
        if (kTurnLayer < animator->layerCount()) animator->SetLayerWeight(kTurnLayer, 0);
}

void PersonEntity::UpdateHeadAnima() {
    targetHeadVertical = 0;
    targetHeadHorizontal = 0;
}

void PersonEntity::StopHeadAnima() {
    headTween.Kill();
    isPlayHeadAnima = false;
    targetHeadVertical = targetHeadHorizontal = 0;
}

void PersonEntity::EnableRagdoll(float speed, float force) {
    if (!isRagdollCollected) CollectRagdoll();
    if (GameObject* cam = mCamera.Get()) cam->SetActive(false);
    // The animator goes off before the bodies turn dynamic, or it would keep posing the bones that
    // physics now moves.
    if (engine::Animator* animator = mAnimator.Get()) animator->SetEnabled(false);
    for (auto& ref : ragdollRigidbodyArr)
        if (engine::Rigidbody* rb = ref.Get()) {
            rb->SetUseGravity(true);
            rb->SetIsKinematic(false);
            rb->SetVelocity(Vec3{0, 0, 0});
            rb->SetAngularVelocity(Vec3{0, 0, 0});
        }
    for (auto& ref : ragdollColliderArr)
        if (engine::Collider* c = ref.Get()) {
            c->SetIsTrigger(false);
            c->SetEnabled(true);
        }
    // The push comes after the velocities are zeroed, since zeroing later would wipe it out if the
    // root is one of the collected bodies. With the default deadForceDir, speed 10 and force 2
    // give an impulse of (0, 2, 10).
    if (engine::Rigidbody* root = rootRigid.Get())
        root->AddForce(deadForceDir * speed * force, engine::ForceMode::Impulse);
    isRagdoll = true;
}

void PersonEntity::DisableRagdoll() {
    for (size_t i = 0; i < ragdollRigidbodyArr.size(); ++i)
        if (engine::Rigidbody* rb = ragdollRigidbodyArr[i].Get()) {
            rb->SetUseGravity(false);
            rb->SetVelocity(Vec3{0, 0, 0});
            rb->SetAngularVelocity(Vec3{0, 0, 0});
            rb->SetIsKinematic(true);
            rb->transform().SetLocalPosition(ragdollPos[i]);
            rb->transform().SetLocalEulerAngles(ragdollEul[i]);
        }
    for (auto& ref : ragdollColliderArr)
        if (engine::Collider* c = ref.Get()) {
            c->SetIsTrigger(true);
            c->SetEnabled(false);
        }
    if (engine::Animator* animator = mAnimator.Get()) animator->SetEnabled(true);
    // Comes after the body poses, so the pelvis, sticks and boards end at their recorded rest
    // poses even if one of them is also a ragdoll body.
    RestoreRestPoses();
    isRagdoll = false;
}

void PersonEntity::ResetCharacterJoint() {
    for (size_t i = 0; i < characterJointArr.size(); ++i)
        if (engine::CharacterJoint* j = characterJointArr[i].Get()) {
            j->SetAnchor(Vec3{0, 0, 0});
            j->SetEnableProjection(true);
            j->SetConnectedAnchor(characterJointConnectAnchorArr[i]);
        }
}

void PersonEntity::Update() {
    // The look parameters ease toward their targets (kept at 0 while the head look is off).
    if (engine::Animator* animator = mAnimator.Get(); animator && animator->enabled()) {
        auto ease = [this](float& value, float target) {
            // At 60 frames a second the step is turnHeadSpeed itself, 0.04 by default, and at 30
            // it is 0.08, so the speed per second is the same. Snapping within one step keeps the
            // value from swinging around its target.
            const float step = turnHeadSpeed * Time::deltaTime() * 60.0f;
            if (std::fabs(target - value) <= step)
                value = target;
            else
                value += target > value ? step : -step;
        };
        ease(currHeadVertical, targetHeadVertical);
        ease(currHeadHorizontal, targetHeadHorizontal);
        animator->SetFloat(lookVerticalPara, currHeadVertical);
        animator->SetFloat(lookHorizontalPara, currHeadHorizontal);
    }
    if (isShowPoorShadow)
        if (GameObject* s = shadow.Get()) {
            // Flat on the snow a little ahead of the body, wherever the body pitches.
            Transform& st = s->transform();
            st.SetRotation(engine::QuatFromEuler(Vec3{-90, 0, 0}));
            // World x is read back so that the sideways shift from UpdateTurn survives. Height and
            // depth are set anew: with the body at z 10 the shadow lies at z 10.756.
            Vec3 world = st.position();
            const Vec3 body = transform().position();
            st.SetPosition(Vec3{world.x, 0.035f, body.z + 0.756f});
        }
}

}  // namespace game
