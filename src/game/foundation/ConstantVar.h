/*
 * Gives the game's parts one set of compile-time values to meet on: a sender and its listeners use
 * the same typed message, collision code compares layer numbers or tests mask bits, and saving and
 * loading use the same key string. There is no state here and no order of calls. Layer numbers,
 * keys and paths also name things outside the code (templates, saved state, the resource tree), so
 * a value changed here has to be changed there too. The masks are hex literals, not built from the
 * layer constants, so renumbering a layer does not update them.
 */
#pragma once
#include <cstdint>

#include "engine/bus/Message.h"
#include "engine/core/Math.h"
#include "game/economy/SkinType.h"

namespace game {

// Every fixed name the game shares between its parts: bus messages, physics layers and
// masks, saved-state keys and key prefixes, and the resource paths of templates.
// Constants only; keeping them in one place keeps the spelling of each name in one place.
struct ConstantVar {
    // ---- Messages of the bus, with the argument types of their listeners ----
    static constexpr engine::Message<> Messenger_StartGame{"Messenger_StartGame"};
    // Neither this message nor Messenger_OnPointerUp carries a position. Messenger_OnPointerMove
    // brings just the change since the previous frame, so a listener that needs the whole drag has
    // to add the changes up between down and up: moves of 3, 5 and -2 pixels make a drag of 6.
    static constexpr engine::Message<> Messenger_OnPointerDown{"Messenger_OnPointerDown"};
    static constexpr engine::Message<> Messenger_OnPointerUp{"Messenger_OnPointerUp"};
    // Pointer movement in screen pixels since the previous frame.
    static constexpr engine::Message<engine::Vec2> Messenger_OnPointerMove{
        "Messenger_OnPointerMove"};
    // Carries no flip count; listeners get the flips of the jump with Messenger_PlayerLanded.
    static constexpr engine::Message<> Messenger_OnStartFalling{"Messenger_OnStartFalling"};
    // Flips of this jump, fraction of the current turn.
    static constexpr engine::Message<int, float> Messenger_UpdateFlipBoostView{
        "Messenger_UpdateFlipBoostView"};
    // Coins of the completed turn.
    static constexpr engine::Message<int> Messenger_ShowGetCoinTip_Flip{
        "Messenger_ShowGetCoinTip_Flip"};
    // Perfect landing, flips of the jump.
    static constexpr engine::Message<bool, int> Messenger_PlayerLanded{"Messenger_PlayerLanded"};
    // Flips of the jump.
    static constexpr engine::Message<int> Messenger_ShowFlipBoostTip{"Messenger_ShowFlipBoostTip"};
    // Coins.
    static constexpr engine::Message<int> Messenger_ShowGetCoinTip{"Messenger_ShowGetCoinTip"};
    // Diamonds.
    static constexpr engine::Message<int> Messenger_ShowGetDiamondTip{
        "Messenger_ShowGetDiamondTip"};
    // World position of the key.
    static constexpr engine::Message<engine::Vec3> Messenger_ShowGetKeyEffect{
        "Messenger_ShowGetKeyEffect"};
    // The rank itself is not passed: the argument list is empty, so a listener has to look it up
    // elsewhere.
    static constexpr engine::Message<> Messenger_UpdatePlayerRank{"Messenger_UpdatePlayerRank"};
    // This message and the five after it, down to Messenger_HideLoading, take no arguments. A
    // listener learns that the event happened and must read any detail from other state. Adding an
    // argument changes the message's type, so its senders and listeners have to change with it.
    static constexpr engine::Message<> Messenger_Dead{"Messenger_Dead"};
    static constexpr engine::Message<> Messenger_Revive{"Messenger_Revive"};
    static constexpr engine::Message<> Messenger_Complete{"Messenger_Complete"};
    static constexpr engine::Message<> Messenger_Restart{"Messenger_Restart"};
    static constexpr engine::Message<> Messenger_LoadedScene{"Messenger_LoadedScene"};
    static constexpr engine::Message<> Messenger_HideLoading{"Messenger_HideLoading"};
    // New finish-line position.
    static constexpr engine::Message<engine::Vec3> Messenger_ChangeFinishPos{
        "Messenger_ChangeFinishPos"};
    // Outfit kind and piece id.
    static constexpr engine::Message<SkinType, int> Messenger_SelectSkinItem{
        "Messenger_SelectSkinItem"};
    // Outfit kind and piece id.
    static constexpr engine::Message<SkinType, int> Messenger_ChangeSkin{"Messenger_ChangeSkin"};
    // Names no mission slot, although missions are saved under slots 0..2. A listener cannot tell
    // from it that one particular slot is meant and has to look at the saved missions itself.
    static constexpr engine::Message<> Messenger_DailyMissionTimeUp{"Messenger_DailyMissionTimeUp"};
    // Score.
    static constexpr engine::Message<int> Messenger_Endless_UpdateScore{
        "Messenger_Endless_UpdateScore"};

