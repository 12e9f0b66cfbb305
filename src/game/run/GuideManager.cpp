/*
 * Drives the tutorial lesson as a small state machine and counts lost races for the speed-upgrade
 * offer. Finger events and take-offs arrive from outside, and the meaning of a press or a release
 * depends on currProgress: ski until the first take-off, flip01 in the air, flip02 once the check
 * in Update passes. The answers are a change of the global time scale, usually with a tip shown or
 * hidden. All the time-scale changes share one tween handle, so the newest request replaces the
 * one before. OnGround ends the lesson and brings the scale back to 1.
 */
#include "game/run/GuideManager.h"

#include "engine/prefs/Prefs.h"
#include "engine/tween/Tween.h"
#include "game/foundation/ConstantVar.h"
#include "game/riders/Player.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"
#include "game/screens/GameUI.h"
#include "game/services/ABTest.h"

namespace game {

using engine::Ease;
using engine::Tween;
using Tip = GameUI::GuideTipType;

void GuideManager::Awake() {
    MSingleton::Awake();
    continuousFailCount = Prefs::GetInt(ConstantVar::PlayerPrefs_ContinuousFailCount, 0);
    showUpgradeSpeedGuideTimes =
        Prefs::GetInt(ConstantVar::PlayerPrefs_ShowUpgradeSpeedGuideTimes, 0);
}

void GuideManager::Start() {
    const LevelManager* levels = LevelManager::InstanceOrNull();
    // Both flags start equal but end apart: OnGround clears isGuide, while isUpgradeGuide stays
    // set until Upgrade() is called. Without a LevelManager neither lesson runs.
    isGuide = isUpgradeGuide = levels && levels->isGuideLevel();
    currProgress = GuideProgress::ski;
    // Without the speed upgrade the menu never offers it: counting stops until the next
    // start of the game, and nothing of that is saved.
    if (!ABTest::IsUpgradePlayerSpeed()) showUpgradeSpeedGuideTimes = 10;
}

Player* GuideManager::CurrentPlayer() {
    const PlayerManager* players = PlayerManager::InstanceOrNull();
    return players ? players->player.Get() : nullptr;
}

GameUI* GuideManager::HUD() {
    // The reference is weak, so once the old HUD is gone the next call searches again. When no HUD
    // exists the result is null and ShowTip and HideTip do nothing.
    if (!gameUI) gameUI.Reset(world().FindObjectOfType<GameUI>(true));
    return gameUI.Get();
}

void GuideManager::ShowTip(int type) {
    if (GameUI* hud = HUD()) hud->ShowGuideTip(static_cast<Tip>(type));
}

void GuideManager::HideTip(int type) {
    if (GameUI* hud = HUD()) hud->HideGuideTip(static_cast<Tip>(type));
}

// ---------------------------------------------------------------- time scale

void GuideManager::ApplyTimeScale(float value) {
    currentTimeScale = value;
    Time::SetTimeScale(value);
}

void GuideManager::StartTimeScale(float duration, float endTime) {
    // Has to come before the immediate branch too: a tween left running would overwrite the value
    // set there on its next step.
    scaleTween.Kill();
    if (duration <= 0) {
        ApplyTimeScale(endTime);
        return;
    }
    // Starts from the engine's live scale, so a turn in mid-tween has no jump: a freeze
    // interrupted at 0.4 climbs from 0.4. SetUpdate(true) keeps the tween off the scaled clock; on
    // that clock a tween leaving 0 would never advance.
    scaleTween = Tween::Float(this, Time::timeScale(), endTime, duration,
                              [this](float v) { ApplyTimeScale(v); })
                     .SetEase(Ease::Linear)
                     .SetUpdate(true);
}

void GuideManager::StartReleaseHint(float duration) {
    StartTimeScale(duration, 0);
    ShowTip(static_cast<int>(Tip::ReleaseFinger));
}

void GuideManager::StopReleaseHint() {
    // Goes back to half speed only, so the rest of the jump plays slowly until the flip tip
    // freezes it or the landing restores 1.
    StartTimeScale(0.5f, 0.5f);
    HideTip(static_cast<int>(Tip::ReleaseFinger));
}

void GuideManager::StartFlipHint(float duration) {
    const Player* player = CurrentPlayer();
    // Update can also get here by flip count alone. With one flip counted and an angle of 40 the
    // state is already flip02, but no tip shows and the scale stays as it was; a later release
    // tries again.
    if (!player || player->GetAngleFlip() <= FlipHintAngle) return;
    StartTimeScale(duration, 0);
    ShowTip(static_cast<int>(Tip::PressToFlip));
}

void GuideManager::StopFlipHint() {
    StartTimeScale(0.5f, 1);
    HideTip(static_cast<int>(Tip::PressToFlip));
}

// ---------------------------------------------------------------- the lesson

void GuideManager::Press() {
    if (!isGuide) return;
    switch (currProgress) {
        case GuideProgress::ski:
            HideTip(static_cast<int>(Tip::HoldToSki));
            StartTimeScale(0.5f, 1);
            break;
        case GuideProgress::flip01:
            // Holding now would spin the rider before it was asked to: freeze at once.
            StartReleaseHint(0);
            break;
        case GuideProgress::flip02:
            StopFlipHint();
            break;
    }
}

void GuideManager::ReleaseFinger() {
    if (!isGuide) return;
    switch (currProgress) {
        case GuideProgress::ski:
            ShowTip(static_cast<int>(Tip::HoldToSki));
            // Letting go on the ground stops the game within 0.3 seconds; the ski case of Press
            // undoes both the tip and the freeze.
            StartTimeScale(0.3f, 0);
            break;
        case GuideProgress::flip01:
            StopReleaseHint();
            break;
        case GuideProgress::flip02:
            StartFlipHint(0.3f);
            break;
    }
}

void GuideManager::OnStartFlip() {
    if (!isGuide) return;
    currProgress = GuideProgress::flip01;
    StartReleaseHint(0.5f);
}

void GuideManager::OnGround() {
    // Ground contact before the first take-off must not end the lesson, hence the test for ski.
    // After it, the scale may stand at 0 or 0.5 and either flip tip may be up, so both are
    // cleared.
    if (!isGuide || currProgress == GuideProgress::ski) return;
    isGuide = false;
    StartTimeScale(0.5f, 1);
    HideTip(static_cast<int>(Tip::PressToFlip));
    HideTip(static_cast<int>(Tip::ReleaseFinger));
}

void GuideManager::Update() {
    if (!isGuide || currProgress != GuideProgress::flip01) return;
    const Player* p = CurrentPlayer();
    if (!p) return;
    // All comparisons are strict. Height 2.5, velocity 0.06 and angle 210 in the air pass; with
    // angle 190 the same jump passes only if a flip has been counted.
    if (p->transform().position().y < FlipCheckHeight &&
        p->GetVerticalVelocity() > FlipCheckFallSpeed && !p->GetIsOnGround() &&
        (p->GetAngleFlip() > FlipCheckAngle || p->GetFlipCount() > 0)) {
        // Moving on to flip02 first makes this a one-time step, as the next Update leaves at its
        // first line.
        currProgress = GuideProgress::flip02;
        StartFlipHint(0.3f);
    }
}

// ---------------------------------------------------------------- upgrade nudges

void GuideManager::PlayerCompleted(bool isFirst) {
    // After two offers the count is neither changed nor saved any more. The 10 that Start sets
    // without the upgrade variant stops it here in the same way.
    if (showUpgradeSpeedGuideTimes > 1) return;
    continuousFailCount = isFirst ? 0 : continuousFailCount + 1;
    Prefs::SetInt(ConstantVar::PlayerPrefs_ContinuousFailCount, continuousFailCount);
}

bool GuideManager::IsShowUpgradeSpeedGuide() const {
    return continuousFailCount >= 3 && showUpgradeSpeedGuideTimes < 2;
}

void GuideManager::ShowUpgradeSpeedGuide() {
    // The second offer needs three new losses in a row, because the streak starts again from 0
    // here.
    continuousFailCount = 0;
    ++showUpgradeSpeedGuideTimes;
    Prefs::SetInt(ConstantVar::PlayerPrefs_ShowUpgradeSpeedGuideTimes, showUpgradeSpeedGuideTimes);
    Prefs::SetInt(ConstantVar::PlayerPrefs_ContinuousFailCount, continuousFailCount);
}

}  // namespace game
