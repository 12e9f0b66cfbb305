#include "game/services/AdsController.h"

#include "game/services/Platform.h"

namespace game {

void AdsController::ShowRewardVideoAd(RewardVideoAdType videoAdType) {
    if (!Platform::IsVideoAdsReady()) return;
    Platform::ShowVideoAds();
    currVideoAdType = videoAdType;
}

}  // namespace game
