// The in-run HUD's reactions to a scripted race: the player's messages in the order a
// jump, a landing, pick-ups and the key send them, and what the HUD shows over time.
#include "game/hud/HudFixture.h"

namespace hud_test {
namespace {

using game::GameUI;
using game::HudItem;

struct GameUITest : HudFixture {
    // The saves hold level 3, which is where the "3" and "4" of the level labels come from.
    // StartGame only brings the HUD to life, so it is opened by hand here and each test begins
    // with it listening.
    void SetUp() override {
        StartGame(3);
        hud->OnActive();
    }
    // The time is rounded to whole frames, so checks are best kept a little away from the exact
    // moment something changes.
    void Seconds(float s) { RealSeconds(s); }
};

TEST_F(GameUITest, OpeningShowsTheLevelAndRankAndHidesThePassingTips) {
    EXPECT_TRUE(hud->IsOpen());
    EXPECT_EQ(hud->currLevel.text, "3");
    EXPECT_EQ(hud->nextLevel.text, "4");
    EXPECT_TRUE(hud->rank.active);
    EXPECT_FALSE(hud->practiceLabel.active);
    EXPECT_FLOAT_EQ(hud->flipBoostTip.alpha, 0);
    EXPECT_FLOAT_EQ(hud->getCoinItem.alpha, 0);
    EXPECT_FALSE(hud->keyEntity.active);
    EXPECT_FALSE(hud->guideMask.active);
    EXPECT_TRUE(hud->stopOperation) << "locked while the opening animation plays";
    Seconds(0.9f);
    EXPECT_FALSE(hud->stopOperation);
    EXPECT_EQ(hud->rank.scale, Vec3(1, 1, 1));
}

TEST_F(GameUITest, TheRankLabelFollowsThePlayersDisplayedRank) {
    const std::pair<int, const char*> cases[] = {{1, "1st"}, {2, "2nd"},   {3, "3rd"},
                                                 {4, "4th"}, {11, "11th"}, {21, "21th"}};
    for (const auto& [shown, text] : cases) {
        // Set before the broadcast: the message carries no rank, so the HUD has to read it from
        // the player.
        player->currRealRank = shown;
        Messenger::Broadcast(ConstantVar::Messenger_UpdatePlayerRank);
        EXPECT_EQ(hud->rank.text, text);
    }
    // Rank 0 is no rank yet: the label keeps what it showed.
    player->currRealRank = 0;
    // The text expected next is the one left by the last row of the table, so adding or reordering
    // rows changes it.
    Messenger::Broadcast(ConstantVar::Messenger_UpdatePlayerRank);
    EXPECT_EQ(hud->rank.text, "21th");
}

TEST_F(GameUITest, TheTutorialLevelShowsPracticeInsteadOfARank) {
    // SetUp opened the HUD on level 3. It is closed and opened again so that it sets itself up for
    // level 0.
    hud->OnInactive();
    levels->currLevel = 0;
    hud->OnActive();
    EXPECT_FALSE(hud->rank.active);
    EXPECT_FALSE(hud->rankItem.active);
    EXPECT_TRUE(hud->practiceLabel.active);
    for (const HudItem& sprite : hud->rankItems) EXPECT_FLOAT_EQ(sprite.alpha, 1);
    player->currRealRank = 5;
    Messenger::Broadcast(ConstantVar::Messenger_UpdatePlayerRank);
    EXPECT_EQ(hud->rank.text, "");
}

TEST_F(GameUITest, AJumpFillsTheFlipBarsAndTheLandingFadesThem) {
    Messenger::Broadcast(ConstantVar::Messenger_OnStartFalling);
    EXPECT_TRUE(hud->isStartFlipProgress);
    EXPECT_FLOAT_EQ(hud->flipSlider01.value, 0);
    EXPECT_FLOAT_EQ(hud->flipSlider01.alpha, 1);
    // The arguments are the whole flips done and the part of the next one. With 0 and 0.45 the
    // first bar shows 0.45; with 1 and 0.2 the first is full and the second shows 0.2; with 2 and
    // 0.1 both are full, as there is no third bar for the rest.
    Messenger::Broadcast(ConstantVar::Messenger_UpdateFlipBoostView, 0, 0.45f);
    EXPECT_FLOAT_EQ(hud->flipSlider01.value, 0.45f);
    EXPECT_FLOAT_EQ(hud->flipSlider02.value, 0);
    Messenger::Broadcast(ConstantVar::Messenger_UpdateFlipBoostView, 1, 0.2f);
    EXPECT_FLOAT_EQ(hud->flipSlider01.value, 1);
    EXPECT_FLOAT_EQ(hud->flipSlider02.value, 0.2f);
    Messenger::Broadcast(ConstantVar::Messenger_UpdateFlipBoostView, 2, 0.1f);
    EXPECT_FLOAT_EQ(hud->flipSlider02.value, 1);

    Messenger::Broadcast(ConstantVar::Messenger_PlayerLanded, true, 2);
    EXPECT_FALSE(hud->isStartFlipProgress);
    Seconds(0.2f);
    EXPECT_GT(hud->flipSlider01.alpha, 0);
    EXPECT_LT(hud->flipSlider01.alpha, 1);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(hud->flipSlider01.alpha, 0);
    EXPECT_FLOAT_EQ(hud->flipSlider02.alpha, 0);

    // After the landing, spin reports of a jump the bars did not start change nothing.
    Messenger::Broadcast(ConstantVar::Messenger_UpdateFlipBoostView, 0, 0.7f);
    // The landing fades the bars but leaves their values, so the first still holds its 1 from the
    // jump; a report that got through would have made it 0.7.
    EXPECT_FLOAT_EQ(hud->flipSlider01.value, 1);
}

TEST_F(GameUITest, ALandingWithoutATakeOffLeavesTheBarsAlone) {
    // A value that neither a take-off (1) nor a finished fade (0) would leave, so either one
    // touching the bar shows up.
    hud->flipSlider01.alpha = 0.6f;
    Messenger::Broadcast(ConstantVar::Messenger_PlayerLanded, true, 1);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(hud->flipSlider01.alpha, 0.6f);
    EXPECT_FALSE(hud->isStartFlipProgress);
}

TEST_F(GameUITest, OneFlipIsPerfectTwoAreAwesomeWithX2) {
    Messenger::Broadcast(ConstantVar::Messenger_ShowFlipBoostTip, 0);
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(hud->flipBoostTip.alpha, 0) << "no flips, no label";

    Messenger::Broadcast(ConstantVar::Messenger_ShowFlipBoostTip, 1);
    EXPECT_EQ(hud->perfectTipSprite.sprite, "UI_perfect_wenzi");
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(hud->flipBoostTip.alpha, 1);
    EXPECT_NEAR(hud->flipBoostTip.scale.x, 1, 0.02f);
    EXPECT_FLOAT_EQ(hud->flipBoostTip_x2.alpha, 0);
    // 0.5 s and 0.6 s make 1.1 s since the message, just past the label's one second. The two-flip
    // case then starts from a hidden label.
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(hud->flipBoostTip.alpha, 0) << "gone 1 s after it came";
    EXPECT_NEAR(hud->flipBoostTip.scale.x, 0, 1e-4f);

    Messenger::Broadcast(ConstantVar::Messenger_ShowFlipBoostTip, 2);
    EXPECT_EQ(hud->perfectTipSprite.sprite, "UI_awesome_wenzi");
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(hud->flipBoostTip.alpha, 1);
    EXPECT_FLOAT_EQ(hud->flipBoostTip_x2.alpha, 1);
}

TEST_F(GameUITest, APickUpBurstShowsOneSumHalfASecondAfterTheLast) {
    run->isNewView = false;  // the new view shows no tip
    Messenger::Broadcast(ConstantVar::Messenger_ShowGetCoinTip, 1);
    Seconds(0.3f);
    // The second pick-up starts the half-second wait again. The check at 0.4 s after it finds
    // nothing shown, and the one at 0.55 s finds the sum, 1 + 1.
    Messenger::Broadcast(ConstantVar::Messenger_ShowGetCoinTip, 1);
    Seconds(0.4f);
    EXPECT_FALSE(hud->isShowGetCoinTween) << "0.7 s after the first, 0.4 s after the second";
    Seconds(0.15f);
    EXPECT_TRUE(hud->isShowGetCoinTween);
    EXPECT_EQ(hud->getCoinLabel.text, "+2");
    EXPECT_EQ(hud->collectCurrencyIcon.sprite, "UI_SHOP_cion");
    // The sum is cleared once it is shown, so the next burst counts from zero.
    EXPECT_EQ(hud->collectCoinCount, 0);
}

TEST_F(GameUITest, AFlipRewardShowsAtOnceAndKeepsThePendingSum) {
    run->isNewView = false;
    Messenger::Broadcast(ConstantVar::Messenger_ShowGetCoinTip, 1);
    Frame();
    Messenger::Broadcast(ConstantVar::Messenger_ShowGetCoinTip_Flip, 30);
    // The reward is not added to the waiting coin, which would have given "+31".
    EXPECT_EQ(hud->getCoinLabel.text, "+30");
    EXPECT_TRUE(hud->isShowGetCoinTween);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(hud->getCoinItem.alpha, 1);
    // 0.65 s after the reward, the coin's own half-second wait has run out and its sum has taken
    // over the label.
    Seconds(0.4f);
    EXPECT_EQ(hud->getCoinLabel.text, "+1") << "the coin picked up before still shows";
    Seconds(1.2f);
    EXPECT_FALSE(hud->isShowGetCoinTween);
    EXPECT_FLOAT_EQ(hud->getCoinItem.alpha, 0);
}

TEST_F(GameUITest, ADiamondTipShowsTheDiamondAndTheNewViewShowsNoTip) {
    run->isNewView = false;
    Messenger::Broadcast(ConstantVar::Messenger_ShowGetDiamondTip, 1);
    Seconds(0.55f);
    EXPECT_EQ(hud->collectCurrencyIcon.sprite, "UI_SHOP_zuanshi");
    EXPECT_EQ(hud->getCoinLabel.text, "+1");
    EXPECT_TRUE(hud->isShowGetCoinTween);

    // Lets the diamond tip finish, so that the checks below see only what the coin message does.
    Seconds(1.5f);
    run->isNewView = true;
    Messenger::Broadcast(ConstantVar::Messenger_ShowGetCoinTip, 3);
    Seconds(0.6f);
    // The label's text is set even in the new view; what is held back is the tween, so the text
    // alone does not prove that a tip was shown.
    EXPECT_EQ(hud->getCoinLabel.text, "+3");
    EXPECT_FALSE(hud->isShowGetCoinTween);
    EXPECT_FLOAT_EQ(hud->getCoinItem.alpha, 0);
}

TEST_F(GameUITest, TheCoinTipSwapsSidesAcrossTheCourseCentre) {
    run->isNewView = false;
    for (float x : {-2.0f, 2.0f}) {
        player->transform().SetPosition(Vec3(x, 0, 30));
        // The flip message is used because its tip comes at once, with no wait. The offset takes
        // the sign opposite to the rider's x: -2 gives 1 and 2 gives -1.
        Messenger::Broadcast(ConstantVar::Messenger_ShowGetCoinTip_Flip, 15);
        EXPECT_FLOAT_EQ(hud->getCoinItemOffset.x, x < 0 ? 1.0f : -1.0f);
    }
}

TEST_F(GameUITest, KeySlotsShowTheKeysHeldAndTheLastIsAlwaysEmpty) {
    // key01 is the filled sprite and key02 the empty one. One key fills slot 0; three keys fill
    // slots 0 and 1 only, because InitKey leaves the last slot empty.
    const std::array<const char*, 3> full = {"UI_PLAY_key01", "UI_PLAY_key01", "UI_PLAY_key02"};
    const std::array<const char*, 3> one = {"UI_PLAY_key01", "UI_PLAY_key02", "UI_PLAY_key02"};
    for (int held : {1, 3}) {
        // Cleared first, because AddKey adds to the count left by the round before.
        currency->ClearKey();
        currency->AddKey(held);
        hud->InitKey();
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(hud->keys[i].sprite, (held == 1 ? one : full)[i]) << held << " slot " << i;
        EXPECT_FALSE(hud->keyItem.active);
        EXPECT_FALSE(hud->keyEntity.active);
    }
}

TEST_F(GameUITest, TheTakenKeyFliesIntoItsSlot) {
    // Keys held before the message, the slot the new key flies to, and the keys held after it. The
    // first two cases keep their count, so the message itself adds no key; the third goes from 3
    // to 2 and lands in slot 2.
    struct Case {
        int held, slot, heldAfter;
    };
    // With three keys one is spent, so that the new one fills a slot that shows.
    for (const Case c : {Case{0, 0, 0}, Case{2, 2, 2}, Case{3, 2, 2}}) {
        SCOPED_TRACE(c.held);
        currency->ClearKey();
        currency->AddKey(c.held);
        hud->InitKey();
        Messenger::Broadcast(ConstantVar::Messenger_ShowGetKeyEffect, Vec3(0, 0, 40));
        EXPECT_EQ(currency->GetKeyCount(), c.heldAfter);
        EXPECT_TRUE(hud->keyItem.active);
        EXPECT_TRUE(hud->keyEntity.active);
        EXPECT_EQ(hud->keyEntity.scale, hud->keyAppearScale);
        // The slot stays empty while the key is on its way and turns to the filled sprite only on
        // arrival.
        EXPECT_EQ(hud->keys[static_cast<size_t>(c.slot)].sprite, "UI_PLAY_key02");
        Seconds(0.125f);
        EXPECT_GT(hud->keyEntity.scale.x, hud->keyAppearScale.x) << "the pop";
        // 0.625 s after the message the key is still in flight; the next wait brings it to 1.075
        // s, when it has arrived.
        Seconds(0.5f);
        EXPECT_TRUE(hud->keyEntity.active);
        Seconds(0.45f);
        EXPECT_FALSE(hud->keyEntity.active) << "hidden when it reaches the slot";
        EXPECT_EQ(hud->keyEntity.localPosition.x, hud->keySlotPositions[c.slot].x);
        EXPECT_EQ(hud->keyEntity.scale, hud->keyTargetScale);
        EXPECT_EQ(hud->keys[static_cast<size_t>(c.slot)].sprite, "UI_PLAY_key01");
        EXPECT_EQ(hud->keyItem.scale, Vec3(1, 1, 1));
    }
}

// No frames are run before the checks, because with an open HUD the rank text, the start of the
// flip bars and the flip reward's label all change during the broadcast itself.
TEST_F(GameUITest, AClosedHudHearsNoneOfTheRace) {
    hud->OnInactive();
    EXPECT_FALSE(hud->gameObject()->activeSelf());
    player->currRealRank = 7;
    Messenger::Broadcast(ConstantVar::Messenger_UpdatePlayerRank);
    Messenger::Broadcast(ConstantVar::Messenger_OnStartFalling);
    Messenger::Broadcast(ConstantVar::Messenger_ShowFlipBoostTip, 1);
    Messenger::Broadcast(ConstantVar::Messenger_ShowGetCoinTip_Flip, 15);
    EXPECT_NE(hud->rank.text, "7th");
    EXPECT_FALSE(hud->isStartFlipProgress);
    EXPECT_NE(hud->getCoinLabel.text, "+15");
    EXPECT_FALSE(hud->keyEntity.active);
}

// Each tip replaces the one before it, while the mask is shared and goes when the last tip is
// hidden.
TEST_F(GameUITest, TutorialTipsSwapAsTheLessonAsks) {
    using Tip = GameUI::GuideTipType;
    hud->ShowGuideTip(Tip::HoldToSki);
    EXPECT_TRUE(hud->guideMask.active);
    EXPECT_TRUE(hud->isGestureShown);
    hud->ShowGuideTip(Tip::ReleaseFinger);
    EXPECT_FALSE(hud->isGestureShown);
    EXPECT_TRUE(hud->releaseGuideTip.active);
    hud->ShowGuideTip(Tip::PressToFlip);
    EXPECT_FALSE(hud->releaseGuideTip.active);
    EXPECT_TRUE(hud->pressGuideTip.active);
    hud->HideGuideTip(Tip::PressToFlip);
    EXPECT_FALSE(hud->pressGuideTip.active);
    EXPECT_FALSE(hud->guideMask.active);
    // Puts a tip and the mask back up, so that ResetGuide has something to clear without being
    // told which tip is showing.
    hud->ShowGuideTip(Tip::ReleaseFinger);
    hud->ResetGuide();
    EXPECT_FALSE(hud->guideMask.active);
    EXPECT_FALSE(hud->releaseGuideTip.active);
    EXPECT_FALSE(hud->pressGuideTip.active);
}

}  // namespace
}  // namespace hud_test
