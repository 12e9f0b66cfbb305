/*
 * Computes prices and effects of three upgrade tracks and runs the free-step offer. Init joins
 * each track's table row with its saved step, and the getters work from those on every call. After
 * a step method has run, AfterStepChange either ends the offer or counts the step toward the next
 * one. The offer is a state with two counters: one moves while no offer stands, the other while
 * one does, and every change to them ends in SaveOffer.
 */
#include "game/economy/UpgradeManager.h"

#include <algorithm>

#include "engine/prefs/Prefs.h"
#include "game/foundation/ConstantVar.h"
#include "game/foundation/DataManager.h"
#include "game/run/PlayerManager.h"
#include "game/services/ABTest.h"
#include "game/services/FlurryManager.h"
#include "game/services/Platform.h"

namespace game {

namespace {

constexpr int OfferAfterEvents = 10;      // counted events that raise an offer
constexpr int OfferLastsCompletions = 3;  // level completions an offer stands
// The speed track's regular speed: steps up to here gain 0.003 each, later ones 0.001.
constexpr int SpeedFastSteps = 16;
// Where the two speed formulas meet: with boost 100 and multiplier 1, step 16 gives 1.15 × 0.3 =
// 0.345. Other table numbers would need another value here to avoid a jump at step 17.
constexpr float SpeedAtFastEnd = 0.345f;
constexpr float SpeedBase = 0.3f;

UpgradeManager::UpgradeData FromTable(int type) {
    const Upgrade* row = DataManager::GetUpgrade(type);
    // Without a row the struct's own defaults stand, such as price 200 and boost 100.
    if (!row) return {};
    return {row->price, row->boost, row->boostMultiplier, row->maxStep};
}

float Price(const UpgradeManager::UpgradeData& d) {
    // At a track price of 200, steps 1, 2 and 3 give 0, 200 and 400.
    return static_cast<float>(d.price * (d.step - 1));
}

// b + m × (s − 1), in hundredths.
float Linear(const UpgradeManager::UpgradeData& d, int step) {
    return static_cast<float>(d.boost + d.boostMultiplier * (step - 1));
}

}  // namespace

void UpgradeManager::Awake() {
    MSingleton::Awake();
    Init();
    if (const Upgrade* coinRow = DataManager::GetUpgrade(static_cast<int>(UpgradeItemType::Coin)))
        upgradeDiamondCount = coinRow->diamond;
}

void UpgradeManager::Init() {
    if (isInit) return;
    coinSetting = FromTable(static_cast<int>(UpgradeItemType::Coin));
    flipSetting = FromTable(static_cast<int>(UpgradeItemType::FlipBoost));
    speedSetting = FromTable(static_cast<int>(UpgradeItemType::PlayerSpeed));
    // FromTable replaces the whole struct and leaves step at 1, so the saved steps must be read
    // after it.
    coinSetting.step = Prefs::GetInt(ConstantVar::PlayerPrefs_UpgradleCoinStep, 1);
    flipSetting.step = Prefs::GetInt(ConstantVar::PlayerPrefs_UpgradleFlipStep, 1);
    speedSetting.step = Prefs::GetInt(ConstantVar::PlayerPrefs_UpgradleSpeedStep, 1);
    upgradeAppearTimes = Prefs::GetInt(ConstantVar::PlayerPrefs_UpgradeAppearTimes, 0);
    upgradeDisapearTimes = Prefs::GetInt(ConstantVar::PlayerPrefs_UpgradeDisappearTimes, 0);
    adUpgradeState =
        static_cast<AdUpgradeState>(Prefs::GetInt(ConstantVar::PlayerPrefs_ADUpgradeState, 0));
}

float UpgradeManager::GetCurrCoinPrice() const {
    return Price(coinSetting);
}
float UpgradeManager::GetCurrFlipBoostPrice() const {
    return Price(flipSetting);
}
float UpgradeManager::GetCurrSpeedPrice() const {
    return Price(speedSetting);
}

float UpgradeManager::GetCoinPercent() const {
    return Linear(coinSetting, coinSetting.step);
}
float UpgradeManager::GetFlipPercent() const {
    // The shown growth is ten times the growth in GetCurrBoostFlip and isn't capped: with boost
    // 100 and multiplier 1, step 3 shows 120 while the factor is 1.02.
    return static_cast<float>(flipSetting.boost +
                              10 * flipSetting.boostMultiplier * (flipSetting.step - 1));
}
float UpgradeManager::GetSpeedPercent() const {
    return static_cast<float>(speedSetting.boost +
                              10 * speedSetting.boostMultiplier * (speedSetting.step - 1));
}

float UpgradeManager::GetCurrBoostCoin() const {
    return Linear(coinSetting, coinSetting.step) / 100.0f;
}

float UpgradeManager::GetCurrBoostFlip() const {
    // Steps past maxStep can still be added and saved, but the effect stays at its maxStep value.
    const int s = std::min(std::max(flipSetting.step, 1), flipSetting.maxStep);
    return Linear(flipSetting, s) / 100.0f;
}

float UpgradeManager::GetCurrBoostTime() const {
    // A flip factor of 1.1 gives 1.5; from 1.2 upwards the result stays at 2, and at 1 or below it
    // is 1.
    return 1.0f + std::clamp((GetCurrBoostFlip() - 1.0f) * 5.0f, 0.0f, 1.0f);
}

float UpgradeManager::GetCurrBoostSpeed() const {
    const UpgradeData& d = speedSetting;
    if (d.step <= SpeedFastSteps) return Linear(d, d.step) / 100.0f * SpeedBase;
    // Counts only the steps after the sixteenth: with multiplier 1 and a maxStep of at least 20,
    // step 20 gives 0.004 + 0.345 = 0.349.
    return static_cast<float>(d.boostMultiplier * (std::min(d.step, d.maxStep) - SpeedFastSteps)) /
               1000.0f +
           SpeedAtFastEnd;
}

int UpgradeManager::GetDiamondCount(UpgradeItemType type) const {
    const Upgrade* row = DataManager::GetUpgrade(static_cast<int>(type));
    return row ? row->diamond : upgradeDiamondCount;
}

// Like the other two step methods, it checks neither price nor maxStep; payment is the caller's to
// settle.
void UpgradeManager::UpgradeCoinStep() {
    ++coinSetting.step;
    Prefs::SetInt(ConstantVar::PlayerPrefs_UpgradleCoinStep, coinSetting.step);
    FlurryManager::RecordFlurry(FlurryManager::Skill::Coin, coinSetting.step);
    // The daily missions count upgrades here once they exist.
}

void UpgradeManager::UpgradeFlipStep() {
    ++flipSetting.step;
    Prefs::SetInt(ConstantVar::PlayerPrefs_UpgradleFlipStep, flipSetting.step);
    FlurryManager::RecordFlurry(FlurryManager::Skill::FlipBoost, flipSetting.step);
}

void UpgradeManager::UpgradeSpeedStep() {
    ++speedSetting.step;
    Prefs::SetInt(ConstantVar::PlayerPrefs_UpgradleSpeedStep, speedSetting.step);
    // The step has already grown here, so a speed worked out from it is the new one. Without a
    // PlayerManager the step is still saved.
    if (PlayerManager* players = PlayerManager::InstanceOrNull())
        players->UpdatePlayerRegularSpeed();
    FlurryManager::RecordFlurry(FlurryManager::Skill::Speed, speedSetting.step);
}

UpgradeManager::AdUpgradeState UpgradeManager::OfferStateOf(UpgradeItemType type) {
    // Coin, type 0, becomes state 1, since 0 stands for no offer. Both enums must keep the same
    // order.
    return static_cast<AdUpgradeState>(static_cast<int>(type) + 1);
}

// Call it after the step has grown, because AddAppearTimes compares the steps to choose a track.
// While an offer stands on another track, the step counts for nothing.
void UpgradeManager::AfterStepChange(UpgradeItemType type) {
    if (adUpgradeState == OfferStateOf(type))
        FinishUpgradeAd();
    else
        AddAppearTimes();
}

bool UpgradeManager::ShowAdBtn() {
    if (adUpgradeState == AdUpgradeState::none) return false;
    if (Platform::IsVideoAdsReady()) return true;
    // An offer that has seen no level completion yet is only put off until the next counted event.
    // An older one is dropped, and ten new events are needed.
    if (upgradeDisapearTimes <= 0)
        TempPassAdState();
    else
        ResetAppearTimes();
    return false;
}

void UpgradeManager::AddAppearTimes() {
    if (adUpgradeState != AdUpgradeState::none) return;
    ++upgradeAppearTimes;
    // The comparison must not be an equality: TempPassAdState leaves the counter at 10, so the
    // next event makes it 11.
    if (upgradeAppearTimes >= OfferAfterEvents) {
        upgradeAppearTimes = 0;
        // The offer goes to the track that is furthest along; coin wins ties, speed only
        // wins outright.
        adUpgradeState =
            coinSetting.step >= flipSetting.step ? AdUpgradeState::coin : AdUpgradeState::flipboost;
        if (ABTest::IsUpgradePlayerSpeed() && speedSetting.step > coinSetting.step &&
            speedSetting.step > flipSetting.step)
            adUpgradeState = AdUpgradeState::playerSpeed;
    }
    SaveOffer();
}

void UpgradeManager::AddDisappearTimes() {
    if (adUpgradeState == AdUpgradeState::none) return;
    ++upgradeDisapearTimes;
    // Completions one and two leave the offer standing; the third withdraws it and starts both
    // counters from 0.
    if (upgradeDisapearTimes >= OfferLastsCompletions) {
        upgradeDisapearTimes = 0;
        upgradeAppearTimes = 0;
        adUpgradeState = AdUpgradeState::none;
    }
    SaveOffer();
}

void UpgradeManager::ResetAppearTimes() {
    upgradeAppearTimes = 0;
    upgradeDisapearTimes = 0;
    adUpgradeState = AdUpgradeState::none;
    SaveOffer();
}

void UpgradeManager::TempPassAdState() {
    adUpgradeState = AdUpgradeState::none;
    upgradeDisapearTimes = 0;
    // The very next counted event raises a fresh offer.
    upgradeAppearTimes = OfferAfterEvents;
    SaveOffer();
}

void UpgradeManager::FinishUpgradeAd() {
    ResetAppearTimes();
}

// The three values are written together because they only make sense as a set: a load then finds
// the state with the counters that belong to it.
void UpgradeManager::SaveOffer() {
    Prefs::SetInt(ConstantVar::PlayerPrefs_UpgradeAppearTimes, upgradeAppearTimes);
    Prefs::SetInt(ConstantVar::PlayerPrefs_UpgradeDisappearTimes, upgradeDisapearTimes);
    Prefs::SetInt(ConstantVar::PlayerPrefs_ADUpgradeState, static_cast<int>(adUpgradeState));
}

}  // namespace game
