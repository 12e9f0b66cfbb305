#pragma once
#include "game/foundation/MSingleton.h"
#include "game/services/FlurryManager.h"

namespace game {

// What a requested rewarded video is for.
enum class RewardVideoAdType {
    Upgrade_Coin = 0,
    Upgrade_FlipBoost = 1,
    Upgrade_Speed = 2,
    Skin_GetDiamond = 3,
    Success_GetMoreDiamond = 4,
    Collect_AddProgress = 5,
    Collect_GetCollect = 6,
    Key_GetMoreKey = 7,
    LuckBox_OpenLuckyBox = 8,
    Bonus_GetMoreCoin = 9,
    Mission_Skip = 10,
    Mission_Refresh = 11,
    Endless_ResetTime = 12,
    Endless_Revive = 13,
    Endless_GetCollect = 14,
    Revive = 15,
};

// The ads. For now only the calls the screens make: a video request reaches the host
// when one is ready; nothing pays a watched video yet.
class AdsController : public MSingleton<AdsController> {
public:
    RewardVideoAdType currVideoAdType = RewardVideoAdType::Upgrade_Coin;
    void ShowRewardVideoAd(RewardVideoAdType videoAdType);
    void RecordFlurry(RewardVideoAdType /*videoAdType*/, FlurryManager::Ads /*type*/) {}
};

}  // namespace game
