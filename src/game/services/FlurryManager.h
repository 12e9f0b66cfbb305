#pragma once

namespace game {

// Analytics. For now only the ad event kinds the screens name; nothing is sent yet.
class FlurryManager {
public:
    enum class Ads { Ads_Reward, Ads_RewardSuccess, Ads_RewardAppeart, Ads_Interstitial };
};

}  // namespace game
