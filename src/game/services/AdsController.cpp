/*
 * Paces interstitials and links each requested rewarded video to the message broadcast when it has
 * been watched. Both kinds of ad share one timestamp, so a finished video also delays the next
 * interstitial. A reward request stores its purpose, and the finish call, which carries none,
 * reads it back. Display calls and readiness checks go to Platform.
 */
#include "game/services/AdsController.h"

#include <string>

#include "engine/bus/Messenger.h"
#include "engine/prefs/Prefs.h"
#include "game/foundation/ConstantVar.h"
#include "game/screens/CommonUI.h"
#include "game/screens/UIManager.h"
#include "game/services/Platform.h"

namespace game {

namespace {
// The interstitial is up before the covered screen change starts behind it.
constexpr float InterstitialLeadSeconds = 0.5f;
}  // namespace

void AdsController::Awake() {
    MSingleton::Awake();
    // The key only tells a first launch apart; it is never read back for a value.
    if (!Prefs::HasKey(ConstantVar::Ads_IsFirstEnterGame))
        Prefs::SetInt(ConstantVar::Ads_IsFirstEnterGame, 0);
    Messenger::AddListener(ConstantVar::Messenger_HideLoading, this, &AdsController::ShowBanner);
}

void AdsController::OnDestroy() {
    Messenger::RemoveListener(ConstantVar::Messenger_HideLoading, this, &AdsController::ShowBanner);
}

void AdsController::ShowBanner() {
    if (isShowAds) Platform::ShowAdsBanner();
}

void AdsController::HideBanner() {
    Platform::HideAdsBanner();
}

void AdsController::ShowFullScreedAd() {
    // Cleared before the early returns, so IsShowInterstitial tells the caller about this attempt
    // and not an earlier one.
    isShowInterstitial = false;
    const float now = Time::time();
    // With the starting value of -1 the first interstitial can show from game time 29 s, as 29 -
    // (-1) = 30. A refused attempt leaves the timestamp alone.
    if (now - lastShowFeatureViewTime < IntervalFullScreenTime) return;
    if (!Platform::IsInterstitialAdReady()) return;
    FlurryManager::RecordFlurry(FlurryManager::Ads::Ads_Interstitial, "times");
    lastShowFeatureViewTime = now;
    isShowInterstitial = true;
    Platform::ShowAdsInterstitial();
    // The host's close callback is not waited for: the change starts under the ad.
    Invoke(this, &AdsController::CloseFullScreenAd, InterstitialLeadSeconds);
}

void AdsController::CloseFullScreenAd() {
    UIManager* ui = UIManager::InstanceOrNull();
    if (CommonUI* overlay = ui ? ui->commonUI.Get() : nullptr) overlay->DoTransAnimationMethod();
}

void AdsController::ShowRewardVideoAd(RewardVideoAdType videoAdType) {
    if (!Platform::IsVideoAdsReady()) return;
    Platform::ShowVideoAds();
    // The host's callback is delivered from Platform::Update, so the purpose is in place before
    // FinishRewardVideoAd reads it.
    currVideoAdType = videoAdType;
    RecordFlurry(videoAdType, FlurryManager::Ads::Ads_Reward);
}

void AdsController::FinishRewardVideoAd() {
    Messenger::Broadcast(RewardVideoMessage(currVideoAdType));
    // The interval restarts at completion, not at the request; the skipped callback does not come
    // here and so leaves the interval running.
    lastShowFeatureViewTime = Time::time();
    RecordFlurry(currVideoAdType, FlurryManager::Ads::Ads_RewardSuccess);
}

void AdsController::RecordFlurry(RewardVideoAdType videoAdType, FlurryManager::Ads type) {
    const std::string_view name = RewardVideoAnalyticsName(videoAdType);
    // A type without an analytics name is left out of the sum as well.
    if (name.empty()) return;
    FlurryManager::RecordFlurry(type, std::string(name));
    FlurryManager::RecordFlurry(type, "Ads_Reward_Sum");
}

}  // namespace game
