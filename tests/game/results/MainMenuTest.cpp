// The main menu on the real game: the level bar, the upgrade buttons' payment states and
// purchases with coins, diamonds and a video, taps on a closed button, and the back key.
#include "game/screens/MainUI.h"

#include "ResultsFixture.h"
#include "game/economy/UpgradeManager.h"
#include "game/screens/UpgradeItem.h"

namespace {

using namespace testing_results;
using State = game::UpgradeItem::UpgradeItemState;
using Display = game::UpgradeItem::UpgradeItemDisplayState;

// Exercises the main menu as a player meets it: wait for the opening animation, press upgrade
// buttons, watch a video, press back, or touch the course to start the run. Start has to run first
// in a test, because it fills the shared pointers and waits until the menu takes input. The
// payment tests build up their state step by step, so each purchase sets the price and the balance
// that the next check relies on. A button has to be open before a press on it buys.
struct Menu : testing::Test {
    void Start(ResultsGame& g) {
        m = g.Screen<game::MainUI>(UIType::mainUI);
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(g.Top(), m) << "the menu is the first screen of a normal level";
        ASSERT_TRUE(g.Until([&] { return !m->stopOperation; }, 2)) << "the opening animation ends";
        g.Seconds(0.4f);
        coin = m->upgradeCoin.Get();
        flip = m->upgradeFlipBoost.Get();
        upgrades = game::UpgradeManager::Instance();
        ASSERT_TRUE(coin && flip && upgrades);
    }
    // Waiting out the slide matters for the next press, because the tap is aimed at where the
    // button stands at that moment.
    void Press(ResultsGame& g, game::UpgradeItem* item) {
        g.TapObject(item->btnSprite);
        g.Seconds(0.4f);  // the slides take 0.3 s
    }
    game::MainUI* m = nullptr;
    game::UpgradeItem* coin = nullptr;
    game::UpgradeItem* flip = nullptr;
    game::UpgradeManager* upgrades = nullptr;
};

TEST_F(Menu, TheLevelBarFillsByTheLevelsPlaceInItsGroupOfThree) {
    ResultsGame g(SavesAtLevel("results-menu-fill", 2));
    Start(g);
    EXPECT_EQ(LabelText(m->levelLabel), "LEVEL 2");
    // The fill repeats every three levels by (level - 1) % 3: levels 1, 4 and 10 give place 0 and
    // 0.186, level 2 gives place 1 and 0.446, levels 3, 6 and 9 give place 2 and 0.693. Level 0,
    // the tutorial, stands outside the groups and shows an empty bar.
    const std::pair<int, float> cases[] = {{0, 0},      {1, 0.186f}, {2, 0.446f}, {3, 0.693f},
                                           {4, 0.186f}, {6, 0.693f}, {9, 0.693f}, {10, 0.186f}};
    for (auto [level, fill] : cases) EXPECT_FLOAT_EQ(m->LevelFill(level), fill) << level;
}

TEST_F(Menu, AFreshPlayersFirstStepIsFreeAndAClosedButtonOnlyOpens) {
    ResultsGame g(SavesAtLevel("results-menu-free", 2));
    Start(g);
    EXPECT_EQ(coin->upgradeItemDisplayState, Display::Show) << "the first payable button is open";
    EXPECT_EQ(flip->upgradeItemDisplayState, Display::Hide);
    EXPECT_EQ(coin->currState, State::Free);
    EXPECT_TRUE(Shown(coin->freeItem));
    Press(g, coin);
    EXPECT_EQ(upgrades->GetCoinStep(), 2);
    EXPECT_EQ(LabelText(coin->levelLabel), "Level 2");
    // The flip button is closed: a press opens it and closes the coin button, nothing more.
    Press(g, flip);
    EXPECT_EQ(upgrades->GetFlipBoostStep(), 1);
    EXPECT_EQ(flip->upgradeItemDisplayState, Display::Show);
    EXPECT_EQ(coin->upgradeItemDisplayState, Display::Hide);
    Press(g, flip);
    EXPECT_EQ(upgrades->GetFlipBoostStep(), 2) << "open, it buys";
}

TEST_F(Menu, CoinsAreSpentWhenTheyDoAndDiamondsOnlyWhenCoinsFallShort) {
    ResultsGame g(SavesAtLevel("results-menu-pay", 2));
    Start(g);
    Press(g, coin);  // the free first step
    ASSERT_EQ(upgrades->GetCoinStep(), 2);
    const float price = upgrades->GetCurrCoinPrice();
    ASSERT_GT(price, 0);

    // Coins enough: coins are spent.
    g.wallet()->EarnCoin(static_cast<int>(price) + 50, false, false);
    // Enough for one step paid in diamonds; what remains after it is too little for a second,
    // which the last part of the test needs.
    g.wallet()->EarnDiamond(upgrades->UpgradeDiamondCount() + 5, false);
    // The currency went straight into the wallet, so the menu is told to work out the button
    // states again.
    m->UpdateUpgradeItems();
    EXPECT_EQ(coin->currState, State::Coin);
    const float diamonds = g.wallet()->GetDiamondCount();
    Press(g, coin);
    EXPECT_EQ(upgrades->GetCoinStep(), 3);
    EXPECT_FLOAT_EQ(g.wallet()->GetCoinCount(), 50);
    EXPECT_FLOAT_EQ(g.wallet()->GetDiamondCount(), diamonds) << "coins come first";

    // Coins short: the diamond price, shown on the button, is paid.
    EXPECT_EQ(coin->currState, State::Diamond);
    EXPECT_EQ(LabelText(coin->coinLabel), std::to_string(upgrades->UpgradeDiamondCount()));
    EXPECT_TRUE(Shown(coin->costDiamondItem));
    Press(g, coin);
    EXPECT_EQ(upgrades->GetCoinStep(), 4);
    // The diamond price is read again after the purchase, so this sum holds only while the price
    // does not change with the step.
    EXPECT_FLOAT_EQ(g.wallet()->GetDiamondCount(), diamonds - upgrades->UpgradeDiamondCount());

    // Neither: grey, no badge, and a press buys nothing.
    EXPECT_EQ(coin->currState, State::Disable);
    EXPECT_FALSE(Shown(coin->remindItem));
    Press(g, coin);
    EXPECT_EQ(upgrades->GetCoinStep(), 4);
}

TEST_F(Menu, TheVideoOfferGreysWhileItPlaysAndItsEndBuysTheStep) {
    ResultsGame g(SavesAtLevel("results-menu-video", 2));
    g.SetVideoReady(true);
    Start(g);
    Press(g, coin);  // the free first step
    // Ten counted events raise an offer for the track with the highest step (coin).
    for (int i = 0; i < 10; ++i) upgrades->AddAppearTimes();
    ASSERT_EQ(upgrades->GetCurrAdUpgradeState(), game::UpgradeManager::AdUpgradeState::coin);
    m->UpdateUpgradeItems();
    ASSERT_EQ(coin->currState, State::Ad);
    EXPECT_TRUE(Shown(coin->adItems));
    const float coins = g.wallet()->GetCoinCount();
    // Tapped without Press, whose extra wait is not wanted here: the grey state and the lock are
    // read while the video is still open.
    g.TapObject(coin->btnSprite);
    EXPECT_EQ(g.host.CountCalls("internalShowVideoAds"), 1);
    EXPECT_EQ(coin->currState, State::DisableAD) << "grey while the video plays";
    EXPECT_TRUE(m->stopOperation);
    g.host.SendCallback("VideoAdsClosedCallBack", "reward");
    g.Frames(2);
    EXPECT_EQ(upgrades->GetCoinStep(), 3);
    EXPECT_FLOAT_EQ(g.wallet()->GetCoinCount(), coins) << "the video paid for it";
    // The offer is used up by the purchase, so the same video offer cannot buy a second step.
    EXPECT_EQ(upgrades->GetCurrAdUpgradeState(), game::UpgradeManager::AdUpgradeState::none);
    EXPECT_FALSE(m->stopOperation);
}

TEST_F(Menu, TheBackKeyAsksToQuitOnlyWhileTheMenuTakesInput) {
    ResultsGame g(SavesAtLevel("results-menu-back", 2));
    // Key down and key up go into separate frames, since Next holds a single action and runs one
    // frame for it.
    auto back = [&] {
        g.Next([](engine::InputService& in) { in.InjectKey(engine::Key::Escape, true); });
        g.Next([](engine::InputService& in) { in.InjectKey(engine::Key::Escape, false); });
    };
    Start(g);
    // Replaying the opening is a way to get the locked state back at will. The back press takes
    // two frames, well inside the animation.
    m->PlayStartTween();  // flying in again: locked
    ASSERT_TRUE(m->stopOperation);
    back();
    EXPECT_EQ(g.Opened(UIType::quitUI), 0);
    g.Seconds(0.6f);
    ASSERT_FALSE(m->stopOperation);
    back();
    EXPECT_EQ(g.Top(), g.ui()->GetBaseUI(UIType::quitUI));
    EXPECT_EQ(m->uiState, UIState::freeze) << "the dialog stands over the frozen menu";
}

TEST_F(Menu, ATouchOnTheCourseStartsTheRunAndTheMenuFliesOut) {
    ResultsGame g(SavesAtLevel("results-menu-start", 2));
    Start(g);
    const engine::Vec2 course(Screen::width() / 2.0f, Screen::height() / 2.0f);
    g.Tap(course);
    EXPECT_EQ(g.Top(), g.ui()->GetBaseUI(UIType::gameUI));
    // The state changes at once, while the object stays active for the flight and is switched off
    // by 0.6 s.
    EXPECT_EQ(m->uiState, UIState::inactive);
    EXPECT_TRUE(m->gameObject()->activeSelf()) << "it animates out first";
    g.Seconds(0.6f);
    EXPECT_FALSE(m->gameObject()->activeSelf());
}

}  // namespace
