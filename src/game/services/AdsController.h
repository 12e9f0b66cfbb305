#pragma once
#include "game/foundation/MSingleton.h"
#include "game/services/FlurryManager.h"
#include "game/services/RewardVideoAdType.h"

namespace game {

// Decides when the host's banner, interstitials and rewarded videos show, remembers
// what a requested video is for and turns the host's "watched to the end" callback into
// that purpose's message on the bus. Screens ask the host bridge only whether a video
// is ready (Platform::IsVideoAdsReady); everything else about ads goes through here.
//
// Pacing: an interstitial needs 30 s of game time since the last interstitial or the
// last watched video; game time stands still while paused and in the background.
class AdsController : public MSingleton<AdsController> {
public:
    static constexpr float IntervalFullScreenTime = 30.0f;

    bool isShowAds = true;               // the banner shows only when set (designer switch)
    float lastShowFeatureViewTime = -1;  // game time of the last interstitial or watched video
    RewardVideoAdType currVideoAdType = RewardVideoAdType::Upgrade_Coin;

    void Awake() override;
    void OnDestroy() override;

    void ShowBanner();
    void HideBanner();

    // Tries an interstitial for a covered screen change. When one shows, the change
    // starts 0.5 s later through CloseFullScreenAd; otherwise the caller starts it now.
    void ShowFullScreedAd();
    bool IsShowInterstitial() const { return isShowInterstitial; }
    // Starts the waiting screen change (the overlay's DoTransAnimationMethod).
    void CloseFullScreenAd();

    // Asks for a rewarded video. With none ready nothing happens: the requesting screen's
    // skip timer unlocks it.
    void ShowRewardVideoAd(RewardVideoAdType videoAdType);
    // The host says the video was watched to the end: broadcast the purpose's message.
    void FinishRewardVideoAd();

    // The ad analytics event, sent with the type's name and again with "Ads_Reward_Sum".
    static void RecordFlurry(RewardVideoAdType videoAdType, FlurryManager::Ads type);

private:
    bool isShowInterstitial = false;
};

}  // namespace game
