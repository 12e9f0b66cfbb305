// The failure screen on the real game: the distance bar, one revive per level for a
// video, the plain way on with the run's coins, and the bonus level's short version.
#include "game/screens/FailUI.h"

#include "ResultsFixture.h"
#include "game/riders/Player.h"
#include "game/run/PlayerManager.h"
#include "game/screens/CommonUI.h"

namespace {

using namespace testing_results;

// Checks how far the run got and where the failure screen leads from there. The distance
// arithmetic is tested on plain numbers, without a game. The other tests build a game on saves,
// let Open place the rider and bring up the screen, and then move game time forward until the
// buttons have grown in. Taps go through touch input, and a reward video ends when the test itself
// sends the host's callback. The game must exist before Open, which reads the player and the
// screens from its managers.
TEST(FailDistance, TheBarShowsTheWayComeAndThePercentNeverReadsZeroOrAHundred) {
    struct Case {
        float z, length;
        float progress;
        int percent;
    };
    // Progress is z / length held within 0 to 1, and the percent is cut down and held within 1 to
    // 99. So 2 of 500 is 0.4 percent and reads 1, 499.9 of 500 is 99.98 and reads 99, and 620 of
    // 500 stops at progress 1 but still reads 99. A length of 0 gives progress 0 instead of a
    // division by zero.
    const Case cases[] = {
        {0, 500, 0, 1},    {2, 500, 0.004f, 1}, {250, 500, 0.5f, 50}, {499.9f, 500, 0.9998f, 99},
        {620, 500, 1, 99}, {-3, 500, 0, 1},     {10, 0, 0, 1}};
    for (const Case& c : cases) {
        const float p = game::FailUI::ProgressOf(c.z, c.length);
        EXPECT_NEAR(p, c.progress, 1e-4f) << c.z << " of " << c.length;
        EXPECT_EQ(game::FailUI::PercentOf(p), c.percent) << c.z << " of " << c.length;
    }
}

struct Fail : testing::Test {
    // Returns void because the ASSERT macros need that. It can be called again in one test; f and
    // player then point to the current screen and rider.
    void Open(ResultsGame& g, float z) {
        player = game::PlayerManager::Instance()->player.Get();
        ASSERT_NE(player, nullptr);
        player->transform().SetPosition(engine::Vec3(0, 0, z));
        g.ui()->OpenUI(UIType::FailUI);
        f = g.Screen<game::FailUI>(UIType::FailUI);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(g.Top(), f);
    }
    game::FailUI* f = nullptr;
    game::Player* player = nullptr;
};

TEST_F(Fail, TheReviveVideoBringsANewRiderOnceAndTheNextTouchGoesBackToTheRace) {
    ResultsGame g(SavesAtLevel("results-fail-revive", 2));
    g.SetVideoReady(true);
    g.wallet()->AddGameCoinCount(7);
    // The run is under way when the rider falls.
    const engine::Vec2 course(Screen::width() / 2.0f, Screen::height() / 3.0f);
    g.Tap(course);
    g.Seconds(0.5f);
    Open(g, 75);
    EXPECT_EQ(LabelText(f->currLevel), "2");
    EXPECT_EQ(LabelText(f->nextLevel), "3");
    EXPECT_EQ(LabelText(f->coinLabel), "+7");
    EXPECT_EQ(LabelText(f->desc), "You can release to stop the flip.");
    g.Seconds(1.0f);
    // A tap at 1 s has to be ignored, since the button is still growing in; the same tap at about
    // 2.3 s counts.
    g.TapObject(f->reviveBtn);
    EXPECT_EQ(g.host.CountCalls("internalShowVideoAds"), 0) << "the button is not in yet";
    g.Seconds(1.3f);
    // Compared with the screen's own percent, so the test does not depend on how long the level
    // is.
    EXPECT_EQ(LabelText(f->percentLabel), std::to_string(f->percent) + "%");
    EXPECT_FALSE(Shown(f->adLoadItem));
    g.TapObject(f->reviveBtn);
    EXPECT_EQ(g.host.CountCalls("internalShowVideoAds"), 1);
    // The scripted host has only noted the request, so the test plays the host's part and reports
    // the end of the video.
    g.host.SendCallback("VideoAdsClosedCallBack", "reward");
    g.Frames(2);
    EXPECT_TRUE(f->isRevive);
    EXPECT_TRUE(g.levels()->isRevive) << "no second revive in this level";
    EXPECT_FALSE(Shown(f->maskCollider)) << "the course takes touches again";
    g.Seconds(0.3f);
    game::Player* revived = game::PlayerManager::Instance()->player.Get();
    EXPECT_NE(revived, player) << "a fresh rider";
    // Taken while the fallen rider still exists. Once it is cleared the raw player pointer must
    // not be used, whereas the weak reference turns false.
    const engine::WeakRef<game::GameObject> fallen(player->gameObject());
    // A touch on the course goes back to the race.
    g.Tap(course);
    EXPECT_EQ(g.Top(), g.ui()->GetBaseUI(UIType::gameUI));
    EXPECT_EQ(f->uiState, UIState::inactive);
    // With the 0.3 s above, this is more than 5.3 s after the reward, just past the 5 s mark.
    g.Seconds(5);
    EXPECT_FALSE(fallen) << "the fallen rider is cleared 5 s after the revive";

    // A second fall in the same level: no revive offered, the collect button comes alone.
    const int calls = g.host.CountCalls("internalShowVideoAds");
    Open(g, 120);
    g.Seconds(1.9f);
    EXPECT_FALSE(Shown(f->reviveBtn));
    g.Seconds(0.4f);
    EXPECT_GT(f->collectBtn->transform().localScale().x, 0.99f);
    EXPECT_FALSE(f->stopOperation);
    // The button is hidden, but its place on the screen can still be worked out, so this taps
    // where it would be and expects no new video request.
    g.TapObject(f->reviveBtn);
    EXPECT_EQ(g.host.CountCalls("internalShowVideoAds"), calls);
}

TEST_F(Fail, WithoutAVideoTheCollectButtonPaysTheCoinsAndLeadsOnAsAFailure) {
    ResultsGame g(SavesAtLevel("results-fail-collect", 2));
    // Declared after the game, so it is destroyed first and its listener is gone before the game
    // shuts down.
    Counter restarts(game::ConstantVar::Messenger_Restart);
    g.wallet()->AddGameCoinCount(12);
    const float before = g.wallet()->GetCoinCount();
    Open(g, 40);
    EXPECT_TRUE(Shown(f->adLoadItem)) << "no video: the cover lies over the revive button";
    // The collect button follows the revive button by 2 s.
    g.Seconds(2.5f);
    EXPECT_LT(f->collectBtn->transform().localScale().x, 0.01f);
    g.Seconds(2.0f);
    g.TapObject(f->collectBtn);
    EXPECT_FLOAT_EQ(g.wallet()->GetCoinCount(), before + 12);
    EXPECT_TRUE(g.Until([&] { return restarts.count == 1; }, 12));
    EXPECT_TRUE(g.levels()->isOpenCollectByFail);
}

TEST_F(Fail, AReviveVideoThatNeverComesUnlocksAfterOneAndAHalfSeconds) {
    ResultsGame g(SavesAtLevel("results-fail-novideo", 2));
    g.SetVideoReady(true);
    Open(g, 40);
    g.Seconds(2.3f);
    g.TapObject(f->reviveBtn);
    ASSERT_TRUE(f->stopOperation);
    EXPECT_TRUE(Shown(f->adLoadItem));
    // No callback is sent in this test. Looking at about 1.4 s and again at 1.6 s holds the 1.5 s
    // lock from both sides.
    g.Seconds(1.4f);
    EXPECT_TRUE(f->stopOperation);
    g.Seconds(0.2f);
    EXPECT_FALSE(f->stopOperation);
    EXPECT_FALSE(Shown(f->adLoadItem)) << "ready again: the cover goes";
    EXPECT_EQ(f->uiState, UIState::active);
}

TEST_F(Fail, OnABonusLevelThereIsNoBarAndTheButtonsComeSooner) {
    ResultsGame g(SavesAtLevel("results-fail-bonus", 4));
    g.SetVideoReady(true);
    // Set directly, so the test does not rest on which level numbers are bonus levels.
    g.levels()->isBonusLevel = true;
    Open(g, 40);
    g.Seconds(0.1f);
    EXPECT_FALSE(Shown(f->sliderItem));
    EXPECT_FALSE(Shown(f->percentLabel));
    g.Seconds(1.0f);
    EXPECT_GT(f->reviveBtn->transform().localScale().x, 0.99f) << "in after 0.7 s";
    EXPECT_FALSE(f->stopOperation);
}

TEST_F(Fail, ARunWithoutCoinsGoesOnAsSoonAsTheButtonsHaveShrunk) {
    ResultsGame g(SavesAtLevel("results-fail-zero", 2));
    Open(g, 40);
    EXPECT_EQ(LabelText(f->coinLabel), "+0");
    g.Seconds(4.5f);
    g.TapObject(f->collectBtn);
    game::CommonUI* common = g.ui()->commonUI.Get();
    ASSERT_NE(common, nullptr);
    EXPECT_FALSE(common->isPlayTransMove);
    // With no coins to pay out, the change of scene waits just for the shrinking: not yet begun
    // right after the tap, begun 0.35 s later.
    g.Seconds(0.35f);
    EXPECT_TRUE(common->isPlayTransMove);
}

}  // namespace