    // Rewarded videos watched to the end, one message per purpose (no arguments).
    static constexpr engine::Message<> Messenger_FinishVideoAd_CoinUpgrade{
        "Messenger_FinishVideoAd_CoinUpgrade"};
    static constexpr engine::Message<> Messenger_FinishVideoAd_FlipBoostUpgrade{
        "Messenger_FinishVideoAd_FlipBoostUpgrade"};
    static constexpr engine::Message<> Messenger_FinishVideoAd_SpeedUpgrade{
        "Messenger_FinishVideoAd_SpeedUpgrade"};
    static constexpr engine::Message<> Messenger_FinishVideoAd_SkinGetDiamond{
        "Messenger_FinishVideoAd_SkinGetDiamond"};
    // From here on most names of the video group lack the FinishVideoAd part, yet they are sent
    // for a finished video like the ones above. A search for that prefix finds just some of the
    // group, so go by this block when looking for the rewards of videos.
    static constexpr engine::Message<> Messenger_Success_GetMoreDiamond{
        "Messenger_Success_GetMoreDiamond"};
    static constexpr engine::Message<> Messenger_Collect_AddProgress{
        "Messenger_Collect_AddProgress"};
    static constexpr engine::Message<> Messenger_FinishVideoAd_GetCollect{
        "Messenger_FinishVideoAd_GetCollect"};
    static constexpr engine::Message<> Messenger_Key_GetMoreKey{"Messenger_Key_GetMoreKey"};
    static constexpr engine::Message<> Messenger_LuckBox_OpenLuckyBox{
        "Messenger_LuckBox_OpenLuckyBox"};
    static constexpr engine::Message<> Messenger_Bonus_GetMoreCoin{"Messenger_Bonus_GetMoreCoin"};
    // Carries no slot, and neither does Messenger_Mission_Refresh. Which mission the player chose
    // has to be remembered outside the message from the moment the video is started until this
    // arrives.
    static constexpr engine::Message<> Messenger_Mission_Skip{"Messenger_Mission_Skip"};
    static constexpr engine::Message<> Messenger_Mission_Refresh{"Messenger_Mission_Refresh"};
    static constexpr engine::Message<> Messenger_Endless_ResetTime{"Messenger_Endless_ResetTime"};
    static constexpr engine::Message<> Messenger_Endless_Revive{"Messenger_Endless_Revive"};
    static constexpr engine::Message<> Messenger_Endless_GetCollect{"Messenger_Endless_GetCollect"};
    // Belongs to the video group, as Messenger_Endless_Revive does, while Messenger_Revive stands
    // among the messages of the run. The three have different names, so a listener must pick the
    // one it means.
    static constexpr engine::Message<> Messenger_FinishVideoAd_Revive{
        "Messenger_FinishVideoAd_Revive"};

