/*
 * Drives the rider the user controls, on top of the shared Person behaviour. Pointer messages keep
 * isPointerDown and targetPosX up to date; on the ground a press means skiing, in the air it means
 * spinning. Update steers toward targetPosX, while LateUpdate turns the body in the air and counts
 * flips. A jump runs through OnStartFalling, OnFirstGroundTouching, which may kill the rider, and
 * OnGround, which pays out the boost. Init must run before input arrives, since it adds the
 * listeners that OnDespawn removes. A run ends in Dead or Complete, and isWin keeps a finished
 * rider from dying.
 */
#include "game/riders/Player.h"

#include <algorithm>
#include <cmath>

#include "engine/bus/Messenger.h"
#include "engine/core/CloneMap.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tween.h"
#include "game/course/BoxItem.h"
#include "game/course/ContentItem.h"
#include "game/course/SceneGenerateManager.h"
#include "game/course/SnowMan.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/SkinManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/foundation/ConstantVar.h"
#include "game/foundation/Pool.h"
#include "game/riders/PersonEntity.h"
#include "game/riders/PersonEntitySkin.h"
#include "game/riders/Point.h"
#include "game/riders/RankManager.h"
#include "game/riders/RobotManager.h"
#include "game/run/GameController.h"
#include "game/run/GuideManager.h"
#include "game/run/InputReceiver.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"
#include "game/services/ABTest.h"
#include "game/services/FlurryManager.h"
#include "game/services/SoundsManager.h"

