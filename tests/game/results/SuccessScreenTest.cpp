// The success screen on the real game: the plain reward, the video's triple reward, a
// video that never comes, a run without coins, and where the screen leads.
#include "game/screens/SuccessUI.h"

#include "ResultsFixture.h"
#include "game/screens/CommonUI.h"

namespace {

using namespace testing_results;

// Each test builds its own ResultsGame, prepares the save and the video, and then calls Open,
// which leaves the opened screen in s.
struct Success : testing::Test {
    // The run's coins go into the wallet before OpenUI, because the tests read the reward labels
    // straight after Open with no frame in between. The topmost check makes sure that later taps
    // go to this screen.
    void Open(ResultsGame& g, float runCoins) {
        g.LeadTheField();
        g.wallet()->AddGameCoinCount(runCoins);
        g.ui()->OpenUI(UIType::successUI);
        s = g.Screen<game::SuccessUI>(UIType::successUI);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(g.Top(), s);
    }
    game::SuccessUI* s = nullptr;
};

TEST_F(Success, WithoutAVideoTheCollectButtonPaysTheRunsCoinsAndTheLevelGoesOn) {
    ResultsGame g(SavesAtLevel("results-success-plain", 2));
    // Listening starts before the screen opens, so a restart sent too early would be counted as
    // well.
    Counter restarts(game::ConstantVar::Messenger_Restart);
    // Read before Open puts the run's coins in. The final check wants exactly 20 more, so those
    // coins must not already count in this balance when the reward is paid.
    const float before = g.wallet()->GetCoinCount();
    // The fraction shows the order of the sums: 19.5 is rounded up to 20 and then tripled to 60.
    // Tripling first would give 58.5, shown as 59.
    Open(g, 19.5f);
    EXPECT_EQ(LabelText(s->diamondCountLabel), "+20") << "the run's coins, rounded up";
    EXPECT_EQ(LabelText(s->adCoinLabel), "+60");
    EXPECT_EQ(LabelText(s->rankLabel), "1st");
    EXPECT_TRUE(Shown(s->firstItem));
    EXPECT_EQ(LabelText(s->firstTip), "You have unlocked a new level !");
    EXPECT_TRUE(Shown(s->adLoadBtn)) << "no video: the cover lies over the video button";
    // The collect button waits 2 s after the panels, so the offer is seen first.
    g.Seconds(1.2f);
    EXPECT_LT(s->getBtn->transform().localScale().x, 0.01f);
    // At 1.2 s this button already accepts taps, as the next test shows, so the zero count comes
    // from the missing video and not from the opening lock.
    g.TapObject(s->adBtn);
    EXPECT_EQ(g.host.CountCalls("internalShowVideoAds"), 0) << "no video to show";
    // Brings the wait to 3.2 s after opening, past the 2 s delay and the growth of the collect
    // button. The later tests that tap getBtn wait 3.2 s for the same reason.
    g.Seconds(2.0f);
    g.TapObject(s->getBtn);
    EXPECT_FLOAT_EQ(g.wallet()->GetCoinCount(), before + 20);
    // No collection screen in this game yet: the chain it starts ends in a restart.
    EXPECT_TRUE(g.Until([&] { return restarts.count == 1; }, 12));
    EXPECT_EQ(s->uiState, UIState::inactive);
    EXPECT_FALSE(g.levels()->isOpenCollectByFail);
}

TEST_F(Success, TheVideoPaysThreeTimesTheCoinsInsteadOfThePlainReward) {
    ResultsGame g(SavesAtLevel("results-success-video", 2));
    // Set before Open, because the cover over the video button is checked right after opening.
    g.SetVideoReady(true);
    const float before = g.wallet()->GetCoinCount();
    Open(g, 10);
    EXPECT_FALSE(Shown(s->adLoadBtn));
    g.TapObject(s->adBtn);
    EXPECT_EQ(g.host.CountCalls("internalShowVideoAds"), 0) << "locked while it grows in";
    g.Seconds(1.2f);
    g.TapObject(s->adBtn);
    // Exactly one call after two taps: the early tap was dropped, not kept for later.
    EXPECT_EQ(g.host.CountCalls("internalShowVideoAds"), 1);
    EXPECT_TRUE(s->stopOperation) << "the screen waits for the video";
    // The host says the video was watched to the end.
    g.host.SendCallback("VideoAdsClosedCallBack", "reward");
    g.Frames(2);
    EXPECT_EQ(LabelText(s->diamondCountLabel), "+30");
    EXPECT_FALSE(Shown(s->adBtn));
    EXPECT_FALSE(Shown(s->getBtn));
    game::CommonUI* common = g.ui()->commonUI.Get();
    ASSERT_NE(common, nullptr);
    // The two waits lie on either side of the 2.5 s delay: at about 2.4 s the transition has not
    // begun, at about 2.6 s it has. The wallet is checked in between, so the reward must be paid
    // before the screen moves on.
    g.Seconds(2.4f);
    EXPECT_FLOAT_EQ(g.wallet()->GetCoinCount(), before + 30) << "30, not 10 + 30";
    EXPECT_FALSE(common->isPlayTransMove);
    g.Seconds(0.2f);
    EXPECT_TRUE(common->isPlayTransMove) << "on its way 2.5 s after the video";
}

TEST_F(Success, AVideoThatNeverComesUnlocksAfterASecondAndChecksAgain) {
    ResultsGame g(SavesAtLevel("results-success-novideo", 2));
    g.SetVideoReady(true);
    Open(g, 10);
    g.Seconds(1.2f);
    g.TapObject(s->adBtn);
    // The lock has to be seen first, otherwise finding the screen unlocked later would prove
    // nothing.
    ASSERT_TRUE(s->stopOperation);
    // The video disappears after the tap and no closing callback is sent, so the screen has to
    // release itself by its own timer.
    g.SetVideoReady(false);
    g.Seconds(1.1f);
    EXPECT_FALSE(s->stopOperation);
    EXPECT_TRUE(Shown(s->adLoadBtn)) << "the readiness check ran again";
    g.SetVideoReady(true);
    // Slightly more than the one-second polling interval, so at least one check falls into the
    // wait.
    g.Seconds(1.1f);
    EXPECT_FALSE(Shown(s->adLoadBtn)) << "polled every second until a video is ready";
    EXPECT_EQ(s->uiState, UIState::active);
}

TEST_F(Success, ARunWithoutCoinsShowsZeroAndClosesWithoutAFlight) {
    ResultsGame g(SavesAtLevel("results-success-zero", 2));
    Counter restarts(game::ConstantVar::Messenger_Restart);
    Open(g, 0);
    EXPECT_EQ(LabelText(s->diamondCountLabel), "+0");
    EXPECT_EQ(LabelText(s->adCoinLabel), "+0");
    g.Seconds(3.2f);
    g.TapObject(s->getBtn);
    game::CommonUI* common = g.ui()->commonUI.Get();
    ASSERT_NE(common, nullptr);
    // The waits of 0.3 s and 0.1 s enclose the 0.35 s delay: still at 0.3 s, moving at 0.4 s.
    g.Seconds(0.3f);
    EXPECT_FALSE(common->isPlayTransMove);
    g.Seconds(0.1f);
    EXPECT_TRUE(common->isPlayTransMove) << "going on 0.35 s after the tap, with no coins to fly";
    EXPECT_TRUE(g.Until([&] { return restarts.count == 1; }, 12));
}

TEST_F(Success, TheTutorialsWinRestartsUnderTheCoverAndSaysSo) {
    // Level 1 is where a finished tutorial leaves the player.
    ResultsGame g(SavesAtLevel("results-success-tutorial", 1));
    Counter restarts(game::ConstantVar::Messenger_Restart);
    Open(g, 5);
    EXPECT_EQ(LabelText(s->firstTip), "Complete the tutorial level !");
    g.Seconds(3.2f);
    g.TapObject(s->getBtn);
    EXPECT_TRUE(g.Until([&] { return restarts.count == 1; }, 12));
    // Gives the menu time to come to the top after the restart message, which is sent before the
    // change of screens is checked.
    g.Seconds(0.5f);
    EXPECT_EQ(g.Top(), g.ui()->GetBaseUI(UIType::mainUI)) << "the restart brings the menu";
}

TEST_F(Success, NoBonusLevelIsScheduledWhileTheGameHasNoBonusScreens) {
    // Level 4 after a win of level 3 would be preceded by the bonus level.
    ResultsGame g(SavesAtLevel("results-success-bonus", 4));
    // Both conditions are needed for the last check to mean something: a bonus level is due here,
    // and its screen is absent. Without the first, isBonusLevel would be false for an unrelated
    // reason.
    ASSERT_TRUE(g.levels()->IsBonusAfterLevel(-1));
    ASSERT_EQ(g.ui()->GetBaseUI(UIType::BonusMainUI), nullptr);
    Open(g, 3);
    EXPECT_FALSE(g.levels()->isBonusLevel) << "a bonus level nobody could start";
}

TEST_F(Success, TheAKeyActsAsAWatchedVideo) {
    ResultsGame g(SavesAtLevel("results-success-key", 2));
    const float before = g.wallet()->GetCoinCount();
    Open(g, 4);
    g.Seconds(1.2f);
    // The key goes down in one frame and up in the next, so it counts as a single press.
    g.Next([](engine::InputService& in) { in.InjectKey(engine::Key::A, true); });
    g.Next([](engine::InputService& in) { in.InjectKey(engine::Key::A, false); });
    g.Seconds(3);
    // No video was made ready and no callback sent, so the key alone brings the triple reward: 4 *
    // 3 = 12.
    EXPECT_FLOAT_EQ(g.wallet()->GetCoinCount(), before + 12);
}

}  // namespace
