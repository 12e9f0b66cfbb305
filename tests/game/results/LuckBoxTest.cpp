// The luck box on the real game: the prize drawn by the shop table's chance, the helmet
// worn at once, diamonds paid when they land, the video that opens the box and the
// no-thanks that pays nothing. Each way ends on the success screen.
#include "game/screens/LuckBoxUI.h"

#include "ResultsFixture.h"
#include "game/economy/SkinManager.h"
#include "game/foundation/DataManager.h"
#include "game/screens/SuccessUI.h"

namespace {

using namespace testing_results;

// Plays the luck box from its opening to the success screen, along the free way, the video way and
// the refusal. Open fixes the draw by writing the helmet chance into the shop table before the
// screen comes up: 1000 makes a helmet certain while some are left to win, 0 rules it out.
// OpenTheFreeBox then taps the box open and stops with the reward on show but not yet collected.
// The tests compare the wallet and the skins before and after the last tap.
struct LuckBox : testing::Test {
    void Open(ResultsGame& g, int helmetChance) {
        game::Shop* row = game::DataManager::GetShop(2);
        ASSERT_NE(row, nullptr);
        row->probability = helmetChance;
        g.ui()->OpenUI(UIType::luckyBoxUI);
        l = g.Screen<game::LuckBoxUI>(UIType::luckyBoxUI);
        ASSERT_NE(l, nullptr);
        ASSERT_EQ(g.Top(), l);
    }
    // The free box (the shipped switch): it opens with a tap once it has grown in.
    void OpenTheFreeBox(ResultsGame& g) {
        g.Seconds(1.0f);
        ASSERT_TRUE(Shown(l->openBtn));
        EXPECT_FALSE(Shown(l->adBtn));
        g.TapObject(l->openBtn);
        g.Seconds(1.4f);
        ASSERT_TRUE(l->IsRewardShown());
    }
    game::LuckBoxUI* l = nullptr;
};

TEST_F(LuckBox, ACertainHelmetIsWornAtOnceAndTheSuccessScreenFollows) {
    ResultsGame g(SavesAtLevel("results-luck-helmet", 2));
    Open(g, 1000);
    OpenTheFreeBox(g);
    ASSERT_TRUE(l->isHelmet) << "chance 1000 with helmets left to win";
    const int id = l->rewardHelmetId;
    game::SkinManager* skins = game::SkinManager::Instance();
    // The prize is already drawn and shown, yet the helmet stays locked until the get button is
    // tapped.
    EXPECT_FALSE(skins->IsItemUnlocked(game::SkinType::Head, id));
    EXPECT_TRUE(Shown(l->helmetSprite));
    EXPECT_FALSE(Shown(l->getCoinTip));
    const float diamonds = g.wallet()->GetDiamondCount();
    g.TapObject(l->getBtn);
    EXPECT_TRUE(skins->IsItemUnlocked(game::SkinType::Head, id));
    EXPECT_EQ(skins->GetCurrSelectedID(game::SkinType::Head), id) << "worn at once";
    EXPECT_FLOAT_EQ(g.wallet()->GetDiamondCount(), diamonds);
    // Looks at 0.15 s and again at 0.35 s, on either side of the 0.3 s delay.
    g.Seconds(0.15f);
    EXPECT_EQ(g.Opened(UIType::successUI), 0);
    g.Seconds(0.2f);
    EXPECT_EQ(g.Top(), g.ui()->GetBaseUI(UIType::successUI)) << "0.3 s after collecting";
}

TEST_F(LuckBox, WithNoHelmetChanceTheBoxHoldsDiamondsOfTheTablesRange) {
    ResultsGame g(SavesAtLevel("results-luck-diamonds", 2));
    Open(g, 0);
    OpenTheFreeBox(g);
    ASSERT_FALSE(l->isHelmet);
    // Both ends of the range are allowed. Open changes the chance alone, so the range is still the
    // table's own.
    EXPECT_GE(l->rewardCount, 15);
    EXPECT_LE(l->rewardCount, 40);
    EXPECT_EQ(LabelText(l->getCoinUILabel), "+" + std::to_string(l->rewardCount));
    const float diamonds = g.wallet()->GetDiamondCount();
    g.TapObject(l->getBtn);
    // Read straight after the tap, before the wait for the success screen: the wallet does not
    // depend on that wait.
    EXPECT_FLOAT_EQ(g.wallet()->GetDiamondCount(), diamonds + static_cast<float>(l->rewardCount));
    EXPECT_TRUE(g.Until([&] { return g.Top() == g.ui()->GetBaseUI(UIType::successUI); }, 3))
        << "the success screen once the diamonds have landed";
}

TEST_F(LuckBox, UnderTheVideoSwitchTheVideoOpensTheBoxByItself) {
    // The second argument overrides a shipped setting. With the switch off, the box shows the
    // video button in place of the free open button.
    ResultsGame g(SavesAtLevel("results-luck-video", 2),
                  {{"LevelManager.isAlwaysLuckBoxNoAd", "false"}});
    g.SetVideoReady(true);
    Open(g, 0);
    g.Seconds(1.0f);
    EXPECT_FALSE(Shown(l->openBtn));
    g.TapObject(l->adBtn);
    EXPECT_EQ(g.host.CountCalls("internalShowVideoAds"), 1);
    g.host.SendCallback("VideoAdsClosedCallBack", "reward");
    g.Frames(2);
    EXPECT_FALSE(Shown(l->adBtn));
    EXPECT_FALSE(Shown(l->noThanksBtn));
    g.Seconds(1.2f);
    EXPECT_TRUE(l->IsRewardShown()) << "no tap on open needed after a video";
}

TEST_F(LuckBox, NoThanksComesAfterTwoSecondsAndLeadsOnWithoutAReward) {
    ResultsGame g(SavesAtLevel("results-luck-decline", 2),
                  {{"LevelManager.isAlwaysLuckBoxNoAd", "false"}});
    // A helmet would be certain here, so a reward handed out by mistake on the way out would show.
    Open(g, 1000);
    EXPECT_TRUE(Shown(l->adLoadItem)) << "no video: the cover lies over the video button";
    g.Seconds(1.5f);
    EXPECT_LT(l->noThanksBtn->transform().localScale().x, 0.01f);
    // The button lies under the cover, so this tap must not reach the host.
    g.TapObject(l->adBtn);
    EXPECT_EQ(g.host.CountCalls("internalShowVideoAds"), 0);
    // The refusal was still at scale 0 at 1.5 s; by now more than 3 s have passed and it can be
    // tapped.
    g.Seconds(1.6f);
    const float diamonds = g.wallet()->GetDiamondCount();
    g.TapObject(l->noThanksBtn);
    g.Seconds(0.5f);
    EXPECT_EQ(g.Top(), g.ui()->GetBaseUI(UIType::successUI));
    EXPECT_FLOAT_EQ(g.wallet()->GetDiamondCount(), diamonds);
    EXPECT_FALSE(l->IsRewardShown());
}

}  // namespace
