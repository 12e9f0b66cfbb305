/*
 * Moves a rider one frame at a time and handles what starts, stops or interrupts that motion.
 * Update refreshes the two contact points, derives take-off and landing from their flags, adjusts
 * the boost, then shifts the points and places the rider halfway between them. Base speed and flip
 * boost are eased by tweens that write straight into the fields, so a tween has to be stopped
 * before other code takes over its field. Update moves nothing until Init or ResetPerson has
 * fetched the points. The body is a separate object, and most calls that need it do nothing when
 * it is absent.
 */
#include "game/riders/Person.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/content/Resources.h"
#include "engine/core/CloneMap.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/course/SceneGenerateManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/foundation/ConstantVar.h"
#include "game/foundation/Pool.h"
#include "game/presentation/QualityManager.h"
#include "game/presentation/TrailManager.h"
#include "game/riders/PersonEntity.h"
#include "game/riders/PersonEntitySkin.h"
#include "game/riders/Point.h"
#include "game/riders/RankManager.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"
#include "game/services/ABTest.h"

namespace game {

using engine::Ease;
using engine::Tween;

namespace {

// The collider's object switched on or off (the rider's own collider and its body's).
void SetColliderEnabled(const WeakRef<engine::Collider>& collider, bool on) {
    if (engine::Collider* c = collider.Get()) c->SetEnabled(on);
}

// A hit on any of the four slope layers is treated alike and leads to OnCollisionWithObstacle.
bool IsRampLayer(int layer) {
    return layer == ConstantVar::Layer_Slope || layer == ConstantVar::Layer_BigSlope ||
           layer == ConstantVar::Layer_lowSlope || layer == ConstantVar::Layer_HighSlope;
}

}  // namespace

void Person::OnCloned(const engine::CloneMap& map) {
    // Points and tweens belong to the original; the copy takes its own on Init.
    frontPoint.Reset();
    rearPoint.Reset();
    // With both flags down, Init runs in full on the copy and LoadPoints draws a fresh pair. Left
    // true, they would leave the copy with empty point references, and Update would return before
    // moving it.
    isBornPoint = false;
    isInit = false;
    // These links go through the clone map instead of being cleared. A body found this way makes
    // LoadPersonEntity return at once, and a crown found this way keeps Init from making a second
    // one.
    personEntity.Reset(map.Remap(personEntity.Unchecked()));
    personEntityStr.Reset(map.Remap(personEntityStr.Unchecked()));
    crown.Reset(map.Remap(crown.Unchecked()));
    entityParent.Reset(map.Remap(entityParent.Unchecked()));
    // The handles are emptied, not killed, because a Kill here could stop the original's tweens.
    startMoveTweener = {};
    stopMoveTweener = {};
    speedMZTweener = {};
    perfectBoostTweener = {};
    crownTween = {};
}

// ---------------------------------------------------------------- life

void Person::Init() {
    // Repeated calls do nothing; a new run goes through ResetPerson instead.
    if (isInit) return;
    isInit = true;
    // The body has to come first, since the crown's parent and the trail warm-up below are both
    // taken from it.
    LoadPersonEntity();
    LoadPoints();
    if (Point* p = frontPoint.Get()) p->Init(this);
    if (Point* p = rearPoint.Get()) p->Init(this);
    // The crown is made once and hangs under the body's crownRoot. If the body, the root or the
    // resource is missing the rider goes without one, and UpdateRankUI allows for that.
    if (!crown) {
        PersonEntity* body = personEntityStr.Get();
        Transform* root = body ? body->crownRoot.Get() : nullptr;
        if (root) {
            if (GameObject* original = Resources::Load(ConstantVar::Path_Crown)) {
                if (GameObject* copy = world().Instantiate(original, root)) {
                    copy->transform().SetLocalPosition(Vec3(0, 0, 0));
                    copy->transform().SetLocalRotation(engine::QuatIdentity());
                    crown.Reset(copy);
                }
            }
        }
    }
    if (TrailManager* trails = TrailManager::InstanceOrNull())
        trails->WarmBody(personEntityStr.Get());
    // Comes last because it works on the body, points and crown loaded above; it also shrinks a
    // new crown to zero and hides it.
    ResetPerson(false);
}

void Person::LoadPersonEntity() {
    // The body comes from one of two sources: one already under entityRoot, or else one from the
    // pool, which is attached to entityRoot or, without that, to the rider itself.
    if (personEntityStr) return;
    Transform* root = entityRoot.Get();
    // A rider template that carries its body already uses it.
    if (root) {
        if (PersonEntity* body = root->gameObject()->GetComponentInChildren<PersonEntity>(true)) {
            personEntityStr.Reset(body);
            personEntity.Reset(body->gameObject());
            return;
        }
    }
    Pool* pool = Pool::Instance();
    if (!pool) return;
    GameObject* body = pool->GetItem(Pool_Type::PersonEntity, ConstantVar::Path_Person);
    if (!body) return;
    body->transform().SetParent(root ? root : &transform(), false);
    body->transform().SetLocalPosition(Vec3(0, 0, 0));
    personEntity.Reset(body);
    personEntityStr.Reset(body->GetComponent<PersonEntity>());
}

void Person::LoadPoints() {
    // isBornPoint keeps a second pair from being drawn. Without a pool it stays false, so a later
    // call can try again.
    if (isBornPoint) return;
    Pool* pool = Pool::Instance();
    if (!pool) return;
    auto take = [pool]() -> Point* {
        GameObject* go = pool->GetItem(Pool_Type::Point, ConstantVar::Path_Point);
        if (!go) return nullptr;
        Point* point = go->GetComponent<Point>();
        if (!point) point = go->AddComponent<Point>();
        return point;
    };
    frontPoint.Reset(take());
    rearPoint.Reset(take());
    isBornPoint = true;
}

void Person::DespawnPoint() {
    if (Pool* pool = Pool::Instance()) {
        if (Point* p = frontPoint.Get()) pool->Despawn(Pool_Type::Point, p->gameObject(), 0.1f);
        if (Point* p = rearPoint.Get()) pool->Despawn(Pool_Type::Point, p->gameObject(), 0.1f);
    }
    // Handed back, they are the pool's: a second call must not return them twice, or two
    // riders would one day share a contact point.
    frontPoint.Reset();
    rearPoint.Reset();
    // Lets LoadPoints draw a new pair, which the next ResetPerson asks for.
    isBornPoint = false;
}

void Person::ResetPerson(bool isRevive) {
    // Nothing of the last run may keep easing the values the reset sets: the growing
    // gravity of a jump, the slow-down after the finish.
    Tween::KillTarget(&gravityCurrent);
    Tween::KillTarget(&currSpeed);
    Tween::KillTarget(&currBoostSpeed);
    Tween::KillTarget(&currPerfectBoostSpeed);
    Tween::KillTarget(&speedModificationZ);
    LoadPoints();
    Point* front = frontPoint.Get();
    Point* rear = rearPoint.Get();
    if (front) front->Init(this);
    if (rear) rear->Init(this);
    if (PersonEntity* body = personEntityStr.Get()) body->Init(this);
    const float z = transform().position().z;
    // The points stand half a unit ahead of and behind the rider: at z 20 they are put at 20.5 and
    // 19.5. Update takes the rider's y and z from their midpoint, so the rider keeps its z.
    if (front) front->transform().SetPosition(Vec3(0, 0.04f, z + 0.5f));
    if (rear) rear->transform().SetPosition(Vec3(0, 0.04f, z - 0.5f));
    if (front) front->ResetPara();
    if (rear) rear->ResetPara();
    ResetSpeed();
    DisableRagdoll();
    // Starts true while isOnGround is set false below, so the first contact of a run goes straight
    // to OnGround without a landing animation.
    isFirstGroundTouching = true;
    isDead = false;
    ChangeAnimatorState(PersonAnimatorState::Ready);
    isFlip = false;
    flipCount = 0;
    if (GameObject* c = crown.Get()) {
        c->transform().SetLocalScale(Vec3(0, 0, 0));
        c->SetActive(false);
    }
    isShowCrown = false;
    crownTween.Kill();
    gravityCurrent = 0.00125f;
    isOnGround = false;
    StopStartAndStopTweens();
    if (PersonEntity* body = personEntityStr.Get()) body->ResetCharacterJoint();
    isFarFromPlayer = false;
    NearFromPlayer();
    perfectBoostTweener.Kill();
    // Dates the last push-off 2.1 s back, just past the default interval of 2 s, so a revived
    // rider can play it again at once.
    if (isRevive) playStartRun0Time = Time::time() - 2.1f;
    isCheckCompleteRank = false;
    isPlayStartRunTween = false;
    // Update turns the rider by its change in x since the last step. Starting from the current
    // position keeps the first step from seeing a sideways jump.
    previousPosition = transform().position();
}

void Person::ResetSpeed() {
    currSpeed = 0;
    speedModificationZ = 1;
    currBoostSpeed = 0;
    currPerfectBoostSpeed = 0;
}

void Person::OnDespawn() {
    HideTrail();
}

void Person::UpdatePersonPos(Person* /*person*/) {}

// ---------------------------------------------------------------- speed

void Person::StopStartAndStopTweens() {
    // Both tweens write currSpeed, so the pair is stopped before either one is started; two at
    // once would fight over the field.
    startMoveTweener.Kill();
    stopMoveTweener.Kill();
}

void Person::StartMove() {
    isMove = true;
    StopStartAndStopTweens();
    isPlayStartRunTween = true;
    // A rider already moving needs less time: at 0.15 of a MaxSpeed of 0.3 the tween takes 0.5 s,
    // from rest 1 s, and at or above MaxSpeed no time. The check on MaxSpeed avoids a division by
    // zero.
    const float duration = MaxSpeed > 0 ? std::max(0.0f, 1 - currSpeed / MaxSpeed) : 0;
    startMoveTweener =
        Tween::To(this, &currSpeed, MaxSpeed, duration).SetEase(Ease::InSine).OnComplete([this] {
            isPlayStartRunTween = false;
        });

    const PersonAnimatorState state = GetAnimatorState();
    if (state == PersonAnimatorState::StartRun) return;
    if (state == PersonAnimatorState::Ready) {
        ChangeAnimatorState(PersonAnimatorState::StartRun);
    } else if (GetSpeed() < MaxSpeed && !isFlip) {
        // GetSpeed counts the boosts, so a boosted rider may go to Run instead. Within its
        // interval PlayStartRun0 does nothing and the current animation goes on.
        PlayStartRun0();
    } else {
        ChangeAnimatorState(PersonAnimatorState::Run);
    }
}

void Person::PlayStartRun0() {
    if (Time::time() - playStartRun0Time <= playStartRunInterval) return;
    playStartRun0Time = Time::time();
    ChangeAnimatorState(PersonAnimatorState::StartRun0);
}

void Person::StartMoveTween() {
    // Unlike StartMove, this restarts from zero over a full second and leaves isMove and the
    // animation alone.
    StopStartAndStopTweens();
    currSpeed = 0;
    startMoveTweener = Tween::To(this, &currSpeed, MaxSpeed, 1.0f).SetEase(Ease::InSine);
}

void Person::StopMove() {
    // With isMove false, boost pads no longer add speed in SpeedStep. The tween below slows only
    // the base speed; the boosts fade on their own.
    isMove = false;
    StopStartAndStopTweens();
    stopMoveTweener = Tween::To(this, &currSpeed, 0.0f, 1.5f).SetEase(Ease::Linear);
    isPlayStartRunTween = false;
}

float Person::GetSpeed() {
    // The sum is not capped at MaxSpeed: with the default values, full base speed and a full ramp
    // boost give 0.3 + 0.07 = 0.37, and a flip boost comes on top.
    return currSpeed + currBoostSpeed + currPerfectBoostSpeed;
}

float Person::GetTimePara() const {
    const QualityManager* quality = QualityManager::InstanceOrNull();
    return quality ? quality->GetTimeScale() : 1.0f;
}

void Person::Boost() {
    // Each call adds a fixed step, so about 14 calls (14 x 0.005) take the boost from zero to its
    // cap of 0.07, where further calls hold it.
    currBoostSpeed = std::clamp(currBoostSpeed + boostSpeed, 0.0f, maxBoostSpeed);
}

void Person::SlowBoost() {}

void Person::ShowSpeedSmoke() {
    showSpeedSmokeTime = Time::time();
}

// Empty in the base rider. SpeedStep calls it once the spray has run out, for an override to act
// on.
void Person::HideSpeedSmoke() {}

void Person::PlayFlipAnima() {}

void Person::PlaySpeedSound() {}

// The base rider does not react to pushes; the collision handlers work out direction and size and
// leave the effect to an override.
void Person::Push(float /*horizontalForse*/, float /*vertalForse*/) {}

void Person::PerfectBoost(int flips) {
    // The number of flips only decides whether there is a boost; it does not change its size.
    if (flips <= 0) return;
    const PlayerManager* players = PlayerManager::InstanceOrNull();
    const UpgradeManager* upgrades = UpgradeManager::InstanceOrNull();
    const float flipFactor = upgrades ? upgrades->GetCurrBoostFlip() : 1.0f;
    const float playerFlipBoost = players ? players->FlipBoostSpeed() : perfectBoostSpeed;
    const GameController* run = GameController::InstanceOrNull();
    // The target speed has three sources. With isConfigData it is the player's flip boost as it
    // stands, in the speed test that value times the upgrade factor, and otherwise this rider's
    // own perfectBoostSpeed times the factor. With no upgrade manager the factor is 1, so the last
    // case gives 0.07 by default.
    float b = 0;
    if (run && run->isConfigData)
        b = playerFlipBoost;
    else if (ABTest::IsUpgradePlayerSpeed())
        b = playerFlipBoost * flipFactor;
    else
        b = perfectBoostSpeed * flipFactor;
    const float fade = 2 * (upgrades ? upgrades->GetCurrBoostTime() : 1.0f);

    perfectBoostTweener.Kill();
    ShowSpeedSmoke();
    // The boost rises over 0.3 s and then fades, in 2 s when the time factor is 1. The fade is
    // stored in the same handle, so a later Kill stops whichever phase is running.
    perfectBoostTweener = Tween::To(this, &currPerfectBoostSpeed, b, 0.3f).OnComplete([this, fade] {
        perfectBoostTweener = Tween::To(this, &currPerfectBoostSpeed, 0.0f, fade);
    });
}

// ---------------------------------------------------------------- points

bool Person::IsPointsGrounded() const {
    const Point* f = frontPoint.Get();
    const Point* r = rearPoint.Get();
    // A missing point counts as not touching, here and in the checks below, so none of them can be
    // true without points.
    return f && r && f->isOnGround && r->isOnGround;
}
bool Person::IsAnyPointGrounded() const {
    const Point* f = frontPoint.Get();
    const Point* r = rearPoint.Get();
    return (f && f->isOnGround) || (r && r->isOnGround);
}
bool Person::IsAnyPointsOnPlatform() const {
    const Point* f = frontPoint.Get();
    const Point* r = rearPoint.Get();
    // The platform in the name is a boost pad: the flag read is isOnBoost.
    return (f && f->isOnBoost) || (r && r->isOnBoost);
}
bool Person::IsAnyPointsOnSlope() const {
    const Point* f = frontPoint.Get();
    const Point* r = rearPoint.Get();
    return (f && f->isOnSlope) || (r && r->isOnSlope);
}
bool Person::IsPointsOnBigSlope() const {
    const Point* f = frontPoint.Get();
    const Point* r = rearPoint.Get();
    return f && r && f->isOnBigSlope && r->isOnBigSlope;
}

// ---------------------------------------------------------------- the per-frame step

float Person::LerpAngle(float from, float to, float t) {
    // Takes the short way round. From 350 to 10 the raw difference is -340, which becomes +20, so
    // half a step gives 360 and not 180. fmod keeps the sign, hence a correction for each
    // direction.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return from + delta * std::clamp(t, 0.0f, 1.0f);
}

void Person::SpeedStep(float T) {
    // On a pad the boost grows and the decay below is skipped. A rider that has stopped or died
    // has isMove false and gets nothing from the pad.
    if (IsAnyPointsOnPlatform() && isMove) {
        ShowSpeedSmoke();
        Boost();
        PlaySpeedSound();
        return;
    }
    if (IsAnyPointsOnSlope()) {
        Boost();
    } else {
        // Decay is slower than growth: at frame factor 1 it takes 0.001 per frame, so a full boost
        // of 0.07 lasts about 70 frames.
        currBoostSpeed = std::max(0.0f, currBoostSpeed - 0.001f * T);
    }
    // The spray of a boost pad lingers a little while the rider is still fast.
    if (Time::time() - showSpeedSmokeTime < 0.8f && GetSpeed() > 0.6f * MaxSpeed) return;
    HideSpeedSmoke();
}

void Person::Update() {
    // The finish is checked only for riders still running, so one stopped by Dead cannot complete
    // the course later. Endless levels have no finish line.
    if (!isStopMove && !isCheckCompleteRank) {
        const SceneGenerateManager* course = SceneGenerateManager::InstanceOrNull();
        const LevelManager* levels = LevelManager::InstanceOrNull();
        const bool endless = levels && levels->isEndless;
        if (course && !endless && transform().position().z >= course->GetLevelLength()) {
            // Set before the calls below, so SetCurrRank already refuses new values and the rank
            // stays as it was at the line.
            isCheckCompleteRank = true;
            Complete();
            if (RankManager* ranks = RankManager::InstanceOrNull()) ranks->PersonComplete();
        }
    }
    if (isDead) return;
    Point* front = frontPoint.Get();
    Point* rear = rearPoint.Get();
    if (!front || !rear) return;
    // The points are refreshed first because the checks below read their ground flags.
    front->PointUpdate();
    rear->PointUpdate();

    if (isOnGround) {
        // Falling starts only when both points have lost contact, while OnGround needs both to
        // touch, so one point lifting over a bump changes nothing.
        if (!IsAnyPointGrounded()) OnStartFalling();
    } else {
        // Landing has two stages: the first contact plays the landing animation, and both points
        // down end the flip. Both can happen in one frame, in this order.
        if (IsAnyPointGrounded() && !isFirstGroundTouching) OnFirstGroundTouching();
        if (IsPointsGrounded()) OnGround();
        // The rider bounced off again before both points were down. The flip goes on, and the next
        // contact counts as a first one again.
        if (!IsAnyPointGrounded() && isFirstGroundTouching && isFlip) {
            isFirstGroundTouching = false;
            PlayFlipAnima();
        }
    }

    const float T = GetTimePara();
    const float ts = Time::timeScale();
    SpeedStep(T);

    // Points.
    if (IsPointsGrounded())
        verticalVelocity = 0;
    else
        verticalVelocity += gravityCurrent * ts * T;
    const float s = GetSpeed();
    Transform& t = transform();
    const Vec3 f = t.forward();
    // The facing direction sets the step, so pitch shifts motion from z into y. On level ground at
    // speed 0.3, with all factors at 1, dz is 0.3 per frame. speedModificationZ holds the rider
    // back in the air.
    const float dz = s * f.z * ts * speedModificationZ * T;
    float dy = T * ts * s * f.y * 0.7f;
    // verticalVelocity counts downward, so it is subtracted.
    if (verticalVelocity > 0) dy -= verticalVelocity * ts * T;
    const Vec3 step(0, dy, dz);
    // Both points get the same step, so it does not alter the slope between them from which the
    // pitch is read.
    front->transform().SetPosition(front->transform().position() + step);
    rear->transform().SetPosition(rear->transform().position() + step);

    // Position: between the points; x belongs to the steering.
    const Vec3 fp = front->transform().position();
    const Vec3 rp = rear->transform().position();
    Vec3 pos = t.position();
    pos.y = (fp.y + rp.y) * 0.5f;
    pos.z = (fp.z + rp.z) * 0.5f;

    // Rotation: lean into the sideways step, pitch with the ground.
    const float d = std::clamp(previousPosition.x - pos.x, -0.3f, 0.3f);
    Vec3 euler = t.eulerAngles();
    // A step of 0.1 toward positive x gives d = -0.1 and a target of 5 degrees; the clamp on d
    // limits the target to 15 degrees either way.
    euler.y = LerpAngle(euler.y, -50 * d, ts * 0.15f * T);
    if (PersonEntity* body = personEntityStr.Get()) body->UpdateTurn(d * 90 / 15);
    float pitchTarget = 0;
    float pitchFraction = ts * 0.01f * T;
    if (IsPointsGrounded()) {
        const Vec3 v = fp - rp;
        // The arguments are z before y, so the angle is measured from straight up: level points
        // give 90 - 90 = 0, and a front point as far above the rear as ahead of it gives 45 - 90 =
        // -45.
        pitchTarget = std::atan2(v.z, v.y) * (180.0f / 3.14159265f) - 90;
        // On the ground the pitch follows quickly, by a share of 0.1 at rest and 0.5 at full base
        // speed when T is 1. In the air it drifts back to level by 0.01 per frame.
        pitchFraction = T * GetSpeedFactor() * 0.4f + 0.1f;
    }
    euler.x = LerpAngle(euler.x, pitchTarget, pitchFraction);
    t.SetPositionAndRotation(pos, engine::QuatFromEuler(euler));

    previousPosition = pos;
    UpdateTrail();
}

// ---------------------------------------------------------------- events

void Person::OnStartFalling() {
    flipCount = 0;
    isFlip = true;
    isOnGround = false;
    // Makes the next contact count as the first one, so that Update plays the landing.
    isFirstGroundTouching = false;
    currentFlipInterpolation = 0;
    verticalVelocity = 0;
    gravityCurrent = 0.00125f;
    // Stops the growth left from an earlier fall. Gravity then climbs from 0.00125 to 0.0025
    // within a second, so the rider drops gently at first and harder later.
    Tween::KillTarget(&gravityCurrent);
    Tween::To(this, &gravityCurrent, maxGravity, 1.0f).SetEase(Ease::Linear);
    speedMZTweener.Kill();
    // Forward motion eases to 85 percent in the air; OnGround brings it back to full through the
    // same handle.
    speedMZTweener = Tween::To(this, &speedModificationZ, 0.85f, 1.5f);
}

void Person::OnFirstGroundTouching() {
    isFirstGroundTouching = true;
    PlayFallGround();
}

void Person::PlayFallGround() {
    // Only the two flip states have a landing animation; any other state is left running.
    const PersonAnimatorState state = GetAnimatorState();
    if (state == PersonAnimatorState::Flip_Normal)
        ChangeAnimatorState(PersonAnimatorState::FallGround);
    else if (state == PersonAnimatorState::Flip_Grasp)
        ChangeAnimatorState(PersonAnimatorState::FallGround_Grasp);
}

void Person::OnGround() {
    isOnGround = true;
    verticalVelocity = 0;
    speedMZTweener.Kill();
    speedMZTweener = Tween::To(this, &speedModificationZ, 1.0f, 1.0f);
    isFlip = false;
}

void Person::Dead(bool isPool, bool isCar) {
    if (isDead) return;
    // Also switches off the finish check in Update.
    isStopMove = true;
    isMove = false;
    perfectBoostTweener.Kill();
    StopStartAndStopTweens();
    // Must come before the speeds are cleared, because it passes GetSpeed to the body; after the
    // lines below that would be 0.
    EnableRagdoll(isPool, isCar);
    currSpeed = 0;
    isDead = true;
    currBoostSpeed = 0;
    currPerfectBoostSpeed = 0;
    ChangeAnimatorState(PersonAnimatorState::Ready);
    HideTrail();
    if (PersonEntity* body = personEntityStr.Get())
        if (GameObject* shadow = body->shadow.Get()) shadow->SetActive(false);
}

void Person::EnableRagdoll(bool isPool, bool isCar) {
    // The factor handed to the body depends on who fell and how. The player gets 0 for a pool or
    // car and 2000 otherwise; other riders get 4000, or 2000 while isAlwaysLuckBoxNoAd is set.
    float factor = 0;
    if (IsPlayer()) {
        factor = (isPool || isCar) ? 0.0f : 2000.0f;
    } else {
        const LevelManager* levels = LevelManager::InstanceOrNull();
        factor = levels && levels->isAlwaysLuckBoxNoAd ? 2000.0f : 4000.0f;
    }
    if (PersonEntity* body = personEntityStr.Get()) body->EnableRagdoll(GetSpeed(), factor);
    // The rider's own collider stays off while the ragdoll is active; DisableRagdoll, called by
    // ResetPerson, turns it on again.
    SetColliderEnabled(mCollider, false);
}

void Person::DisableRagdoll() {
    if (PersonEntity* body = personEntityStr.Get()) body->DisableRagdoll();
    SetColliderEnabled(mCollider, true);
}

void Person::Complete() {
    isStopMove = true;
    isMove = false;
    // The running tweens go first, since they write the same speeds that are eased out below.
    perfectBoostTweener.Kill();
    StopStartAndStopTweens();
    HideTrail();
    // Unlike Dead, the finish lets all three speeds run out over a second. These tweens have no
    // handle; ResetPerson stops them by the address of their field.
    Tween::To(this, &currSpeed, 0.0f, 1.0f).SetEase(Ease::OutSine);
    Tween::To(this, &currPerfectBoostSpeed, 0.0f, 1.0f).SetEase(Ease::OutSine);
    Tween::To(this, &currBoostSpeed, 0.0f, 1.0f).SetEase(Ease::OutSine);
}

void Person::OnTriggerEnter(engine::Collider* /*other*/) {}

void Person::OnCollisionEnter(const engine::Collision& collision) {
    GameObject* other = collision.gameObject();
    if (!other) return;
    const int layer = other->layer();
    if (IsRampLayer(layer))
        OnCollisionWithObstacle(other);
    else if (layer == ConstantVar::Layer_Box)
        OnCollisionWithBox(other);
}

void Person::OnCollisionWithObstacle(GameObject* obstacle) {
    if (!obstacle) return;
    // A player in mid-flip is not pushed aside by a ramp.
    if (IsPlayer() && isFlip) return;
    // The sign points away from the obstacle: it is positive when the rider's x is the greater.
    Push(transform().position().x - obstacle->transform().position().x, 0.1f);
}

void Person::OnCollisionWithBox(GameObject* box) {
    if (!box) return;
    engine::Rigidbody* body = box->GetComponent<engine::Rigidbody>();
    if (!body) return;
    // The centre of the blast lies 3 units behind the rider, so a box ahead is thrown onward along
    // the course.
    body->AddExplosionForce(20, transform().position() + Vec3(0, 0, -3), 8);
}

void Person::OnCollisionWithPerson(Person* other) {
    // Only this rider is pushed or falls; the other one at most moves a hand. The outcome
    // therefore depends on which of the two the call is made on.
    if (!other || isDead || other->isDead || isFarFromPlayer) return;
    const bool otherIsPlayer = other->IsPlayer();
    // With either rider off the ground, touching the player brings this rider down, while contact
    // between two others is ignored.
    if (!(isOnGround && other->isOnGround)) {
        if (otherIsPlayer) Dead(false, false);
        return;
    }
    const Vec3 a = transform().position();
    const Vec3 b = other->transform().position();
    const float h = a.x - b.x;
    const float v = a.z - b.z;
    if (!otherIsPlayer) {
        Push(h, v);
        return;
    }
    const LevelManager* levels = LevelManager::InstanceOrNull();
    // v tells how far this rider is ahead of the player. At 0.2, or at any negative value, it
    // falls; at 0.5 or more it is only pushed, unless the level flag is set.
    if (v < 0.5f || (levels && levels->isAlwaysLuckBoxNoAd)) {
        if (PersonEntity* body = other->personEntityStr.Get()) {
            // h is this rider's x minus the player's, so -0.2 uses the player's left hand and 0.2
            // the right. Within 0.15 either way no hand moves, but this rider still falls.
            if (h < -0.15f)
                body->DoLeftHand();
            else if (h > 0.15f)
                body->DoRightHand();
        }
        Dead(false, false);
        return;
    }
    Push(h, v);
    if (GetAnimatorState() == PersonAnimatorState::StartRun) return;
    ChangeAnimatorState(PersonAnimatorState::Run);
    // The side of the hit picks the animation: h of -0.3 gives BeHit02, 0.3 gives BeHit01, and up
    // to 0.2 either way gives BeHit03.
    if (h < -0.2f)
        ChangeAnimatorState(PersonAnimatorState::BeHit02);
    else if (h > 0.2f)
        ChangeAnimatorState(PersonAnimatorState::BeHit01);
    else
        ChangeAnimatorState(PersonAnimatorState::BeHit03);
}

// ---------------------------------------------------------------- rank, crown, trail

void Person::SetCurrRank(int value) {
    if (isCheckCompleteRank) return;
    currRank = value;
    const RankManager* ranks = RankManager::InstanceOrNull();
    // value counts from zero, so without a rank manager 0 becomes first place.
    currRealRank = ranks ? ranks->GetRank(this) : value + 1;
    UpdateRankUI();
}

void Person::PlaceCrown() {
    GameObject* c = crown.Get();
    if (!c) return;
    // Two helmets are taller and wider; the crown sits higher on them.
    const bool bigHelmet = headSkinId == 2009 || headSkinId == 2012;
    c->transform().SetLocalPosition(bigHelmet ? Vec3(-0.238f, -0.036f, 0)
                                              : Vec3(-0.16f, -0.018f, 0));
}

void Person::UpdateRankUI() {
    GameObject* c = crown.Get();
    // isShowCrown limits the work to changes of the lead, so repeated calls at the same rank do
    // not restart the tween.
    if (currRealRank <= 1 && !isShowCrown) {
        // Stops a shrink still running from the last loss of the lead, whose end would hide the
        // crown being shown here.
        crownTween.Kill();
        isShowCrown = true;
        if (!c) return;
        crownTween = Tween::Scale(&c->transform(), 1.0f, 0.35f).SetEase(Ease::OutSine);
        PlaceCrown();
        c->SetActive(true);
    } else if (currRealRank > 1 && isShowCrown) {
        isShowCrown = false;
        if (!c) return;
        crownTween.Kill();
        crownTween =
            Tween::Scale(&c->transform(), 0.0f, 0.35f).SetEase(Ease::InSine).OnComplete([this] {
                // The crown is hidden only after it has shrunk, and it is looked up again because
                // it may be gone by then.
                if (GameObject* hidden = crown.Get()) hidden->SetActive(false);
            });
    }
}

bool Person::IsShowTrail() {
    // The boosts count too, so a rider below its full base speed can still leave a trail.
    return GetSpeed() >= MaxSpeed;
}

void Person::UpdateTrail() {
    // Ordinary ramps suppress the trail; a big slope does not once both points are on it.
    const bool onOrdinaryRamp = IsAnyPointsOnSlope() && !IsPointsOnBigSlope();
    if (!IsPointsGrounded() || !IsShowTrail() || onOrdinaryRamp || IsAnyPointsOnPlatform()) {
        HideTrail();
        return;
    }
    // One timer serves both phases: the trail comes on after 0.01 s and goes off after 2 s, so
    // steady riding at full speed shows it in stretches.
    trailRendererTimer += Time::deltaTime();
    TrailManager* trails = TrailManager::InstanceOrNull();
    if (trailRendererTimer > 0.01f && !isShowTrailRenderer) {
        if (trails) trails->ShowTrail(personEntityStr.Get());
        isShowTrailRenderer = true;
        trailRendererTimer = 0;
    } else if (trailRendererTimer > 2.0f && isShowTrailRenderer) {
        if (trails) trails->HideTrail(personEntityStr.Get());
        isShowTrailRenderer = false;
        trailRendererTimer = 0;
    }
}

void Person::HideTrail() {
    // UpdateTrail calls this in every frame that rules out a trail; the check keeps those calls
    // from reaching the trail manager.
    if (!isShowTrailRenderer) return;
    if (TrailManager* trails = TrailManager::InstanceOrNull())
        trails->HideTrail(personEntityStr.Get());
    isShowTrailRenderer = false;
    trailRendererTimer = 0;
}

// ---------------------------------------------------------------- far from the player

void Person::FarFromPlayer() {
    // Animation, bones and collider go off, but Update does not look at any of them and keeps
    // moving the rider. isFarFromPlayer is not changed here or in NearFromPlayer.
    if (PersonEntity* body = personEntityStr.Get()) {
        if (engine::Animator* animator = body->mAnimator.Get()) animator->SetEnabled(false);
        if (Transform* bones = body->pelvisBone.Get()) bones->gameObject()->SetActive(false);
    }
    SetColliderEnabled(mCollider, false);
}

void Person::NearFromPlayer() {
    if (PersonEntity* body = personEntityStr.Get()) {
        if (engine::Animator* animator = body->mAnimator.Get()) animator->SetEnabled(true);
        if (Transform* bones = body->pelvisBone.Get()) bones->gameObject()->SetActive(true);
    }
    SetColliderEnabled(mCollider, true);
}

// ---------------------------------------------------------------- look

PersonEntitySkin* Person::GetSkin() const {
    const PersonEntity* body = personEntityStr.Get();
    return body ? body->personEntitySkin.Get() : nullptr;
}

void Person::ChangeHeadSkin(int id) {
    // Kept even without a body, because PlaceCrown chooses the crown's position by it. A crown
    // already showing moves only when it is next shown anew.
    headSkinId = id;
    if (PersonEntitySkin* skin = GetSkin()) skin->SetHead(id, true, false);
}

void Person::ChangeSuitSkin(int id) {
    if (PersonEntitySkin* skin = GetSkin()) skin->SetClothes(id, false);
}

void Person::ChangeBoardSkin(int id) {
    if (PersonEntitySkin* skin = GetSkin()) skin->SetSkate(id, false);
}

void Person::ChangeSkin(SkinType type, int id) {
    switch (type) {
        case SkinType::Board:
            ChangeBoardSkin(id);
            break;
        case SkinType::Head:
            ChangeHeadSkin(id);
            break;
        case SkinType::Suit:
            ChangeSuitSkin(id);
            break;
    }
}

void Person::ChangeAfterSuccess() {
    if (PersonEntitySkin* skin = GetSkin()) skin->ChangeInSuccess();
}

void Person::ChangeToBonus() {
    if (PersonEntitySkin* skin = GetSkin()) skin->ChangeToBonus();
}

void Person::ChangeToNormal() {
    if (PersonEntitySkin* skin = GetSkin()) skin->ChangeToNormal();
}

PersonAnimatorState Person::GetAnimatorState() const {
    const PersonEntity* body = personEntityStr.Get();
    return body ? body->GetCurrAnimatorState() : PersonAnimatorState::Ready;
}

void Person::ChangeAnimatorState(PersonAnimatorState state) {
    if (PersonEntity* body = personEntityStr.Get()) body->ChangeToAnimatorState(state);
}

Transform* Person::GetHeadBone() const {
    const PersonEntity* body = personEntityStr.Get();
    return body ? body->headBone.Get() : nullptr;
}

GameObject* Person::GetPersonCamera() const {
    const PersonEntity* body = personEntityStr.Get();
    return body ? body->mCamera.Get() : nullptr;
}

bool Person::IsPlayer() const {
    const PlayerManager* players = PlayerManager::InstanceOrNull();
    const Component* player = players ? players->player.Get() : nullptr;
    // With no player manager or no current player this is false, and the rider is treated as a
    // robot in collisions and falls.
    return player && player == static_cast<const Component*>(this);
}

}  // namespace game