    // ---- Physics layers (templates carry them; code tests them by number) ----
    static constexpr int Layer_Ground = 9;
    // As a mask bit, layer 10 is 1u << 10 = 0x400. It is set in Mask_PointRay, Mask_BoostAndSlopes
    // and Mask_ReviveBlocked but not in Mask_Slopes, so a test for ramps leaves boosts out.
    static constexpr int Layer_Boost = 10;
    static constexpr int Layer_Slope = 11;
    // Layers 12 and 14 to 18 have no bit in the four masks below. Their bits would run from 1u <<
    // 12 = 0x1000 to 1u << 18 = 0x40000, while the masks have nothing set between bit 11 and bit
    // 25. A ray filtered by one of these masks therefore passes through people, barriers, boxes
    // and pickups.
    static constexpr int Layer_Person = 12;
    static constexpr int Layer_Barrier = 14;
    static constexpr int Layer_Box = 15;
    static constexpr int Layer_Coin = 16;
    static constexpr int Layer_Diamond = 17;
    static constexpr int Layer_Key = 18;
    // Ramps are spread over four layers, so a ramp test needs all of them: 11 gives 0x800, 25
    // gives 0x02000000, 26 gives 0x04000000 and 28 gives 0x10000000, which add up to Mask_Slopes,
    // 0x16000800. A further ramp layer would have to be added by hand to each of the four masks,
    // since all of them include the ramps.
    static constexpr int Layer_BigSlope = 25;
    static constexpr int Layer_lowSlope = 26;
    // Sits between the ramp layers without being one: its bit, 0x08000000, is missing from the
    // masks. Test for ramps with Mask_Slopes and not with a range such as 25 to 28, which would
    // count this layer as a ramp and miss layer 11.
    static constexpr int Layer_SnowMan = 27;
    static constexpr int Layer_HighSlope = 28;
    // Layers 29, 30 and 31 appear in Mask_ReviveBlocked alone. Their bits make 0xE0000000, and
    // with the ramps' 0x16000000 that gives the 0xF6 at the top of the mask.
    static constexpr int Layer_Pool = 29;
    static constexpr int Layer_Car = 30;
    // The highest layer a 32-bit mask can hold. Its bit is 0x80000000, too large for a signed
    // 32-bit int, so the masks are uint32_t and the bit should be made with 1u << 31.
    static constexpr int Layer_ReviveCollider = 31;

    // ---- Layer masks (bit n = layer n) ----
    // What contact-point rays hit: Ground, Boost, Slope, BigSlope, lowSlope, HighSlope.
    static constexpr uint32_t Mask_PointRay = 0x16000E00u;
    // Every kind of ramp: Slope, BigSlope, lowSlope, HighSlope.
    static constexpr uint32_t Mask_Slopes = 0x16000800u;
    // Side obstacles and the immediate-revive spot test: Boost and every ramp.
    static constexpr uint32_t Mask_BoostAndSlopes = 0x16000C00u;
    // Where a failed rider may not come back: Boost, ramps, Pool, Car, ReviveCollider.
    static constexpr uint32_t Mask_ReviveBlocked = 0xF6000C00u;

