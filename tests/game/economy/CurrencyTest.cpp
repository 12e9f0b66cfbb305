/*
 * Checks the coin, diamond and key balances of CurrencyManager together with what it saves in
 * Prefs, and two coin tallies kept apart from the balance. Most tests compare the getter with the
 * stored value, because the two may differ on purpose after a test top-up. Coins and diamonds are
 * stored as floats and keys as an int, so a check has to read with the matching call.
 */
#include "EconomyFixture.h"
#include "engine/bus/Messenger.h"
#include "engine/prefs/Prefs.h"
#include "game/economy/CurrencyManager.h"
#include "game/foundation/ConstantVar.h"
#include "game/run/LevelManager.h"

using economy_test::EconomyFixture;
using game::ConstantVar;
using game::CurrencyManager;

namespace {

struct CurrencyTest : EconomyFixture {
    // A currency manager as the scene makes it: designer switches set before Awake.
    CurrencyManager* Make(bool autoKey = false, bool autoCoin = false, bool autoDiamond = false) {
        engine::GameObject* go = world->CreateObject("Currency");
        auto* c = go->AddComponent<CurrencyManager>();
        // The switches must be set before InitCurrencyCount, which applies them. Balances a test
        // wants loaded have to be in Prefs before Make is called, or InitCurrencyCount must be run
        // again.
        c->isAutoGetKey = autoKey;
        c->isAutoGetCoin = autoCoin;
        c->isAutoGetDiamond = autoDiamond;
        // The switches are read at creation: read the store again as Awake would.
        c->InitCurrencyCount();
        world->Birth(go);
        return c;
    }
};

// HasKey tells a missing entry from a stored zero, which the getters alone could not show.
TEST_F(CurrencyTest, AFirstStartOwnsNothingAndWritesNothing) {
    CurrencyManager* c = Make();
    EXPECT_EQ(c->GetCoinCount(), 0);
    EXPECT_EQ(c->GetDiamondCount(), 0);
    EXPECT_EQ(c->GetKeyCount(), 0);
    EXPECT_FALSE(Prefs::HasKey(ConstantVar::PlayerPrefs_CurrencyCoinCount));
    EXPECT_FALSE(Prefs::HasKey(ConstantVar::PlayerPrefs_CurrencyKeyCount));
}

// A top-up raises only the balance in memory: 250 saved coins read as 100000 while the store keeps
// 250. The next change saves the raised balance, so 100000 + 5 is stored as 100005 and 3 - 1 keys
// as 2. From then on the test amount is the saved one.
TEST_F(CurrencyTest, TestTopUpsLiveInMemoryUntilTheNextChangeOfThatCurrency) {
    Prefs::SetFloat(ConstantVar::PlayerPrefs_CurrencyCoinCount, 250);
    CurrencyManager* c = Make(/*autoKey=*/true, /*autoCoin=*/true, /*autoDiamond=*/true);
    EXPECT_EQ(c->GetKeyCount(), 3);
    EXPECT_EQ(c->GetCoinCount(), 100000);
    EXPECT_EQ(c->GetDiamondCount(), 100000);
    EXPECT_FALSE(Prefs::HasKey(ConstantVar::PlayerPrefs_CurrencyKeyCount));
    EXPECT_EQ(Prefs::GetFloat(ConstantVar::PlayerPrefs_CurrencyCoinCount), 250);
    EXPECT_TRUE(c->CostKey(1));
    EXPECT_EQ(Prefs::GetInt(ConstantVar::PlayerPrefs_CurrencyKeyCount), 2);
    c->EarnCoin(5, false, false);
    EXPECT_EQ(Prefs::GetFloat(ConstantVar::PlayerPrefs_CurrencyCoinCount), 100005);
    // A balance above the floor is left as it is.
    Prefs::SetFloat(ConstantVar::PlayerPrefs_CurrencyCoinCount, 200000);
    c->InitCurrencyCount();
    EXPECT_EQ(c->GetCoinCount(), 200000);
}

// Each currency is tried with one more than is owned, then with exactly that amount, then with 1
// at zero. For coins, 121 is refused and leaves both balance and store at 120, 120 succeeds and
// leaves 0, and 1 is refused again.
TEST_F(CurrencyTest, ASpendSucceedsDownToZeroAndNeverBelow) {
    CurrencyManager* c = Make();
    c->EarnCoin(120, false, false);
    c->EarnDiamond(30, false);
    c->AddKey(2);
    struct Case {
        const char* what;
        // Lambdas without captures convert to plain function pointers, which lets one loop drive
        // three differently typed spend calls. Balances are compared as floats for the same
        // reason.
        bool (*spend)(CurrencyManager&, int);
        float (*balance)(const CurrencyManager&);
        const char* key;
        int owned;
    };
    const Case cases[] = {
        {"coins", [](CurrencyManager& m, int n) { return m.CostCoin(static_cast<float>(n), true); },
         [](const CurrencyManager& m) { return m.GetCoinCount(); },
         ConstantVar::PlayerPrefs_CurrencyCoinCount, 120},
        {"diamonds", [](CurrencyManager& m, int n) { return m.CostDiamond(n, true); },
         [](const CurrencyManager& m) { return m.GetDiamondCount(); },
         ConstantVar::PlayerPrefs_CurrencyDiamondCount, 30},
        {"keys", [](CurrencyManager& m, int n) { return m.CostKey(n); },
         [](const CurrencyManager& m) { return static_cast<float>(m.GetKeyCount()); },
         ConstantVar::PlayerPrefs_CurrencyKeyCount, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto saved = [&] {
            return std::string(k.what) == "keys" ? static_cast<float>(Prefs::GetInt(k.key))
                                                 : Prefs::GetFloat(k.key);
        };
        EXPECT_FALSE(k.spend(*c, k.owned + 1));
        EXPECT_EQ(k.balance(*c), k.owned);
        EXPECT_EQ(saved(), k.owned);
        EXPECT_TRUE(k.spend(*c, k.owned));
        EXPECT_EQ(k.balance(*c), 0);
        EXPECT_EQ(saved(), 0);
        EXPECT_FALSE(k.spend(*c, 1));
        EXPECT_EQ(k.balance(*c), 0);
    }
}

// The last argument alone sends coins to the bonus tally: 10 and 5 both land there, giving 15,
// although their second arguments differ. The balance and its saved value stay at 40.
TEST_F(CurrencyTest, BonusLevelCoinsGoToTheBonusTallyOnly) {
    CurrencyManager* c = Make();
    c->EarnCoin(40, false, false);
    c->EarnCoin(10, true, true);
    c->EarnCoin(5, false, true);
    EXPECT_EQ(c->GetCoinCount(), 40);
    EXPECT_EQ(Prefs::GetFloat(ConstantVar::PlayerPrefs_CurrencyCoinCount), 40);
    EXPECT_EQ(c->GetBonusCoinCount(), 15);
    // The level manager starting the next bonus level clears it.
    auto* levels = Managers<game::LevelManager>("Levels")->GetComponent<game::LevelManager>();
    // The flag is set before the call, so SetBonusLevel sees a bonus level, clears the tally of
    // the existing currency manager and saves the flag as 1.
    levels->isBonusLevel = true;
    levels->SetBonusLevel();
    EXPECT_EQ(c->GetBonusCoinCount(), 0);
    EXPECT_EQ(Prefs::GetInt(ConstantVar::PlayerPrefs_IsBonusLevel), 1);
}

TEST_F(CurrencyTest, TheRunTallyRoundsUpAndOnlyARestartClearsIt) {
    CurrencyManager* c = Make();
    c->AddGameCoinCount(1.5f);
    EXPECT_EQ(c->GetGameCoinCount(), 2);
    c->AddGameCoinCount(1.5f);
    EXPECT_EQ(c->GetGameCoinCount(), 3);
    c->EarnCoin(7, false, true);
    Messenger::Broadcast(ConstantVar::Messenger_Restart);
    EXPECT_EQ(c->GetGameCoinCount(), 0);
    EXPECT_EQ(c->GetBonusCoinCount(), 7) << "a restart leaves the bonus tally";
    EXPECT_EQ(c->GetCoinCount(), 0) << "the run tally is paid by the result screens, not here";
}

// 16777216 is 2 to the power of 24, beyond which a float can no longer hold every whole number.
// Adding 1 rounds back to the same value, so the store does not change.
TEST_F(CurrencyTest, AmountsAreSavedAsFloatsSoHugeCountsLoseTheirLastCoin) {
    CurrencyManager* c = Make();
    c->EarnCoin(16777216, false, false);
    c->EarnCoin(1, false, false);
    EXPECT_EQ(Prefs::GetFloat(ConstantVar::PlayerPrefs_CurrencyCoinCount), 16777216.0f);
}

}  // namespace
