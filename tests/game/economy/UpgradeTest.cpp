/*
 * Checks how upgrade steps become prices and effects, and how counted events raise and withdraw
 * the offer of a free step. Each test writes the Upgrade table and any saved steps first and
 * creates the manager afterwards, since it starts from both. Buying a step changes and saves the
 * track, while a separate report of the step, like a level completion, moves the offer's counters.
 * Ten counted events raise an offer; it goes when its step is taken, at the third completion, or
 * when its button finds no video ready. Saved preferences outlive a new world, which lets a test
 * start a fresh manager on chosen saves.
 */
#include "EconomyFixture.h"
#include "engine/prefs/Prefs.h"
#include "game/economy/UpgradeManager.h"
#include "game/foundation/ConstantVar.h"

using economy_test::EconomyFixture;
using economy_test::Event;
using game::ConstantVar;
using game::UpgradeItemType;
using game::UpgradeManager;
using State = game::UpgradeManager::AdUpgradeState;

namespace {

struct UpgradeTest : EconomyFixture {
    // The manager is born before it is returned, so the table and the preferences must be in place
    // before this call.
    UpgradeManager* Make() {
        return Managers<UpgradeManager>("Upgrades")->GetComponent<UpgradeManager>();
    }
    // A level completion as the player's finish reports it.
    static void Complete(UpgradeManager& u) {
        // The order matters. At an offer's third completion the first call withdraws it, and the
        // second then finds none standing and counts toward the next. Swapped, that completion
        // would be ignored, as events are while an offer stands.
        u.AddDisappearTimes();
        u.AddAppearTimes();
    }
    // Writes the preferences directly, past any living manager, so the steps take effect in the
    // next one made.
    void SaveSteps(int coin, int flip, int speed) {
        Prefs::SetInt(ConstantVar::PlayerPrefs_UpgradleCoinStep, coin);
        Prefs::SetInt(ConstantVar::PlayerPrefs_UpgradleFlipStep, flip);
        Prefs::SetInt(ConstantVar::PlayerPrefs_UpgradleSpeedStep, speed);
    }
};

TEST_F(UpgradeTest, AFreshStateStartsEveryTrackAtStepOneWithAFreeFirstStep) {
    // The coin row differs from the others in boost and diamond price, so 1.2 and 45 can only have
    // come from that row.
    WriteUpgradeTable("*,0,200,120,10,100,45\n*,1,250,100,1,21,30\n*,2,300,100,1,40,30\n");
    UpgradeManager* u = Make();
    EXPECT_EQ(u->GetCoinStep(), 1);
    EXPECT_EQ(u->GetFlipBoostStep(), 1);
    EXPECT_EQ(u->GetSpeedStep(), 1);
    EXPECT_EQ(u->GetCurrCoinPrice(), 0);
    EXPECT_EQ(u->GetCurrFlipBoostPrice(), 0);
    EXPECT_EQ(u->GetCurrSpeedPrice(), 0);
    EXPECT_FLOAT_EQ(u->GetCurrBoostCoin(), 1.2f) << "the coin row's boost over 100";
    EXPECT_FLOAT_EQ(u->GetCurrBoostFlip(), 1.0f);
    EXPECT_FLOAT_EQ(u->GetCurrBoostTime(), 1.0f);
    EXPECT_FLOAT_EQ(u->GetCurrBoostSpeed(), 0.3f);
    EXPECT_EQ(u->UpgradeDiamondCount(), 45) << "one diamond price, from the coin row";
    EXPECT_EQ(u->GetCurrAdUpgradeState(), State::none);
}

TEST_F(UpgradeTest, BuyingTheSecondCoinStepSavesItReportsItAndPricesTheNext) {
    WriteUpgradeTable("*,0,200,100,10,100,30\n*,1,200,100,10,21,30\n*,2,300,100,1,40,30\n");
    UpgradeManager* u = Make();
    u->UpgradeCoinStep();
    EXPECT_EQ(u->GetCoinStep(), 2);
    // The preference is read without running a frame, so the purchase itself has to store the
    // step.
    EXPECT_EQ(Prefs::GetInt(ConstantVar::PlayerPrefs_UpgradleCoinStep), 2);
    // The price is the table's price times the steps already bought: 200 × (2 − 1) = 200, which is
    // also why step 1 costs nothing.
    EXPECT_EQ(u->GetCurrCoinPrice(), 200);
    // The base boost of 100 plus one bought step of 10 makes 110, and the boost is that over 100.
    EXPECT_EQ(u->GetCoinPercent(), 110);
    EXPECT_FLOAT_EQ(u->GetCurrBoostCoin(), 1.1f);
    u->UpgradeFlipStep();
    EXPECT_EQ(u->GetFlipPercent(), 200) << "flip and speed percentages count ten per step";
    u->UpgradeSpeedStep();
    EXPECT_EQ(Events(), (std::vector<Event>{{"Skill", "Coin", "step2"},
                                            {"Skill", "FlipBoost", "step2"},
                                            {"Skill", "Speed", "step2"}}));
}

TEST_F(UpgradeTest, EffectsFollowTheTableAndStopAtTheCapWhilePricesKeepGrowing) {
    WriteUpgradeTable();  // coin 200/100/10 uncapped, flip 250/100/1 cap 21, speed 300/100/1 cap 40
    struct Case {
        int step;
        float coinPrice, coinBoost;
        float flipPrice, flipBoost, boostTime;
        float speedPrice, speed;
    };
    // At step 16, 15 steps are bought: the coin price is 15 × 200 = 3000, the coin boost (100 + 15
    // × 10) / 100 = 2.5 and the boost time 1 + 15 × 0.05 = 1.75. Speed gains 0.003 a step up to
    // step 16 and 0.001 after it, hence the pair 16 and 17. Steps 21 and 40 sit on the flip and
    // speed caps and 55 lies beyond both, where only prices and the coin boost still move.
    const Case cases[] = {
        {2, 200, 1.1f, 250, 1.01f, 1.05f, 300, 0.303f},
        {16, 3000, 2.5f, 3750, 1.15f, 1.75f, 4500, 0.345f},
        {17, 3200, 2.6f, 4000, 1.16f, 1.8f, 4800, 0.346f},
        {21, 4000, 3.0f, 5000, 1.20f, 2.0f, 6000, 0.350f},
        {40, 7800, 4.9f, 9750, 1.20f, 2.0f, 11700, 0.369f},
        {55, 10800, 6.4f, 13500, 1.20f, 2.0f, 16200, 0.369f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        SaveSteps(c.step, c.step, c.step);
        // A new world drops the previous case's manager, so the next one has to take its steps
        // from the preferences just saved.
        NewWorld();
        UpgradeManager* u = Make();
        EXPECT_FLOAT_EQ(u->GetCurrCoinPrice(), c.coinPrice);
        EXPECT_FLOAT_EQ(u->GetCurrBoostCoin(), c.coinBoost);
        EXPECT_FLOAT_EQ(u->GetCurrFlipBoostPrice(), c.flipPrice);
        EXPECT_FLOAT_EQ(u->GetCurrBoostFlip(), c.flipBoost);
        EXPECT_NEAR(u->GetCurrBoostTime(), c.boostTime, 1e-5);
        EXPECT_FLOAT_EQ(u->GetCurrSpeedPrice(), c.speedPrice);
        EXPECT_NEAR(u->GetCurrBoostSpeed(), c.speed, 1e-6);
    }
}

TEST_F(UpgradeTest, TenCountedEventsOfferTheTrackFurthestAlong) {
    WriteUpgradeTable();
    struct Case {
        int coin, flip, speed;
        bool speedSwitch;
        State offer;
    };
    const Case cases[] = {
        {3, 3, 2, true, State::coin},  // ties go to coin
        {2, 3, 1, false, State::flipboost},
        {3, 3, 4, true, State::playerSpeed},  // speed only wins outright
        {3, 3, 4, false, State::coin},        // and only with its switch
        {3, 4, 4, true, State::flipboost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coin << "/" << c.flip << "/" << c.speed);
        settings.Set("ABTest.IsUpgradePlayerSpeed", c.speedSwitch);
        SaveSteps(c.coin, c.flip, c.speed);
        // Preferences carry over from case to case. Without clearing these two, the offer raised
        // by the previous case would still stand and the check for none after nine completions
        // would fail.
        Prefs::SetInt(ConstantVar::PlayerPrefs_UpgradeAppearTimes, 0);
        Prefs::SetInt(ConstantVar::PlayerPrefs_ADUpgradeState, 0);
        NewWorld();
        UpgradeManager* u = Make();
        // Nine completions must not be enough and the tenth must be, which pins the threshold from
        // both sides.
        for (int i = 0; i < 9; ++i) Complete(*u);
        EXPECT_EQ(u->GetCurrAdUpgradeState(), State::none);
        Complete(*u);
        EXPECT_EQ(u->GetCurrAdUpgradeState(), c.offer);
        EXPECT_EQ(u->GetAppearTimes(), 0);
        EXPECT_EQ(Prefs::GetInt(ConstantVar::PlayerPrefs_ADUpgradeState),
                  static_cast<int>(c.offer));
    }
}

TEST_F(UpgradeTest, AnOfferNeverTakenGoesAtTheThirdCompletionWhichCountsTowardTheNext) {
    WriteUpgradeTable();
    UpgradeManager* u = Make();
    for (int i = 0; i < 10; ++i) Complete(*u);
    ASSERT_EQ(u->GetCurrAdUpgradeState(), State::coin);
    // Steps bought on other tracks while an offer stands do not count.
    u->UpgradeFlipStep();
    // This step is not on the offered track, so it neither clears the offer nor counts; the count
    // of 1 at the end comes from the third completion alone.
    u->AfterStepChange(UpgradeItemType::FlipBoost);
    Complete(*u);
    Complete(*u);
    EXPECT_EQ(u->GetCurrAdUpgradeState(), State::coin);
    EXPECT_EQ(u->GetDisappearTimes(), 2);
    // The disappear count reaches three, the offer goes and that count returns to zero; the same
    // completion then counts as the first toward the next offer.
    Complete(*u);
    EXPECT_EQ(u->GetCurrAdUpgradeState(), State::none);
    EXPECT_EQ(u->GetDisappearTimes(), 0);
    EXPECT_EQ(u->GetAppearTimes(), 1);
    EXPECT_EQ(Prefs::GetInt(ConstantVar::PlayerPrefs_UpgradeAppearTimes), 1);
    EXPECT_EQ(Prefs::GetInt(ConstantVar::PlayerPrefs_UpgradeDisappearTimes), 0);
}

TEST_F(UpgradeTest, TakingTheOfferedStepClearsTheOfferAndOtherStepsCountTowardOne) {
    WriteUpgradeTable();
    // The speed step bought below leaves the tracks at 1/1/2. With its switch off speed cannot be
    // offered, and the tie between the other two goes to coin.
    settings.Set("ABTest.IsUpgradePlayerSpeed", false);
    UpgradeManager* u = Make();
    for (int i = 0; i < 9; ++i) Complete(*u);
    u->UpgradeSpeedStep();
    u->AfterStepChange(UpgradeItemType::PlayerSpeed);  // the tenth counted event
    ASSERT_EQ(u->GetCurrAdUpgradeState(), State::coin);
    // This makes the disappear count nonzero, so the zero expected at the end shows that taking
    // the offer cleared it.
    Complete(*u);
    u->UpgradeCoinStep();
    // Reporting a step on the offered track clears the offer instead of counting, so the appear
    // count stays at 0 rather than going to 1.
    u->AfterStepChange(UpgradeItemType::Coin);
    EXPECT_EQ(u->GetCurrAdUpgradeState(), State::none);
    EXPECT_EQ(u->GetAppearTimes(), 0);
    EXPECT_EQ(u->GetDisappearTimes(), 0);
}

TEST_F(UpgradeTest, WithoutAVideoTheButtonWithdrawsTheOffer) {
    WriteUpgradeTable();
    UpgradeManager* u = Make();
    EXPECT_FALSE(u->ShowAdBtn()) << "no offer";
    for (int i = 0; i < 10; ++i) Complete(*u);
    ASSERT_EQ(u->GetCurrAdUpgradeState(), State::coin);
    // The scripted host now says a video is ready, the other condition besides a standing offer
    // for the button to show.
    host.SetBool("internalIsVideoAdsReady", true);
    EXPECT_TRUE(u->ShowAdBtn());
    EXPECT_EQ(u->GetCurrAdUpgradeState(), State::coin);

    // Not a single completion since it was raised: the next counted event raises it again.
    host.SetBool("internalIsVideoAdsReady", false);
    // Asking about the button is not a plain query: with an offer standing and no video, the call
    // itself withdraws the offer.
    EXPECT_FALSE(u->ShowAdBtn());
    EXPECT_EQ(u->GetCurrAdUpgradeState(), State::none);
    // The count is put back to the full ten rather than zero, so a single further event is enough.
    EXPECT_EQ(u->GetAppearTimes(), 10);
    Complete(*u);
    EXPECT_EQ(u->GetCurrAdUpgradeState(), State::coin);

    // A completion since: the offer and both counters go.
    Complete(*u);
    // The completion just above left the disappear count at 1, and that is what makes this
    // withdrawal reset both counters instead of restoring ten.
    EXPECT_FALSE(u->ShowAdBtn());
    EXPECT_EQ(u->GetCurrAdUpgradeState(), State::none);
    EXPECT_EQ(u->GetAppearTimes(), 0);
    EXPECT_EQ(u->GetDisappearTimes(), 0);
}

}  // namespace
