/*
 * Runs one opening of a rewarded-video offer as a small state machine driven by timers and one
 * message. Open subscribes and takes readiness, CheckAd polls until a video is ready, and Request
 * locks the screen and starts the skip timer. From there either FinishAd, called by the message,
 * or SkipAd, called by the timer, unlocks the screen again.
 */
#include "game/services/RewardVideoOffer.h"

#include <string>

#include "engine/bus/Messenger.h"
#include "game/screens/BaseUI.h"
#include "game/services/AdsController.h"
#include "game/services/FlurryManager.h"
#include "game/services/Platform.h"

namespace game {

namespace {
constexpr float PollRepeatSeconds = 1.0f;
}

void RewardVideoOffer::OnCloned(const engine::CloneMap& /*map*/) {
    onReadyChanged = nullptr;
    onReward = nullptr;
    onShowDecline = nullptr;
    onSkip = nullptr;
    // The subscription was made with the original's pointer, so the copy starts as not listening
    // and its own Open subscribes it.
    listening_ = false;
    isOpen = false;
}

void RewardVideoOffer::OnDestroy() {
    Close();
}

void RewardVideoOffer::Open() {
    // Reopening without a Close in between would otherwise leave the earlier timers running beside
    // the new ones.
    Close();
    isOpen = true;
    isRecordFlurry = false;
    if (!listening_) {
        Messenger::AddListener(RewardVideoMessage(videoAdType), this, &RewardVideoOffer::FinishAd);
        listening_ = true;
    }
    RefreshReadiness(firstPollDelay);
    if (isShowDeclineLater) Invoke(this, &RewardVideoOffer::ShowDecline, declineDelay);
}

void RewardVideoOffer::Close() {
    CancelInvoke(this, &RewardVideoOffer::CheckAd);
    CancelInvoke(this, &RewardVideoOffer::SkipAd);
    CancelInvoke(this, &RewardVideoOffer::ShowDecline);
    if (listening_) {
        // The message is looked up again here, so videoAdType must not change between Open and
        // Close, or the removal would name another message.
        Messenger::RemoveListener(RewardVideoMessage(videoAdType), this,
                                  &RewardVideoOffer::FinishAd);
        listening_ = false;
    }
    isOpen = false;
}

void RewardVideoOffer::RefreshReadiness(float firstDelay) {
    // Drops a running poll first, so that repeated calls never leave two of them.
    CancelInvoke(this, &RewardVideoOffer::CheckAd);
    SetReady(Platform::IsVideoAdsReady());
    if (!isVideoReady)
        InvokeRepeating(this, &RewardVideoOffer::CheckAd, firstDelay, PollRepeatSeconds);
}

void RewardVideoOffer::CheckAd() {
    if (!Platform::IsVideoAdsReady()) return;
    CancelInvoke(this, &RewardVideoOffer::CheckAd);
    SetReady(true);
}

void RewardVideoOffer::SetReady(bool ready) {
    isVideoReady = ready;
    // Only Open clears the flag, so becoming ready again after a skip sends no second event.
    if (ready && !isRecordFlurry) {
        isRecordFlurry = true;
        const std::string_view name = RewardVideoAnalyticsName(videoAdType);
        if (!name.empty())
            FlurryManager::RecordFlurry(FlurryManager::Ads::Ads_RewardAppeart, std::string(name));
    }
    if (onReadyChanged) onReadyChanged(ready);
}

bool RewardVideoOffer::Request() {
    BaseUI* ui = screen.Get();
    if ((ui && ui->stopOperation) || !isVideoReady) return false;
    if (AdsController* ads = AdsController::Instance()) ads->ShowRewardVideoAd(videoAdType);
    SetLock(true);
    Invoke(this, &RewardVideoOffer::SkipAd, skipSeconds);
    return true;
}

void RewardVideoOffer::SkipAd() {
    SetLock(false);
    RefreshReadiness(pollDelayAfterSkip);
    if (onSkip) onSkip();
}

void RewardVideoOffer::FinishAd() {
    // A reward that arrives in time must stop this timer, or onSkip would still follow onReward.
    CancelInvoke(this, &RewardVideoOffer::SkipAd);
    CancelInvoke(this, &RewardVideoOffer::ShowDecline);
    SetLock(false);
    if (onReward) onReward();
}

void RewardVideoOffer::ShowDecline() {
    if (onShowDecline) onShowDecline();
}

void RewardVideoOffer::SetLock(bool locked) {
    if (BaseUI* ui = screen.Get()) ui->stopOperation = locked;
}

}  // namespace game
