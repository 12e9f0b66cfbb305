/*
 * Drives a computer rider from its distance to the player. Update asks GetSpeed for this frame's
 * speed, which also freezes or wakes the robot, and uses it to pull x towards targetPositionX.
 * That target is moved by a timer that re-arms itself, by pushes and by the end of a push.
 * Contacts come in through UpdatePersonPos, called by RankManager or, in endless runs, by
 * RobotManager. Robots are pooled, so ResetPerson must restore what a ride changed and OnDespawn
 * must stop the timers and tweens that would still act on the robot.
 */
#include "game/riders/Robot.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/course/SceneGenerateManager.h"
#include "game/course/SnowMan.h"
#include "game/foundation/ConstantVar.h"
#include "game/presentation/QualityManager.h"
#include "game/riders/PersonEntity.h"
#include "game/riders/PersonEntitySkin.h"
#include "game/riders/Player.h"
#include "game/riders/RankManager.h"
#include "game/riders/RobotManager.h"
#include "game/riders/UI3DManager.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"
#include "game/services/SoundsManager.h"

namespace game {

using engine::Ease;
using engine::Tween;

namespace {

Player* CurrentPlayer() {
    const PlayerManager* players = PlayerManager::InstanceOrNull();
    return players ? players->player.Get() : nullptr;
}

// Zero counts as positive, so the result can be used as a direction without a zero case.
float SignOf(float v) {
    return v >= 0 ? 1.0f : -1.0f;
}

// Leaves height out and takes no square root, so callers compare with a squared radius: 0.5 stands
// for about 0.71 units.
float GroundDistanceSquared(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

}  // namespace

void Robot::OnCloned(const engine::CloneMap& map) {
    Person::OnCloned(map);
    // The clone starts with empty handles, so killing its tweens cannot stop those of the robot it
    // was cloned from.
    pushTweenList = {};
    rotateTweener = {};
    playerTrans.Reset();
}

// ---------------------------------------------------------------- life

void Robot::Init() {
    Person::Init();
    isNewSpawn = false;
    isComplete = false;
}

void Robot::ResetPerson(bool /*isRevive*/) {
    // A robot always starts fresh: it is never revived. A reused one may have fallen or
    // raced its last race; it stands again, not moving, and finishes this one.
    Person::ResetPerson(false);
    isMove = false;
    isStopMove = false;
    // The body hangs from the rider's root so that its feet stand on the snow, upright
    // again after any roll of the last race.
    if (GameObject* body = personEntity.Get()) {
        body->transform().SetLocalPosition(Vec3(0, Player::personEntityPosY, 0));
        body->transform().SetLocalRotation(engine::QuatIdentity());
    }
    isPlayStartRun = false;
    positionLerpX = basePositionLerpX;
    // The label comes back here because OnDespawn and Dead hide it.
    if (UI3DManager* labels = UI3DManager::InstanceOrNull()) labels->ShowRank(gameObject());
    KillPushTween();
    Wear(SkinType::Board, RobotManager::RandomOutfitID(SkinType::Board));
    Wear(SkinType::Head, RobotManager::RandomOutfitID(SkinType::Head));
    Wear(SkinType::Suit, RobotManager::RandomOutfitID(SkinType::Suit));
    isComplete = false;
    isDespawn = false;
    // Takes the current pace from RobotManager, so a caller that wants another MaxSpeed has to set
    // it after this reset.
    ChangeMaxSpeed();
}

void Robot::OnDespawn() {
    Person::OnDespawn();
    // The tweens and the pending turn refer to this robot; left running, they would go on changing
    // it while it lies in the pool or during its next ride.
    KillPushTween();
    rotateTweener.Kill();
    CancelInvoke(this, &Robot::DelayedTurnMethod);
    if (UI3DManager* labels = UI3DManager::InstanceOrNull()) labels->HideRank(gameObject());
    // Makes UpdatePersonPos of other robots ignore this one.
    isDespawn = true;
}

void Robot::ChangeMaxSpeed() {
    if (RobotManager* robots = RobotManager::InstanceOrNull())
        MaxSpeed = robots->GetRobotRedularSpeed();
}

void Robot::FailStopMove() {
    // The speed tween has to go first, or it would keep raising currSpeed towards MaxSpeed after
    // the stop.
    KillPushTween();
    Person::StopMove();
}

void Robot::KillPushTween() {
    for (engine::TweenHandle& t : pushTweenList) t.Kill();
}

int Robot::GetWornID(SkinType type) const {
    // The body's outfit says what it wears; a bodiless robot remembers what it was given.
    const PersonEntity* body = personEntityStr.Get();
    if (const PersonEntitySkin* skin = body ? body->personEntitySkin.Get() : nullptr) {
        switch (type) {
            case SkinType::Board:
                return skin->GetCurrSkateID();
            case SkinType::Head:
                return skin->GetCurrHeadID();
            case SkinType::Suit:
                return skin->GetCurrClothesID();
        }
    }
    switch (type) {
        case SkinType::Board:
            return wornBoardID;
        case SkinType::Head:
            return wornHeadID;
        case SkinType::Suit:
            return wornSuitID;
    }
    return -1;
}

void Robot::Wear(SkinType type, int id) {
    if (id < 0) return;  // no piece of that kind to draw from
    switch (type) {
        case SkinType::Board:
            wornBoardID = id;
            break;
        case SkinType::Head:
            wornHeadID = id;
            break;
        case SkinType::Suit:
            wornSuitID = id;
            break;
    }
    // The id is remembered before the skin changes, so GetWornID has an answer for a robot without
    // a body too.
    ChangeSkin(type, id);
}

// ---------------------------------------------------------------- racing

void Robot::StartMove() {
    Person::StartMove();
    // Starts the steering timer, which then keeps itself going until OnDespawn cancels it.
    DelayedTurn();
    playStartRunTimer = 0;
    isPlayStartRun = true;
    // The first push-off comes 2 to 5 seconds after the start, so robots that start together do
    // not push in step.
    playStartRunTime = RobotManager::DiceRange(2.0f, 5.0f);
}

float Robot::DistanceToPlayer() {
    const Player* player = CurrentPlayer();
    if (!player) return 0;
    return player->transform().position().z - transform().position().z;
}

// A getter with side effects: it switches isFarFromPlayer and calls FarFromPlayer or
// NearFromPlayer once at each change. At 100 units ahead of the player a freshly placed robot
// stays frozen, while one that has already ridden goes on until it is more than 150 ahead.
float Robot::GetSpeed() {
    const float d = DistanceToPlayer();
    if (d < -kFreezeAhead || (d < -kNewSpawnFreezeAhead && isNewSpawn)) {
        if (!isFarFromPlayer) {
            isFarFromPlayer = true;
            FarFromPlayer();
        }
        return 0;
    }
    // Tested after the distance, so a waiting robot can still be frozen but is not woken until it
    // leaves the ready pose.
    if (IsWaiting()) return 0;
    if (isFarFromPlayer) {
        StartMoveTween();
        isFarFromPlayer = false;
        NearFromPlayer();
    }
    // Having ridden once, the robot falls under the wider freeze limit from now on.
    isNewSpawn = false;
    // With currSpeed 0.5, a boost of 0.2 and no perfect boost, the speed is 0.5 + 0.65 * 0.2 =
    // 0.63.
    return currSpeed + 0.65f * (currBoostSpeed + currPerfectBoostSpeed);
}

bool Robot::IsWaiting() const {
    // Only a body can wait in its ready pose; a bodiless robot (a test's) rides at once.
    return personEntityStr && GetAnimatorState() == PersonAnimatorState::Ready;
}

void Robot::DelayedTurn() {
    // Leaves at most one turn pending; a second chain would double the rate at which the target
    // changes.
    CancelInvoke(this, &Robot::DelayedTurnMethod);
    Invoke(this, &Robot::DelayedTurnMethod, RobotManager::DiceRange(0.3f, 0.8f));
}

void Robot::DelayedTurnMethod() {
    targetPositionX += RobotManager::DiceRange(-0.5f, 0.5f);
    if (Player* player = CurrentPlayer()) {
        // The sign runs from the target to the player, so the new target lies on the player's
        // other side. With the player at x = 1 and the target at 0.4, the gap is 0.6 and the sign
        // +1, which gives 3 to 4 before the clamp to RangeX.
        const float px = player->transform().position().x;
        // A standing player is not ridden into: the target goes 2 to 3 units past it.
        if (player->GetSpeed() < 0.15f && std::fabs(px - targetPositionX) < 2)
            targetPositionX =
                px + (2 + RobotManager::DiceRange(0.0f, 1.0f)) * SignOf(px - targetPositionX);
    }
    targetPositionX = std::clamp(targetPositionX, -RangeX, RangeX);
    DelayedTurn();
}

// The timer stands still during a flip, in the air and before StartMove. Once it runs out, one of
// two push-off poses is picked with even odds, and the pose decides the range of the next wait.
void Robot::CheckPlayStartRun() {
    if (!isPlayStartRun || isFlip) return;
    playStartRunTimer += Time::deltaTime();
    if (playStartRunTimer < playStartRunTime) return;
    if (RobotManager::DiceValue() < 0.5f) {
        ChangeAnimatorState(PersonAnimatorState::StartRun1);
        playStartRunTime = RobotManager::DiceRange(1.5f, 2.5f);
    } else {
        ChangeAnimatorState(PersonAnimatorState::StartRun0);
        playStartRunTime = RobotManager::DiceRange(2.0f, 2.5f);
    }
    playStartRunTimer = 0;
}

void Robot::Update() {
    Person::Update();
    Transform* body = personEntity ? &personEntity->transform() : nullptr;
    if (isOnGround) {
        // After a roll in the air the body settles back upright.
        if (body)
            body->SetLocalRotation(glm::slerp(body->localRotation(), engine::QuatIdentity(), 0.1f));
        CheckPlayStartRun();
    }
    const float speed = GetSpeed();
    Transform& t = transform();
    Vec3 pos = t.position();
    // The share of the sideways gap closed this frame. With factor 0.04, speed 0.5 and both time
    // factors at 1 it is 0.02, so a gap of 2 units shrinks by 0.04. A robot at speed 0 does not
    // steer at all.
    const float f = positionLerpX * speed * Time::timeScale() * GetTimePara();
    pos.x += (targetPositionX - pos.x) * f;
    t.SetPosition(pos);
    // The body gets the speed as a share of MaxSpeed, capped at 1 because boosts can exceed it; a
    // MaxSpeed of 0 gives 0 instead of a division by zero.
    if (PersonEntity* entity = personEntityStr.Get())
        entity->UpdateSpeed(MaxSpeed > 0 ? std::min(speed / MaxSpeed, 1.0f) : 0.0f);
    if (UI3DManager* labels = UI3DManager::InstanceOrNull()) labels->UpdateRankPos(gameObject());
}

// ---------------------------------------------------------------- events

void Robot::OnStartFalling() {
    Person::OnStartFalling();
    // A roll left from an earlier jump would otherwise turn the body against the new one and fire
    // its callback in the middle of it.
    rotateTweener.Kill();
    const GameController* game = GameController::InstanceOrNull();
    const bool flips = game && game->isRobotFlip;
    PersonEntity* entity = personEntityStr.Get();
    // Looks the body up when it runs, since after a roll that is a second later, and does not
    // restart the pose if the body already holds it.
    auto toFlipPose = [this] {
        PersonEntity* e = personEntityStr.Get();
        if (e && e->GetCurrAnimatorState() != PersonAnimatorState::Flip_Grasp) e->ChangeToFlip();
    };
    if (!flips) {
        toFlipPose();
        return;
    }
    // A steep ramp sometimes sends the robot into a full roll before it tucks.
    if (transform().forward().y > 0.30769232f && RobotManager::DiceValue() < 0.5f && entity) {
        // A forward.y above 0.3077 is a climb of more than about 18 degrees. The roll goes either
        // way with even odds and adds one full turn in a second, so the body ends as it began.
        const float side = RobotManager::DiceValue() < 0.5f ? 360.0f : -360.0f;
        rotateTweener = Tween::LocalRotate(&entity->transform(), Vec3(side, 0, 0), 1.0f,
                                           engine::RotateMode::LocalAxisAdd)
                            .OnComplete(toFlipPose);
        return;
    }
    ChangeAnimatorState(PersonAnimatorState::Flip_Normal);
}

void Robot::SlowBoost() {}

void Robot::Dead(bool /*isPool*/, bool /*isCar*/) {
    // A second death would call RemoveRobot again for a robot no longer ranked, which lowers the
    // ranks of others.
    if (isDead) return;
    // A robot always falls as a plain crash, whatever hit it.
    Person::Dead(false, false);
    if (RankManager* ranks = RankManager::InstanceOrNull()) ranks->RemoveRobot(this, false);
    if (UI3DManager* labels = UI3DManager::InstanceOrNull()) labels->HideRank(gameObject());
    if (SoundsManager* sounds = SoundsManager::InstanceOrNull())
        sounds->PlaySound(SoundsType::dead_npc);
}

void Robot::Complete() {
    // Robots ride on past the finish; only the flag says they are through.
    isComplete = true;
}

void Robot::Push(float sideForce, float forwForce) {
    // A robot that has not started, or still waits in its ready pose, cannot be shoved.
    if (!isMove || IsWaiting()) return;
    Person::Push(sideForce, forwForce);
    // The side push has a strength of at least 1. A sideForce of 0.3 counts as 1; with the dice
    // added and the factor of 10 the target shifts by 5 to 15 units, and the clamp usually leaves
    // it at the edge.
    const float side = std::max(1.0f, std::fabs(sideForce)) * SignOf(sideForce);
    targetPositionX = std::clamp(targetPositionX + (side + RobotManager::DiceValue() - 0.5f) * 10,
                                 -RangeX, RangeX);
    // Steers almost twice as hard as the normal 0.04, then eases back within half a second.
    positionLerpX = 0.075f;
    // Old tweens are stopped before new ones start, so that two never write the same field.
    KillPushTween();
    pushTweenList[0] = Tween::To(this, &positionLerpX, basePositionLerpX, 0.5f).From(0.075f);
    // Limits the forward force to 1 to 1.7 in size. A force of -2 becomes -1.7, so from a
    // currSpeed of 0.6 the robot drops to 0.6 - 0.425 = 0.175 and recovers to MaxSpeed in half a
    // second.
    const float forward = std::clamp(std::fabs(forwForce), 1.0f, 1.7f) * SignOf(forwForce);
    const float from = forward * 0.25f + currSpeed;
    pushTweenList[1] = Tween::To(this, &currSpeed, MaxSpeed, 0.5f).From(from).OnComplete([this] {
        // When the speed is back, the target moves by a whole number from -3 to 2, as the upper
        // bound is exclusive.
        targetPositionX = std::clamp(
            targetPositionX + static_cast<float>(RobotManager::DiceRange(-3, 3)), -RangeX, RangeX);
    });
}

bool Robot::IsShowTrail() {
    const QualityManager* quality = QualityManager::InstanceOrNull();
    if (quality && quality->currQuality == QualityManager::Quality::VeryPoor) return false;
    const float d = DistanceToPlayer();
    const SceneGenerateManager* course = SceneGenerateManager::InstanceOrNull();
    const float length = course ? course->GetLevelLength() : 0;
    // Trails show from 50 units ahead of the player to 7 behind, up to 10 units past the course's
    // end, and only at full speed. The distance is tested before GetSpeed, so this call cannot
    // freeze the robot.
    return d > -50 && d < 7 && transform().position().z < length + 10 && GetSpeed() >= MaxSpeed;
}

void Robot::OnTriggerEnter(engine::Collider* other) {
    // Before StartMove sets the flag, snowmen touched at the start line are ignored.
    if (!other || !isPlayStartRun) return;
    GameObject* go = other->gameObject();
    if (go->layer() != ConstantVar::Layer_SnowMan) return;
    const Player* player = CurrentPlayer();
    const float ahead = transform().position().z - (player ? player->transform().position().z : 0);
    // Snowmen far ahead of the player fall unseen; they are left standing for it.
    if (ahead >= 40) return;
    if (SnowMan* snowMan = go->GetComponentInParent<SnowMan>()) snowMan->BeHit(true);
}

void Robot::UpdatePersonPos(Person* person) {
    if (!person || person->GetIsDead()) return;
    const Vec3 a = transform().position();
    const Vec3 b = person->transform().position();
    // Riders more than 1.2 apart in height pass over each other.
    if (std::fabs(a.y - b.y) > 1.2f) return;
    const float s = GroundDistanceSquared(a, b);
    bool contact = false;
    if (person->IsPlayer()) {
        const Player* player = dynamic_cast<const Player*>(person);
        const LevelManager* levels = LevelManager::InstanceOrNull();
        const bool luckBoxLevel = levels && levels->isAlwaysLuckBoxNoAd;
        if (player && player->IsWin() && !luckBoxLevel) return;
        // A player is also tested at a point 0.6 in front of its centre, so it touches a robot
        // ahead sooner than one beside it.
        const float s2 = GroundDistanceSquared(a, b + person->transform().forward() * 0.6f);
        contact = s <= 0.5f || s2 <= 0.5f;
    } else if (const Robot* other = dynamic_cast<const Robot*>(person)) {
        contact = s <= 0.5f && !other->isComplete && !other->isDespawn;
    }
    if (!contact) return;
    // Puts the next push-off one second after the contact.
    playStartRunTimer = 0;
    playStartRunTime = 1;
    OnCollisionWithPerson(person);
}

void Robot::UpdateRankUI() {
    Person::UpdateRankUI();
    if (UI3DManager* labels = UI3DManager::InstanceOrNull())
        labels->UpdateRank(gameObject(), currRealRank);
}

}  // namespace game
