#pragma once
#include "engine/tween/TweenHandle.h"
#include "game/foundation/MSingleton.h"

namespace game {

class GameUI;
class InputReceiver;
class Player;

// The tutorial. On the tutorial level it runs a short lesson in the first race: one of
// three tips shows on the in-run HUD and the game slows down or freezes (through the
// engine's global time scale) until the finger does the right thing; the lesson ends at
// the first landing or fall after the first take-off. It also keeps the flag of the
// first-upgrade lesson of the main menu and counts the finished races without a win
// that make the menu offer the speed upgrade (at most twice per install).
class GuideManager : public MSingleton<GuideManager> {
public:
    enum class GuideProgress { ski = 0, flip01 = 1, flip02 = 2 };

    WeakRef<GameUI> gameUI;  // the HUD whose tips show; found in the world when unset
    bool isGuide = false;    // the in-run lesson is running
    GuideProgress currProgress = GuideProgress::ski;
    bool isUpgradeGuide = false;
    WeakRef<InputReceiver> inputReceiver;  // kept for designers; not read
    float currentTimeScale = 1;            // the last time scale this manager applied
    engine::TweenHandle scaleTween;
    int continuousFailCount = 0;
    int showUpgradeSpeedGuideTimes = 0;

    // The lesson's flip check: low enough, falling, in the air, and turned far enough.
    static constexpr float FlipCheckHeight = 3;
    static constexpr float FlipCheckFallSpeed = 0.05f;
    static constexpr float FlipCheckAngle = 200;
    // A flip tip only makes sense once the body has turned this far in the jump.
    static constexpr float FlipHintAngle = 150;

    void Awake() override;
    void Start() override;
    void Update() override;

    // The finger went down on the race input surface / was lifted.
    void Press();
    void ReleaseFinger();
    // The player's rider left the ground.
    void OnStartFlip();
    // The player's rider landed, or fell.
    void OnGround();
    // The player finished a race; isFirst when first or on the tutorial level.
    void PlayerCompleted(bool isFirst);

    bool IsShowUpgradeSpeedGuide() const;
    void ShowUpgradeSpeedGuide();
    bool IsUpgradeGuide() const { return isUpgradeGuide; }
    void Upgrade() { isUpgradeGuide = false; }

    // Tweens the engine's time scale from where it is to `endTime` over `duration` real
    // seconds (at once for 0), so it also runs while the game stands still.
    void StartTimeScale(float duration, float endTime);
    void StartReleaseHint(float duration);
    void StopReleaseHint();
    void StartFlipHint(float duration);
    void StopFlipHint();

private:
    GameUI* HUD();
    void ShowTip(int type);
    void HideTip(int type);
    void ApplyTimeScale(float value);
    static Player* CurrentPlayer();
};

}  // namespace game