    // ---- Saved state: fixed keys ----
    static constexpr const char* PlayerPrefs_CurrentLevel = "PlayerPrefs_CurrentLevel";
    // The string, not the constant's name, is what a value is stored under. Renaming the constant
    // is harmless to saves, but changing the text makes the values players already have
    // unreachable, and they read as if never saved.
    static constexpr const char* PlayerPrefs_CompleteTimes = "PlayerPrefs_CompleteTimes";
    static constexpr const char* PlayerPrefs_IsBonusLevel = "PlayerPrefs_IsBonusLevel";
    static constexpr const char* PlayerPrefs_CollectTimes = "PlayerPrefs_CollectTimes";
    static constexpr const char* PlayerPrefs_GetKeyTimes = "PlayerPrefs_GetKeyTimes";
    static constexpr const char* PlayerPrefs_TotalGetKeyTimes = "PlayerPrefs_TotalGetKeyTimes";
    static constexpr const char* PlayerPrefs_AddCollectProgressTimes =
        "PlayerPrefs_AddCollectProgressTimes";
    // Stored apart from PlayerPrefs_ContinuousFailCount. Resetting one of the two counts leaves
    // the other as it was, so code that ends a run of fails has to decide about each.
    static constexpr const char* PlayerPrefs_RealContinuousFailCount =
        "PlayerPrefs_RealContinuousFailCount";
    static constexpr const char* PlayerPrefs_ContinuousFailCount =
        "PlayerPrefs_ContinuousFailCount";
    static constexpr const char* PlayerPrefs_ShowUpgradeSpeedGuideTimes =
        "PlayerPrefs_ShowUpgradeSpeedGuideTimes";
    static constexpr const char* PlayerPrefs_CurrTheme = "PlayerPrefs_CurrTheme";
    static constexpr const char* PlayerPrefs_CurrCollect = "PlayerPrefs_CurrCollect";
    static constexpr const char* PlayerPrefs_CurrCollectTheme = "PlayerPrefs_CurrCollectTheme";
    static constexpr const char* PlayerPrefs_CurrCollectProgress =
        "PlayerPrefs_CurrCollectProgress";
    // This key, Ads_IsFirstEnterGame, BonusCount and BonusTime do not start with PlayerPrefs_.
    // Code that picks out saved keys by that prefix would pass over these four.
    static constexpr const char* Flurry_Record_PhoneQuality = "Flurry_Record_PhoneQuality";
    static constexpr const char* PlayerPrefs_EndlessBestScore = "PlayerPrefs_EndlessBestScore";
    static constexpr const char* PlayerPrefs_EndlessLastTime = "PlayerPrefs_EndlessLastTime";
    static constexpr const char* PlayerPrefs_EndlessReamindTimes =
        "PlayerPrefs_EndlessReamindTimes";
    static constexpr const char* PlayerPrefs_EndlessCollectIndex =
        "PlayerPrefs_EndlessCollectIndex";
    static constexpr const char* PlayerPrefs_EndlessCollectProcess =
        "PlayerPrefs_EndlessCollectProcess";
    static constexpr const char* PlayerPrefs_EndlessPlayTimes = "PlayerPrefs_EndlessPlayTimes";
    static constexpr const char* PlayerPrefs_EndlessCollectTimes =
        "PlayerPrefs_EndlessCollectTimes";
    static constexpr const char* PlayerPrefs_CurrencyCoinCount = "PlayerPrefs_CurrencyCoinCount";
    static constexpr const char* PlayerPrefs_CurrencyDiamondCount =
        "PlayerPrefs_CurrencyDiamondCount";
    static constexpr const char* PlayerPrefs_CurrencyKeyCount = "PlayerPrefs_CurrencyKeyCount";
    // Keep the spelling of this key and the two after it: the upgrade steps are saved under
    // exactly these strings.
    static constexpr const char* PlayerPrefs_UpgradleCoinStep = "PlayerPrefs_UpgradleCoinStep";
    static constexpr const char* PlayerPrefs_UpgradleFlipStep = "PlayerPrefs_UpgradleFlipStep";
    static constexpr const char* PlayerPrefs_UpgradleSpeedStep = "PlayerPrefs_UpgradleSpeedStep";
    static constexpr const char* PlayerPrefs_UpgradeAppearTimes = "PlayerPrefs_UpgradeAppearTimes";
    static constexpr const char* PlayerPrefs_UpgradeDisappearTimes =
        "PlayerPrefs_UpgradeDisappearTimes";
    static constexpr const char* PlayerPrefs_ADUpgradeState = "PlayerPrefs_ADUpgradeState";
    // Holds one id for the outfit kind, so a new choice replaces the old one. The
    // PlayerPrefs_Locked prefixes below work the other way, with a separate key for each id.
    static constexpr const char* PlayerPrefs_CurrentSelectHeadID =
        "PlayerPrefs_CurrentSelectHeadID";
    static constexpr const char* PlayerPrefs_CurrentSelectSuitID =
        "PlayerPrefs_CurrentSelectSuitID";
    static constexpr const char* PlayerPrefs_CurrentSelectBoardID =
        "PlayerPrefs_CurrentSelectBoardID";
    static constexpr const char* PlayerPrefs_MissionLastUpdateTime =
        "PlayerPrefs_MissionLastUpdateTime";
    static constexpr const char* PlayerPrefs_SubmitRate = "PlayerPrefs_SubmitRate";
    static constexpr const char* Ads_IsFirstEnterGame = "Ads_IsFirstEnterGame";
    static constexpr const char* PlayerPrefs_SoundOnOff = "PlayerPrefs_SoundOnOff";
    static constexpr const char* BonusCount = "BonusCount";
    static constexpr const char* BonusTime = "BonusTime";
    // Declared for the sound settings screen; nothing reads or writes them yet.
    static constexpr const char* PlayerPrefs_VolumeBg = "PlayerPrefs_VolumeBg";
    static constexpr const char* PlayerPrefs_VolumeEffect = "PlayerPrefs_VolumeEffect";
    // The theme flag without its separator; the keys actually stored use
    // PlayerPrefs_ThemeData_Prefix.
    static constexpr const char* PlayerPrefs_ThemeData = "PlayerPrefs_ThemeData";

