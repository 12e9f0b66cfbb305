#pragma once
#include <functional>

#include "game/foundation/EngineTypes.h"
#include "game/services/RewardVideoAdType.h"

namespace game {

class BaseUI;

// The rewarded-video offer of one screen, the same on every screen with a video
// button. Put it beside the screen (or on any object of it), point `screen` at the
// screen whose input lock it sets, and say what the screen shows at each step:
//
//   offer->onReadyChanged = [this](bool ready) { Show(adLoading, !ready); };
//   offer->onReward = [this] { PayTriple(); };
//   offer->onShowDecline = [this] { Show(noThanksBtn, true); };
//   ...OnActive():   offer->Open();          // readiness, poll, listener, decline timer
//   ...ClickVideo(): offer->Request();       // only unlocked and ready; locks, skip timer
//   ...OnInactive(): offer->Close();
//
// Readiness: taken at Open; while not ready it is asked again every second (first after
// `firstPollDelay`, or after `pollDelayAfterSkip` when a skip restarts it). The first
// time the video is ready in an opening the offer event is sent once. A request that
// brings no reward unlocks after `skipSeconds` of game time. The reward cancels the skip
// timer and the pending decline button, unlocks, and then calls onReward.
class RewardVideoOffer : public Component {
public:
    RewardVideoAdType videoAdType = RewardVideoAdType::Upgrade_Coin;
    WeakRef<BaseUI> screen;       // its stopOperation is the lock
    float skipSeconds = 2.0f;     // 1, 1.5, 2 or 3 by screen
    float declineDelay = 2.0f;    // the plain button follows the video button
    float firstPollDelay = 1.0f;  // some screens wait 2 s before the first poll
    float pollDelayAfterSkip = 2.0f;
    bool isShowDeclineLater = true;  // Open schedules onShowDecline after declineDelay

    // Not copied with the object: a copy belongs to another screen.
    std::function<void(bool ready)> onReadyChanged;  // the not-ready cover: shown while false
    std::function<void()> onReward;                  // pay the video's reward
    std::function<void()> onShowDecline;             // show no-thanks / collect / get
    std::function<void()> onSkip;                    // optional: a request came to nothing

    bool isVideoReady = false;
    bool isRecordFlurry = false;  // the offer event was sent in this opening
    bool isOpen = false;

    void OnCloned(const engine::CloneMap& map) override;
    void OnDestroy() override;

    // The screen opened: reset the offer, take readiness, poll while not ready, listen
    // for the reward message, and schedule the decline button.
    void Open();
    // The screen closed: stop polling, timers and listening.
    void Close();
    // The video button: acts only when the screen is unlocked and the video ready. Asks
    // the ads controller for the video, locks the screen, starts the skip timer.
    bool Request();
    // Readiness step again (after a skip); public so a screen can re-check by hand.
    void RefreshReadiness(float firstDelay);

    // Delayed steps (named so they can be cancelled).
    void CheckAd();
    void SkipAd();
    void FinishAd();
    void ShowDecline();

private:
    void SetLock(bool locked);
    void SetReady(bool ready);
    bool listening_ = false;
};

}  // namespace game