namespace game {

using engine::Tween;

namespace {

// Falls back to 1, so coins keep their plain value when there is no upgrade manager.
float CoinFactor() {
    const UpgradeManager* upgrades = UpgradeManager::InstanceOrNull();
    return upgrades ? upgrades->GetCurrBoostCoin() : 1.0f;
}

// The finish's analytics: tries, flips, falls and every multi-flip of the level.
void ReportFinish(const LevelManager& levels) {
    const int level = levels.currLevel;
    FlurryManager::RecordFlurry(FlurryManager::Level::level_challengetimes, level);
    FlurryManager::RecordFlurry(FlurryManager::Flip::Total, level, levels.totalFlipCount);
    FlurryManager::RecordFlurry(FlurryManager::FallDown::Total, level, levels.totalFallDownCount);
    for (int i = 0; i < levels.totalFlipx2Count; ++i)
        FlurryManager::RecordFlurry(FlurryManager::Level::level_flipx2, level);
}

// A win on the speed track reports its step with the level the win moved on to.
void ReportWinSpeed(const LevelManager& levels) {
    const UpgradeManager* upgrades = UpgradeManager::InstanceOrNull();
    if (!upgrades || !ABTest::IsUpgradePlayerSpeed()) return;
    FlurryManager::RecordFlurry(FlurryManager::Level_speed::speed, upgrades->GetSpeedStep(),
                                levels.currLevel);
}

void Play(SoundsType type) {
    if (SoundsManager* sounds = SoundsManager::InstanceOrNull()) sounds->PlaySound(type);
}

void Stop(SoundsType type) {
    if (SoundsManager* sounds = SoundsManager::InstanceOrNull()) sounds->StopSound(type);
}

Transform* BodyTransform(const Player& p) {
    GameObject* body = p.personEntity.Get();
    return body ? &body->transform() : nullptr;
}

}  // namespace

float Player::DiceRange(float min, float max) {
    return std::uniform_real_distribution<float>(min, max)(dice);
}

// The handles and flags copied from the source have to be cleared. A copied isListening of true
// would make AddListeners return early, leaving the copy deaf to input, and a copied tween handle
// would still refer to the source's tween.
void Player::OnCloned(const engine::CloneMap& map) {
    Person::OnCloned(map);
    flipTweener = {};
    isListening = false;
    // The copy makes its own effects and takes its own push collider.
    personCollider = {};
    speedEffect = {};
    successEffect = {};
    isLoadSpeedEffect = isLoadSuccessEffect = false;
    completeRotateTween = {};
}

// ---------------------------------------------------------------- life

void Player::AddListeners() {
    if (isListening) return;
    isListening = true;
    Messenger::AddListener(ConstantVar::Messenger_OnPointerDown, this, &Player::OnPointerDown);
    Messenger::AddListener(ConstantVar::Messenger_OnPointerUp, this, &Player::OnPointerUp);
    Messenger::AddListener(ConstantVar::Messenger_OnPointerMove, this, &Player::OnPointerMove);
}

void Player::RemoveListeners() {
    if (!isListening) return;
    isListening = false;
    Messenger::RemoveListener(ConstantVar::Messenger_OnPointerDown, this, &Player::OnPointerDown);
    Messenger::RemoveListener(ConstantVar::Messenger_OnPointerUp, this, &Player::OnPointerUp);
    Messenger::RemoveListener(ConstantVar::Messenger_OnPointerMove, this, &Player::OnPointerMove);
}

// Adds the listeners, remembers the body's first parent and puts rider and body at their start
// pose. The parent is stored just once, so a later Init keeps the first one even if the body hangs
// elsewhere by then.
void Player::Init() {
    Person::Init();
    isStartState = true;
    isStopMove = false;
    AddListeners();
    if (!entityParent && personEntity) entityParent.Reset(personEntity->transform().parent());
    ResetTransform();
    LoadEffects();
}

void Player::ResetTransform() {
    transform().SetPosition(Vec3(0, 0, 0));
    transform().SetRotation(engine::QuatIdentity());
    if (Transform* body = BodyTransform(*this)) {
        body->SetLocalPosition(Vec3(0, personEntityPosY, 0));
        body->SetLocalRotation(engine::QuatIdentity());
    }
}

// Prepares the rider for a new run or a revive. A revive keeps the pressed state, the key and the
// win flag; a new run clears them. Both end in the start state, in which Dead is ignored until
// something clears isStartState.
void Player::ResetPerson(bool isRevive) {
    Person::ResetPerson(false);
    isStopMove = false;
    // Aims at the present position, so that a target left from earlier steering does not pull the
    // rider sideways.
    targetPosX = transform().position().x;
    if (PlayerManager* players = PlayerManager::InstanceOrNull()) players->player = this;
    isPerfect = false;
    if (!isRevive) {
        isPointerDown = false;
        isGetKey = false;
        isWin = false;
    }
    // The tween is killed before its value is zeroed; otherwise it would go on writing to
    // currentFlipInterpolation.
    flipTweener.Kill();
    currentFlipInterpolation = 0;
    angleFlip = 0;
    isFlipStarted = false;
    isPlayFlipSound = false;
    // The player wears what the player chose.
    if (const SkinManager* skins = SkinManager::InstanceOrNull()) {
        ChangeSkin(SkinType::Board, skins->GetCurrSelectedID(SkinType::Board));
        ChangeSkin(SkinType::Head, skins->GetCurrSelectedID(SkinType::Head));
        ChangeSkin(SkinType::Suit, skins->GetCurrSelectedID(SkinType::Suit));
    }
    PersonEntitySkin* skin = GetSkin();
    // A new run ends the blink of a revive; a revive starts its own afterwards.
    if (skin && !isRevive) skin->KillBlinkTween();
    const LevelManager* levels = LevelManager::InstanceOrNull();
    if (levels && levels->isBonusLevel) ChangeToBonus();
    ResetEffects();
    playStartRunInterval = 4;
    // A revive counts as 2.1 seconds already run, so with the interval of 4 the first push can
    // come after about 1.9 seconds instead of 4.
    playStartRun0Time = Time::time() - (isRevive ? 2.1f : 0.0f);
    ChangeMaxSpeed();
    isStartState = true;
}

void Player::ReStart() {
    isStopMove = false;
    ResetTransform();
    isGetKey = false;
    isWin = false;
    ResetPerson(false);
}

// Resets the rider, then either sends it off at once or leaves it in the Ready pose. It starts at
// once when the failure-screen test is off or the level is the tutorial. Otherwise isStartState
// stays true from ResetPerson, so the rider cannot die until a press on the ground clears it.
void Player::Revive() {
    ResetPerson(true);
    const LevelManager* levels = LevelManager::InstanceOrNull();
    const bool tutorial = levels && levels->isGuideLevel();
    const bool immediate = !ABTest::IsPlayerFail() || tutorial;
    ChangeAnimatorState(immediate ? PersonAnimatorState::Run : PersonAnimatorState::Ready);
    isStopMove = false;
    isPointerDown = false;
    // Dead cleared the flag and removed the listeners, so the finger's present state is asked for
    // rather than taken from messages.
    if (const InputReceiver* input = InputReceiver::InstanceOrNull())
        isPointerDown = input->GetIsPointerDown();
    if (immediate) {
        currSpeed = 0.25f;
        // The rider keeps skiing when the finger is still down and coasts otherwise, as
        // a landing does.
        isStartState = false;
        if (isPointerDown)
            StartMove();
        else
            StopMove();
    }
    // A revived rider blinks while it is safe again, except on the bonus level and
    // where a fall sends the player to the failure screen.
    const bool bonus = levels && levels->isBonusLevel;
    if (!bonus && !ABTest::IsPlayerFail())
        if (PersonEntitySkin* skin = GetSkin()) skin->ShowBlinkTween();
}

void Player::ChangeMaxSpeed() {
    if (const PlayerManager* players = PlayerManager::InstanceOrNull())
        MaxSpeed = players->GetPlayerRegularSpeed();
}

void Player::UpdateRankUI() {
    Person::UpdateRankUI();
    Messenger::Broadcast(ConstantVar::Messenger_UpdatePlayerRank);
}

// ---------------------------------------------------------------- input

void Player::OnPointerDown() {
    if (isStopMove) return;
    isPointerDown = true;
    targetPosX = transform().position().x;
    if (!isOnGround) {
        StartFlipInterpotationTween();
    } else {
        isStartState = false;
        StartMove();
    }
}

// The flip tween is sent back to 0 even on the ground, where a spin begun in the air may still
// hold a value.
void Player::OnPointerUp() {
    if (isStopMove) return;
    isPointerDown = false;
    if (isOnGround) StopMove();
    StopFlipInterpotationTween();
}

// Turns a drag into a shift of the steering target; Steer later limits it and moves the rider.
void Player::OnPointerMove(engine::Vec2 offset) {
    if (isStopMove || !isPointerDown) return;
    float dx = offset.x;
    if (const GameController* game = GameController::InstanceOrNull()) {
        using V = GameController::NewViewType;
        // These two views look at the rider from the front, so left and right on the screen are
        // swapped.
        if (game->newViewType == V::LeftForwardPos || game->newViewType == V::RightForwardPos)
            dx = -dx;
    }
    // Drags are scaled to a 720-wide screen so that the same share of the width steers equally
    // far: 100 pixels on a 1440-wide screen count as 50. A width of 0 falls back to 720 and avoids
    // dividing by zero.
    const float width = Screen::width() > 0 ? static_cast<float>(Screen::width()) : 720.0f;
    targetPosX += sensititityPara * dx * (720.0f / width);
}

// The robots are told on each call, which includes landings and revives with the finger down, not
// just the first press of a race.
void Player::StartMove() {
    if (RobotManager* robots = RobotManager::InstanceOrNull()) robots->StartMove();
    Person::StartMove();
}

void Player::StopMove() {
    Person::StopMove();
}

// Raises the spin strength to 1. While still rising faster than 0.04 the rider takes the
// configured time; otherwise it takes 0.06, so a late press still bites. The old tween is killed
// first because two tweens would fight over the same value.
void Player::StartFlipInterpotationTween() {
    flipTweener.Kill();
    const float duration = verticalVelocity > 0.04f ? flipInterpolationTimeStart : 0.06f;
    flipTweener = Tween::To(this, &currentFlipInterpolation, 1.0f, duration);
}

void Player::StopFlipInterpotationTween() {
    flipTweener.Kill();
    flipTweener = Tween::To(this, &currentFlipInterpolation, 0.0f, flipInterpolationTimeFinish);
}

// ---------------------------------------------------------------- motion

float Player::GetSpeed() {
    const float s = currSpeed + currBoostSpeed + currPerfectBoostSpeed;
    // The slide sound runs while the rider slides and no spin has begun.
    const bool slide = s > 0.1f && !isFlipStarted && !isDead;
    if (slide != isPlaySlideSound) {
        isPlaySlideSound = slide;
        if (slide)
            Play(SoundsType::slide_ori);
        else
            Stop(SoundsType::slide_ori);
    }
    return s;
}

// Cancelling the pending stop restarts the one-second countdown; without it, a second boost soon
// after the first would be cut off by the first one's timer.
void Player::PlaySpeedSound() {
    Play(SoundsType::slide_speedup);
    CancelInvoke(this, &Player::StopSpeedSound);
    Invoke(this, &Player::StopSpeedSound, 1.0f);
}

void Player::StopSpeedSound() {
    Stop(SoundsType::slide_speedup);
}

// Clearing isPlaySlideSound lets the next GetSpeed start the sound again if the rider is sliding;
// left true, GetSpeed would think it was still playing.
void Player::StopSlideSounds() {
    Stop(SoundsType::slide_speedup);
    Stop(SoundsType::slide_ori);
    isPlaySlideSound = false;
}

// With the speed upgrade on, boosts add up but stay between 0 and MaxBoostSpeed; otherwise the
// shared rule applies. Either way a push-off animation is cut short into Run.
void Player::Boost() {
    const PlayerManager* players = PlayerManager::InstanceOrNull();
    if (ABTest::IsUpgradePlayerSpeed() && players)
        currBoostSpeed =
            std::clamp(currBoostSpeed + players->BoostSpeed(), 0.0f, players->MaxBoostSpeed());
    else
        Person::Boost();
    const PersonAnimatorState s = GetAnimatorState();
    if (s == PersonAnimatorState::StartRun0 || s == PersonAnimatorState::StartRun1)
        ChangeAnimatorState(PersonAnimatorState::Run);
}

// Slows the boost only while a push-off animation plays; in the other states the call has no
// effect.
void Player::SlowBoost() {
    const PersonAnimatorState s = GetAnimatorState();
    if (s == PersonAnimatorState::StartRun0 || s == PersonAnimatorState::StartRun1)
        Person::SlowBoost();
}

// Moves the rider sideways by a share of the gap to targetPosX, so it eases in and does not jump.
// The target itself is cut back to the track and to nearby walls, so a long drag past the edge
// does not have to be undone before the rider turns back.
void Player::Steer(float T, float ts) {
    targetPosX = std::clamp(targetPosX, -RangeX, RangeX);
    const Vec3 pos = transform().position();
    // The rays start half a unit up and reach one unit to each side. A wall hit at x = 3 on the
    // right limits the target to 2.5, keeping half a unit of room.
    const Vec3 origin = pos + Vec3(0, 0.5f, 0);
    engine::RaycastHit hit;
    if (Physics::Raycast(origin, Vec3(1, 0, 0), 1.0f, boundLayer, hit))
        targetPosX = std::min(targetPosX, hit.point.x - 0.5f);
    if (Physics::Raycast(origin, Vec3(-1, 0, 0), 1.0f, boundLayer, hit))
        targetPosX = std::max(targetPosX, hit.point.x + 0.5f);
    // With T, ts and the speed factor all 1, the rider covers 6 percent of the gap: 2 units away
    // it moves 0.12. The clamp below stops a long frame from overshooting the target.
    const float fraction = T * ts * GetSpeedFactor() * 0.06f;
    Vec3 p = pos;
    p.x += (targetPosX - p.x) * std::clamp(fraction, 0.0f, 1.0f);
    transform().SetPosition(p);
}

void Player::Update() {
    if (isDead) {
        Person::Update();
        return;
    }
    Person::Update();
    // Tested again because the rider may have died during the base update; a dead rider must not
    // be steered.
    if (isDead || !frontPoint || !rearPoint) return;
    const float T = GetTimePara();
    const float ts = Time::timeScale();
    if (PersonEntity* body = personEntityStr.Get()) {
        const float s = GetSpeed();
        // Up to MaxSpeed the body gets a share from 0 to 1. Above it, every 0.07 of extra speed
        // adds 1, so 0.035 over the limit gives 1.5. Both branches give 1 at MaxSpeed, so there is
        // no jump.
        body->UpdateSpeed(s <= MaxSpeed ? (MaxSpeed > 0 ? s / MaxSpeed : 0)
                                        : (s - MaxSpeed) / 0.07f + 1);
    }
    Steer(T, ts);
    UpdateNormalSmoke();
    if (GetAnimatorState() == PersonAnimatorState::Run &&
        Time::time() - playStartRun0Time > playStartRunInterval && GetSpeed() <= MaxSpeed &&
        isOnGround)
        PlayStartRun0();
    const LevelManager* levels = LevelManager::InstanceOrNull();
    if (levels && levels->isEndless) {
        if (const PlayerManager* players = PlayerManager::InstanceOrNull())
            MaxSpeed = players->GetEndlessMaxSpeed(transform().position().z);
        // Endless runs raise the limit with distance, and a moving rider is held right at it,
        // except while the push-off tween is setting the speed itself.
        if (isMove && !isPlayStartRunTween) currSpeed = MaxSpeed;
    }
}

// On the ground it eases the body back to rest; in the air it turns the body by the spin strength.
// Only the body turns, not the rider's own transform, which is why LandingAngle reads the body.
void Player::LateUpdate() {
    if (isDead || !frontPoint || !rearPoint) return;
    Transform* body = BodyTransform(*this);
    const float T = GetTimePara();
    const float ts = Time::timeScale();
    if (IsAnyPointGrounded()) {
        if (body) {
            // Back to the body's rest height, where its feet stand on the rider's origin
            // (the body root hangs that far below the rider, so 0 would bury the legs).
            Vec3 lp = body->localPosition();
            lp.y += (personEntityPosY - lp.y) * std::min(1.0f, T * 0.15f);
            body->SetLocalPosition(lp);
            Vec3 e = body->localEulerAngles();
            // Angles arrive as 0 to 360. Reading 350 as -10 makes the body ease back through 10
            // degrees instead of nearly a full turn.
            float pitch = e.x > 180 ? e.x - 360 : e.x;
            pitch += (0 - pitch) * std::min(1.0f, T * 0.15f);
            e.x = pitch;
            body->SetLocalRotation(engine::QuatFromEuler(e));
        }
        return;
    }
    // Leaving a slope nose-up at more than half speed marks a flip as started without a press. The
    // turning itself still needs currentFlipInterpolation above 0, so a flag alone ends at the
    // check on a below.
    if (transform().forward().y > 0.15f && GetSpeedFactor() > 0.5f) isFlipStarted = true;
    if (!isFlipStarted && currentFlipInterpolation <= 0) return;
    const float a = currentFlipInterpolation * flipPower * ts * T;
    if (a <= 0) return;
    CheckFlip(a);
    if (body) {
        const Vec3 axis = isRotateByY ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
        body->SetLocalRotation(body->localRotation() *
                               engine::QuatFromEuler(axis * (a * flipDirection)));
    }
}

void Player::OnStartFalling() {
    Person::OnStartFalling();
    // The jump starts with 100 degrees in hand, so the first flip counts after 260 more degrees.
    // Later flips in the same jump need the full 360, because CheckFlip subtracts 360 each time.
    angleFlip = 100;
    isFlipStarted = false;
    isPlayFlipSound = false;
    // A finger held down through the take-off sends no new press, so the spin is started here.
    if (isPointerDown) StartFlipInterpotationTween();
    isRotateByY = false;
    if (ABTest::IsRotateByYAfterLowSlope()) {
        for (const WeakRef<Point>* p : {&frontPoint, &rearPoint})
            if (const Point* point = p->Get(); point && point->IsTouchLowSlope())
                isRotateByY = true;
    }
    // Picks either direction with about even odds. The first two levels then always use -1 for a
    // pitch flip in the plain view.
    flipDirection = DiceRange(0.001f, 100.0f) <= 50 ? 1.0f : -1.0f;
    const LevelManager* levels = LevelManager::InstanceOrNull();
    const GameController* game = GameController::InstanceOrNull();
    const bool plainView = !game || game->newViewType == GameController::NewViewType::None;
    if (!isRotateByY && levels && levels->currLevel <= 2 && plainView) flipDirection = -1;
    // isFlipStarted was cleared above, so the pose depends on the slope and speed at take-off
    // alone.
    PlayFlipAnima();
    HideSpeedSmoke();
    HideSpeedEffect();
    Messenger::Broadcast(ConstantVar::Messenger_OnStartFalling);
    if (GuideManager* guide = GuideManager::InstanceOrNull()) guide->OnStartFlip();
    StopSlideSounds();
    playStartRun0Time = Time::time();
}

void Player::PlayFlipAnima() {
    if (GetAnimatorState() == PersonAnimatorState::StartRun) return;
    const bool grasp =
        (transform().forward().y > 0.15f && GetSpeedFactor() > 0.5f) || isFlipStarted;
    ChangeAnimatorState(grasp ? PersonAnimatorState::Flip_Grasp : PersonAnimatorState::Flip_Normal);
}

// Adds a degrees to the turn, rolls for the sound and pays for completed flips. It checks for one
// full turn per call, and LateUpdate calls it each airborne frame while the body spins.
void Player::CheckFlip(float a) {
    isFlipStarted = true;
    angleFlip += a;
    if (angleFlip > 180 && !isPlayFlipSound) {
        // Set before the dice are rolled, so there is one chance in two per jump and not a new
        // roll every frame.
        isPlayFlipSound = true;
        if (DiceRange(0, 1) < 0.5f) {
            static constexpr SoundsType flips[] = {SoundsType::flip0, SoundsType::flip1,
                                                   SoundsType::flip2, SoundsType::flip3,
                                                   SoundsType::flip4};
            // The draw from 0 to 5 is cut to 0 through 4; min covers a draw rounded up to exactly
            // 5, which would read past the array.
            Play(flips[std::min(4, static_cast<int>(DiceRange(0, 5)))]);
        }
    }
    if (angleFlip > 360) {
        ++flipCount;
        // The remainder is kept, so 365 degrees leaves 5 toward the next flip.
        angleFlip -= 360;
        LevelManager* levels = LevelManager::InstanceOrNull();
        if (levels) {
            ++levels->totalFlipCount;
            // Counts each flip after the first, so three flips in one jump add 2.
            if (flipCount > 1) ++levels->totalFlipx2Count;
        }
        // The reward grows with the count: the second flip pays twice RewardFlip, the third three
        // times, each scaled by the coin upgrade. The exact amount goes to the run's total, while
        // the tip shows it rounded up.
        const float c = static_cast<float>(flipCount * RewardFlip) * CoinFactor();
        const int shown = static_cast<int>(std::ceil(c));
        if (CurrencyManager* currency = CurrencyManager::InstanceOrNull()) {
            currency->AddGameCoinCount(c);
            if (levels && levels->isBonusLevel) currency->EarnCoin(shown, false, true);
        }
        Messenger::Broadcast(ConstantVar::Messenger_ShowGetCoinTip_Flip, shown);
    }
    Messenger::Broadcast(ConstantVar::Messenger_UpdateFlipBoostView, flipCount, angleFlip / 360);
}

// Gives the body's tilt on the axis it spins around, from -180 to 180, with 0 upright; without a
// body it is 0, which counts as a good landing.
float Player::LandingAngle() const {
    const Transform* body = BodyTransform(*this);
    if (!body) return 0;
    const Vec3 world = body->eulerAngles();
    float a = isRotateByY ? world.y : world.x;
    const Vec3 local = body->localEulerAngles();
    // A pitch past 90 can be reported as a mirrored x with y and z at 180. A real 170 then reads
    // as 10, and 10 - 180 = -170 has the right size, which is enough because the landing limit is
    // the same on both sides.
    if (local.y == 180 && local.z == 180) a -= 180;
    // fmod keeps the sign, so the two corrections bring either end into range: 350 becomes -10 and
    // -350 becomes 10.
    float b = std::fmod(a, 360.0f);
    if (b < -180) b += 360;
    if (b > 180) b -= 360;
    return b;
}

// Judges the landing at first contact, before OnGround pays it out. A tilt beyond the limit either
// way kills; one exactly at the limit survives. Spins around y use their own limit, or 40 without
// a player manager.
void Player::OnFirstGroundTouching() {
    Person::OnFirstGroundTouching();
    isPerfect = true;
    float limit = playerLandingDeathAngle;
    if (isRotateByY) {
        const PlayerManager* players = PlayerManager::InstanceOrNull();
        limit = players ? players->GetDeadAngleY() : 40.0f;
    }
    const float b = LandingAngle();
    if (b > limit || b < -limit)
        Dead(false, false);
    else if (isFlip)
        ShowDownSmoke();
}

// The finger's state decides whether the rider skis on or coasts, since a press made in the air
// only started a spin.
void Player::OnGround() {
    Person::OnGround();
    StopFlipInterpotationTween();
    if (isPointerDown)
        StartMove();
    else
        StopMove();
    PlayerLanded();
}

// A perfect landing boosts even with no flips, but the speed-up sound needs at least one. The
// flags are cleared so the slide sound can start again, and the push-off timer restarts from here.
void Player::PlayerLanded() {
    if (isPerfect) {
        PerfectBoost(flipCount);
        Messenger::Broadcast(ConstantVar::Messenger_ShowFlipBoostTip, flipCount);
        if (flipCount > 0) PlaySpeedSound();
    }
    isFlipStarted = false;
    isPlayFlipSound = false;
    Messenger::Broadcast(ConstantVar::Messenger_PlayerLanded, isPerfect, flipCount);
    if (GuideManager* guide = GuideManager::InstanceOrNull()) guide->OnGround();
    playStartRun0Time = Time::time();
}

// Without its listeners the rider no longer reacts to input; Init adds them again.
void Player::OnDespawn() {
    Person::OnDespawn();
    RemoveListeners();
    HideNormalSmoke();
    HideSpeedSmoke();
}

// Ends the run once. Deaths are ignored before the start, in the first 10 units of the track,
// after a win and during a reset, so a caller cannot assume the rider is dead afterwards. Only
// accepted falls reach the fall count.
void Player::Dead(bool isPool, bool isCar) {
    if (isStartState || transform().position().z < 10 || isWin || isResetPlayer) return;
    if (isDead) return;
    Person::Dead(isPool, isCar);
    Messenger::Broadcast(ConstantVar::Messenger_Dead);
    isPointerDown = false;
    OnDespawn();
    const LevelManager* levels = LevelManager::InstanceOrNull();
    const GameController* game = GameController::InstanceOrNull();
    const bool tutorial = levels && levels->isGuideLevel();
    // The object is destroyed after five seconds only where nothing else needs it: not in endless
    // runs, not when the rating prompt is due, and not under the failure-screen test outside the
    // tutorial.
    if (!(levels && levels->isEndless) && !(game && game->isDeadShowRate) &&
        (!ABTest::IsPlayerFail() || tutorial))
        world().Destroy(gameObject(), 5.0f);
    DeadEffects();
    StopSlideSounds();
    Play(SoundsType::dead_player);
    if (GuideManager* guide = GuideManager::InstanceOrNull()) guide->OnGround();
    DespawnPoint();  // back to the pool 0.1 s later; a revive brings a new rider
    if (LevelManager* lm = LevelManager::InstanceOrNull()) ++lm->totalFallDownCount;
}

// Closes the run at the finish line. The order matters: the finish and first-place reports read
// currLevel before LevelUpgrade changes it, while the speed report comes after and uses the new
// level.
void Player::Complete() {
    HideSpeedSmoke();
    Person::Complete();
    Messenger::Broadcast(ConstantVar::Messenger_Complete);
    if (GetAnimatorState() != PersonAnimatorState::StartRun)
        ChangeAnimatorState(PersonAnimatorState::Complete);
    isWin = true;
    HideNormalSmoke();
    if (SceneGenerateManager* course = SceneGenerateManager::InstanceOrNull())
        course->ShowSuccessEffect();
    LevelManager* levels = LevelManager::InstanceOrNull();
    if (levels) levels->Complete();
    // The key is paid only here; a run restarted before the finish loses it, as ResetPerson clears
    // the flag.
    if (isGetKey) {
        if (CurrencyManager* currency = CurrencyManager::InstanceOrNull()) currency->AddKey(1);
        if (levels) levels->GetKey();
    }
    if (levels) ReportFinish(*levels);
    // Rank 0 is first place; the tutorial counts as won whatever the rank.
    const bool isFirst = currRank == 0 || (levels && levels->isGuideLevel());
    if (GuideManager* guide = GuideManager::InstanceOrNull()) guide->PlayerCompleted(isFirst);
    if (PlayerManager* players = PlayerManager::InstanceOrNull()) players->PlayerCompleted(isFirst);
    if (isFirst && levels) {
        FlurryManager::RecordFlurry(FlurryManager::Level::level_getfirst, levels->currLevel);
        levels->LevelUpgrade();
        ReportWinSpeed(*levels);
    }
    PlayCompleteEffect();
    Stop(SoundsType::bgm);
    StopSlideSounds();
    Play(SoundsType::victory);
    if (UpgradeManager* upgrades = UpgradeManager::InstanceOrNull()) {
        // A finish ages a standing upgrade offer first, then counts toward the next one.
        upgrades->AddDisappearTimes();
        upgrades->AddAppearTimes();
    }
}

// ---------------------------------------------------------------- contacts

void Player::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    GameObject* go = other->gameObject();
    switch (go->layer()) {
        case ConstantVar::Layer_Coin: {
            ContentItem* item = go->GetComponentInParent<ContentItem>();
            if (!item) return;
            item->PlayCollectAnimation();
            // With a factor of 1.2 the run's total grows by 1.2 while the tip shows 2, as the
            // shown number is rounded up. On the bonus level the rounded number is also earned at
            // once.
            const float g = CoinFactor();
            const int shown = static_cast<int>(std::ceil(g));
            if (CurrencyManager* currency = CurrencyManager::InstanceOrNull()) {
                currency->AddGameCoinCount(g);
                const LevelManager* levels = LevelManager::InstanceOrNull();
                if (levels && levels->isBonusLevel) currency->EarnCoin(shown, false, true);
            }
            Messenger::Broadcast(ConstantVar::Messenger_ShowGetCoinTip, shown);
            Play(SoundsType::getCoin);
            break;
        }
        case ConstantVar::Layer_Diamond: {
            ContentItem* item = go->GetComponentInParent<ContentItem>();
            if (!item) return;
            item->PlayCollectAnimation();
            if (CurrencyManager* currency = CurrencyManager::InstanceOrNull())
                currency->EarnDiamond(1, true);
            Messenger::Broadcast(ConstantVar::Messenger_ShowGetDiamondTip, 1);
            Play(SoundsType::getCoin);
            break;
        }
        case ConstantVar::Layer_Key:
            // A rider already down cannot collect the key, so it stays in place.
            if (isDead) return;
            go->SetActive(false);
            ShowKeyEffect(go->transform().position());
            isGetKey = true;
            Messenger::Broadcast(ConstantVar::Messenger_ShowGetKeyEffect,
                                 go->transform().position());
            Play(SoundsType::getKey);
            break;
        case ConstantVar::Layer_SnowMan:
            if (SnowMan* snowMan = go->GetComponentInParent<SnowMan>()) snowMan->BeHit(false);
            break;
        case ConstantVar::Layer_Pool: {
            if (isDead) return;
            const Vec3 d = transform().position() - go->transform().position();
            // 20.25 is 4.5 squared, so the pool kills within 4.5 units of its centre, without
            // needing a square root.
            if (d.x * d.x + d.y * d.y + d.z * d.z <= 20.25f) Dead(true, false);
            break;
        }
        default:
            break;
    }
}

// The base handling runs first and may already have killed the rider. A car kills only if its
// centre is within 2 units along the track; a touch farther from its centre does not.
void Player::OnCollisionEnter(const engine::Collision& collision) {
    Person::OnCollisionEnter(collision);
    if (isDead) return;
    GameObject* other = collision.gameObject();
    if (other && other->layer() == ConstantVar::Layer_Car &&
        std::abs(other->transform().position().z - transform().position().z) <= 2)
        Dead(false, true);
}

void Player::OnCollisionWithBox(GameObject* box) {
    Person::OnCollisionWithBox(box);
    if (!box) return;
    if (BoxItem* item = box->GetComponentInParent<BoxItem>()) item->PlaySound();
}

}  // namespace game