    // ---- Saved state: prefixes completed by a decimal number, no separator ----
    // + mission slot 0..2.
    static constexpr const char* PlayerPrefs_MissionType = "PlayerPrefs_MissionType";
    // For slot 1 the full key is "PlayerPrefs_MissionCurrentStep1". The four mission prefixes need
    // the same slot number to describe the same mission, so clear or replace them together.
    static constexpr const char* PlayerPrefs_MissionCurrentStep = "PlayerPrefs_MissionCurrentStep";
    static constexpr const char* PlayerPrefs_MissionCurrentValue =
        "PlayerPrefs_MissionCurrentValue";
    static constexpr const char* PlayerPrefs_MissionIsGetReward = "PlayerPrefs_MissionIsGetReward";
    // + outfit id.
    static constexpr const char* PlayerPrefs_LockedHeadID = "PlayerPrefs_LockedHeadID";
    // Suit 12 is stored under "PlayerPrefs_LockedSuitID12". Each outfit kind has its own prefix,
    // so a helmet and a suit with the same id do not share a key.
    static constexpr const char* PlayerPrefs_LockedSuitID = "PlayerPrefs_LockedSuitID";
    static constexpr const char* PlayerPrefs_LockedBoardID = "PlayerPrefs_LockedBoardID";
    // + theme number; note the space, colon and space at its end.
    static constexpr const char* PlayerPrefs_ThemeData_Prefix = "PlayerPrefs_ThemeData : ";

    // ---- Resource paths of templates ----
    static constexpr const char* Path_Point = "other/Point";
    // The paths carry no file extension, and the digits, dots and spaces belong to the folder
    // names. They have to match the resource tree character by character, because the compiler
    // cannot notice a path that leads nowhere.
    static constexpr const char* Path_Person = "2.Person Resources/1.person/person";
    static constexpr const char* Path_Robot = "2.Person Resources/Robot/Robot";
    static constexpr const char* Path_Player = "2.Person Resources/Player/Player";
    static constexpr const char* Path_PersonCollider = "2.Person Resources/Player/PersonCollider";
    static constexpr const char* Path_Trail = "2.Person Resources/Trail/Trail";
    static constexpr const char* Path_Trail_Poor = "2.Person Resources/Trail/Trail_Poor";
    static constexpr const char* Path_NormalSmoke = "3.Effect/e_snow_nomal";
    static constexpr const char* Path_SpeedSmoke = "3.Effect/e_snow_speed";
    static constexpr const char* Path_SpeedSmokeL = "3.Effect/Snow/EFF_HuangXue_L01";
    static constexpr const char* Path_SpeedSmokeR = "3.Effect/Snow/EFF_HuangXue_R01";
    static constexpr const char* Path_SpeedEffect = "3.Effect/EFF_SuDuXian";
    static constexpr const char* Path_PlayerSuccessEffect = "3.Effect/EFF_XueHuaTingKao";
    static constexpr const char* Path_DownSmoke = "3.Effect/e_snow_down";
    static constexpr const char* Path_CoinEffect = "3.Effect/coinEffect";
    static constexpr const char* Path_SuccessEffect = "3.Effect/SuccessEffect";
    static constexpr const char* Path_RankText = "4.UI/RankText";
    static constexpr const char* Path_Crown = "other/Crown";
    static constexpr const char* Path_Key = "1.Scene Resources/_ContentItem/TY_yaoShi";
    static constexpr const char* Path_KeyEffect = "3.Effect/e_star_keyxiaoshi";
    static constexpr const char* Path_SkinItem = "4.UI/SkinItem";
    static constexpr const char* Path_SkinItemRoot = "4.UI/SkinItemRoot";
    static constexpr const char* Path_SVTip = "4.UI/SVTip";
    static constexpr const char* Path_Guide = "1.Scene Resources/Guide/GuideContents";
    static constexpr const char* Path_SnowManEffect = "3.Effect/fx_xuren";
    static constexpr const char* Path_EndlessTip = "4.UI/EndlessTip";
    // Outfit folders: the mesh file name of a table row is appended.
    static constexpr const char* Path_Skin_Head_Glasses =
        "2.Person Resources/2.cloth/1.Helm/glasses/";
    // Head pieces are split between this folder and Path_Skin_Head_Glasses, and board pieces
    // between Path_Skin_Board_Stick and Path_Skin_Board_Board. A file name alone does not settle
    // the path; the caller has to choose the folder first.
    static constexpr const char* Path_Skin_Head = "2.Person Resources/2.cloth/1.Helm/helmet/";
    // Completed by Clothes::prefabName: a row with "suitA" gives "2.Person
    // Resources/2.cloth/2.Suit/suitA". The slash at the end must stay, or folder and file name
    // would run together.
    static constexpr const char* Path_Skin_Suit = "2.Person Resources/2.cloth/2.Suit/";
    static constexpr const char* Path_Skin_Board_Stick =
        "2.Person Resources/2.cloth/3.Board/Zhang/";
    static constexpr const char* Path_Skin_Board_Board = "2.Person Resources/2.cloth/3.Board/Ban/";
};

}  // namespace game
