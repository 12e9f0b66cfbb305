#pragma once
#include <string_view>

#include <utility>

#include "engine/bus/Message.h"
#include "game/foundation/EnumNames.h"

namespace game {

// What a rewarded video is watched for. The value picks the message broadcast when the
// video was watched to the end and the name the analytics see.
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
    Revive = 15
};

// Prefabs name the purpose by its written name.
template <>
struct EnumNames<RewardVideoAdType> {
    static constexpr std::pair<std::string_view, RewardVideoAdType> entries[] = {
        {"Upgrade_Coin", RewardVideoAdType::Upgrade_Coin},
        {"Upgrade_FlipBoost", RewardVideoAdType::Upgrade_FlipBoost},
        {"Upgrade_Speed", RewardVideoAdType::Upgrade_Speed},
        {"Skin_GetDiamond", RewardVideoAdType::Skin_GetDiamond},
        {"Success_GetMoreDiamond", RewardVideoAdType::Success_GetMoreDiamond},
        {"Collect_AddProgress", RewardVideoAdType::Collect_AddProgress},
        {"Collect_GetCollect", RewardVideoAdType::Collect_GetCollect},
        {"Key_GetMoreKey", RewardVideoAdType::Key_GetMoreKey},
        {"LuckBox_OpenLuckyBox", RewardVideoAdType::LuckBox_OpenLuckyBox},
        {"Bonus_GetMoreCoin", RewardVideoAdType::Bonus_GetMoreCoin},
        {"Mission_Skip", RewardVideoAdType::Mission_Skip},
        {"Mission_Refresh", RewardVideoAdType::Mission_Refresh},
        {"Endless_ResetTime", RewardVideoAdType::Endless_ResetTime},
        {"Endless_Revive", RewardVideoAdType::Endless_Revive},
        {"Endless_GetCollect", RewardVideoAdType::Endless_GetCollect},
        {"Revive", RewardVideoAdType::Revive},
    };
};

// The message broadcast when a video of `type` was watched to the end (the type's
// finish message; a value outside the table gives the coin upgrade's).
engine::Message<> RewardVideoMessage(RewardVideoAdType type);
// The analytics name of `type`; "" for a value outside the table.
std::string_view RewardVideoAnalyticsName(RewardVideoAdType type);

}  // namespace game
