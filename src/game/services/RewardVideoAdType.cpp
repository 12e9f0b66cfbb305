/*
 * Maps a reward type to its broadcast message and its analytics name by using the enum's number as
 * an index into one constant table. Both lookups share one range check but differ outside it: the
 * message falls back to row 0, the name to an empty view that a caller can test for.
 */
#include "game/services/RewardVideoAdType.h"

#include <array>

#include "game/foundation/ConstantVar.h"

namespace game {

namespace {

struct VideoPurpose {
    engine::Message<> message;
    std::string_view analyticsName;
};

// Row n must serve enum value n, since nothing in a row says which type it belongs to.
// Key_GetMoreKey is 7, for example, so it reads the eighth row, Ads_Reward_KeyBox. Inserting or
// reordering rows silently shifts the types after them.
constexpr std::array<VideoPurpose, 16> kPurposes = {{
    {ConstantVar::Messenger_FinishVideoAd_CoinUpgrade, "Ads_Reward_SkillCoin"},
    {ConstantVar::Messenger_FinishVideoAd_FlipBoostUpgrade, "Ads_Reward_SkillSpeed"},
    {ConstantVar::Messenger_FinishVideoAd_SpeedUpgrade, "Ads_Reward_SkillRegularSpeed"},
    {ConstantVar::Messenger_FinishVideoAd_SkinGetDiamond, "Ads_Reward_Shop"},
    {ConstantVar::Messenger_Success_GetMoreDiamond, "Ads_Reward_AddCoin"},
    {ConstantVar::Messenger_Collect_AddProgress, "Ads_Reward_AddProgress"},
    {ConstantVar::Messenger_FinishVideoAd_GetCollect, "Ads_Reward_CustomsBox"},
    {ConstantVar::Messenger_Key_GetMoreKey, "Ads_Reward_KeyBox"},
    {ConstantVar::Messenger_LuckBox_OpenLuckyBox, "Ads_Reward_LuckyBox"},
    {ConstantVar::Messenger_Bonus_GetMoreCoin, "Ads_Reward_Bonus*3"},
    {ConstantVar::Messenger_Mission_Skip, "Ads_Reward_MissionSkip"},
    {ConstantVar::Messenger_Mission_Refresh, "Ads_Reward_MissionRefresh"},
    {ConstantVar::Messenger_Endless_ResetTime, "Ads_Reward_EndlessResetTime"},
    {ConstantVar::Messenger_Endless_Revive, "Ads_Reward_EndlessRevive"},
    {ConstantVar::Messenger_Endless_GetCollect, "Ads_Reward_EndlessGetCollect"},
    {ConstantVar::Messenger_FinishVideoAd_Revive, "Ads_Reward_Revive"},
}};

// Compares as signed int, so a negative number cast to the enum is refused as well as 16 and
// above.
bool InTable(RewardVideoAdType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(kPurposes.size());
}

}  // namespace

engine::Message<> RewardVideoMessage(RewardVideoAdType type) {
    return InTable(type) ? kPurposes[static_cast<size_t>(type)].message : kPurposes[0].message;
}

std::string_view RewardVideoAnalyticsName(RewardVideoAdType type) {
    return InTable(type) ? kPurposes[static_cast<size_t>(type)].analyticsName : std::string_view{};
}

}  // namespace game
