/*
 * Checks how often interstitials may appear, which finish message a watched video sends, which
 * events are recorded, and how a screen offers a reward video. Each test sets what the host
 * answers, moves time with Seconds or Frame, and then reads the host's counted calls and the
 * events. AdsTest puts the platform, the controller and a message listener on one object.
 * OfferTest adds a second object with a screen and an offer, so a press there runs through the
 * controller to the host, and the host's callback comes back as a message.
 */
#include "EconomyFixture.h"
#include "engine/bus/Messenger.h"
#include "game/foundation/ConstantVar.h"
#include "game/screens/BaseUI.h"
#include "game/services/AdsController.h"
#include "game/services/Platform.h"
#include "game/services/RewardVideoOffer.h"

using economy_test::EconomyFixture;
using economy_test::Event;
using game::AdsController;
using game::ConstantVar;
using game::RewardVideoAdType;
using game::RewardVideoOffer;

namespace {

// Counts the finish messages that reach it.
struct FinishListener : game::Component {
    std::vector<std::string> heard;
    void Coin() { heard.push_back("CoinUpgrade"); }
    void Revive() { heard.push_back("Revive"); }
};

struct AdsTest : EconomyFixture {
    AdsController* ads = nullptr;
    FinishListener* listener = nullptr;

    // The base SetUp must run first, because it prepares what Managers and host rely on here. The
    // listener is subscribed to both finish messages, so heard shows which one was sent and in
    // what order.
    void SetUp() override {
        EconomyFixture::SetUp();
        engine::GameObject* go = Managers<game::Platform, AdsController, FinishListener>("Ads");
        ads = go->GetComponent<AdsController>();
        listener = go->GetComponent<FinishListener>();
        Messenger::AddListener(ConstantVar::Messenger_FinishVideoAd_CoinUpgrade, listener,
                               &FinishListener::Coin);
        Messenger::AddListener(ConstantVar::Messenger_FinishVideoAd_Revive, listener,
                               &FinishListener::Revive);
        // Interstitials are ready from the start, so in these tests only the timing decides
        // whether one is shown. Video readiness is left alone, and a test that needs a video sets
        // it itself.
        host.SetBool("IsInterstitialAdReady", true);
    }

    // Tries an interstitial; true when one was shown.
    bool TryInterstitial() {
        // Host calls add up over the whole test, so one attempt is judged by the difference. The
        // controller's own answer must agree after every attempt: a refused try has to report
        // false even when an earlier one was shown.
        const int before = host.CountCalls("internalShowAdsInterstitial");
        ads->ShowFullScreedAd();
        const bool shown = host.CountCalls("internalShowAdsInterstitial") > before;
        EXPECT_EQ(shown, ads->IsShowInterstitial());
        return shown;
    }

    // The host reports a video watched to the end; the bridge delivers it next frame.
    void HostClosesVideo() {
        host.SendCallback("VideoAdsClosedCallBack", "reward");
        Frame();
    }
};

// Tries at 0, 31, 51 and 62 s give no, yes, no, yes. The last yes comes 31 s after the previous ad
// but only 11 s after the refused try, so a refusal does not restart the wait.
TEST_F(AdsTest, InterstitialsComeAtMostEveryThirtySecondsOfGameTime) {
    EXPECT_FALSE(TryInterstitial()) << "none in the first 29 s";
    Seconds(31);
    EXPECT_TRUE(TryInterstitial());
    Seconds(20);
    EXPECT_FALSE(TryInterstitial());
    Seconds(11);
    EXPECT_TRUE(TryInterstitial());
    // A paused game does not count toward the next one.
    world->clock().timeScale = 0;
    // These 400 frames of 0.1 s would add up to 40 s, well past the wait, if the paused clock
    // counted them.
    for (int i = 0; i < 400; ++i) Frame(0.1f);
    world->clock().timeScale = 1;
    EXPECT_FALSE(TryInterstitial());
    // Nothing cleared the events, so this covers all five tries: the two that were shown sent one
    // event each and the refused ones sent none.
    int shown = 0;
    for (const Event& e : Events())
        if (e == Event{"Ads", "Ads_Interstitial", "times"}) ++shown;
    EXPECT_EQ(shown, 2);
}

// The pending CloseFullScreenAd call is the thing observed. It is still waiting 0.45 s after the
// ad and gone at 0.55 s, which brackets the half second from both sides.
TEST_F(AdsTest, ShownInterstitialStartsTheWaitingChangeHalfASecondLater) {
    Seconds(31);
    ASSERT_TRUE(TryInterstitial());
    EXPECT_TRUE(ads->IsInvoking(ads, &AdsController::CloseFullScreenAd));
    Seconds(0.45f);
    EXPECT_TRUE(ads->IsInvoking(ads, &AdsController::CloseFullScreenAd));
    Seconds(0.1f);
    EXPECT_FALSE(ads->IsInvoking(ads, &AdsController::CloseFullScreenAd));
}

// After 40 s an interstitial would be allowed, so the refusal can only come from the video. The
// next one passes 10 + 21 = 31 s after it. Request and finish lie a single frame apart, so the
// test does not tell which of them starts the wait.
TEST_F(AdsTest, NoInterstitialWithinThirtySecondsOfAWatchedVideo) {
    Seconds(40);
    host.SetBool("internalIsVideoAdsReady", true);
    ads->ShowRewardVideoAd(RewardVideoAdType::Revive);
    HostClosesVideo();
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"Revive"}));
    Seconds(10);
    EXPECT_FALSE(TryInterstitial()) << "a level ended 10 s after the video";
    Seconds(21);
    EXPECT_TRUE(TryInterstitial());
}

// The controller keeps the purpose in currVideoAdType, and a finished video does not reset it.
// That is why the second close after a single Revive request sends Revive again, and why a fresh
// controller, which holds Upgrade_Coin, sends the coin upgrade's message.
TEST_F(AdsTest, AVideoPaysThePurposeOfTheLastRequestEvenWithoutOne) {
    HostClosesVideo();
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"CoinUpgrade"}))
        << "nothing requested yet: the coin upgrade's message";
    host.SetBool("internalIsVideoAdsReady", true);
    ads->ShowRewardVideoAd(RewardVideoAdType::Revive);
    EXPECT_EQ(host.CountCalls("internalShowVideoAds"), 1);
    HostClosesVideo();
    HostClosesVideo();
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"CoinUpgrade", "Revive", "Revive"}));
    // A skipped video pays nothing.
    host.SendCallback("VideoAdsSkippedCallBack", "reward");
    Frame();
    EXPECT_EQ(listener->heard.size(), 3u);
    // The log line proves that the skip callback did arrive, so the unchanged count above is not
    // merely a message still waiting for delivery.
    EXPECT_EQ(log.Count("video ads skipped callback : reward"), 1);
}

// A request sends the Ads_Reward pair and the finish sends the Ads_RewardSuccess pair, each with
// the purpose first and the sum second. The purpose Success_GetMoreDiamond is reported as
// Ads_Reward_AddCoin, so the event text cannot be derived from the enum name.
TEST_F(AdsTest, EveryVideoEventIsSentUnderItsNameAndUnderTheSum) {
    host.SetBool("internalIsVideoAdsReady", true);
    ads->ShowRewardVideoAd(RewardVideoAdType::Success_GetMoreDiamond);
    HostClosesVideo();
    EXPECT_EQ(Events(), (std::vector<Event>{{"Ads", "Ads_Reward", "Ads_Reward_AddCoin"},
                                            {"Ads", "Ads_Reward", "Ads_Reward_Sum"},
                                            {"Ads", "Ads_RewardSuccess", "Ads_Reward_AddCoin"},
                                            {"Ads", "Ads_RewardSuccess", "Ads_Reward_Sum"}}));
    // The four events above must go first, or the empty check could not pass. For the value 16
    // even the sum is left out.
    host.ClearCalls();
    AdsController::RecordFlurry(static_cast<RewardVideoAdType>(16),
                                game::FlurryManager::Ads::Ads_Reward);
    EXPECT_TRUE(Events().empty()) << "a purpose outside the table has no name";
}

// Readiness is never set here, so the host reports no video. The purpose must stay at its initial
// value, because the next finish message is chosen from it.
TEST_F(AdsTest, ARequestWithNoVideoReadyChangesNothing) {
    ads->ShowRewardVideoAd(RewardVideoAdType::Revive);
    EXPECT_EQ(host.CountCalls("internalShowVideoAds"), 0);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(ads->currVideoAdType, RewardVideoAdType::Upgrade_Coin);
}

// The count is cumulative: staying at 1 after the second broadcast means that no further banner
// was requested.
TEST_F(AdsTest, TheBannerShowsAfterLoadingUnlessSwitchedOff) {
    Messenger::Broadcast(ConstantVar::Messenger_HideLoading);
    EXPECT_EQ(host.CountCalls("internalShowAdsBanner"), 1);
    ads->isShowAds = false;
    Messenger::Broadcast(ConstantVar::Messenger_HideLoading);
    EXPECT_EQ(host.CountCalls("internalShowAdsBanner"), 1);
}

// ------------------------------------------------------------ the screen pattern

struct OfferTest : AdsTest {
    game::BaseUI* screen = nullptr;
    RewardVideoOffer* offer = nullptr;
    std::vector<bool> cover;  // readiness as the cover was told
    int rewards = 0, declines = 0, skips = 0;

    // The offer is only wired up here. Each test calls Open itself, after choosing whether a video
    // is ready, since Open already asks for the readiness.
    void SetUp() override {
        AdsTest::SetUp();
        engine::GameObject* go = world->CreateObject("FailUI");
        screen = go->AddComponent<game::BaseUI>();
        offer = go->AddComponent<RewardVideoOffer>();
        world->Birth(go);
        offer->screen = engine::WeakRef<game::BaseUI>(screen);
        offer->videoAdType = RewardVideoAdType::Revive;
        // The skip test checks just before and just after this value, at 1.4 s and 1.6 s, so
        // changing it means changing those steps too.
        offer->skipSeconds = 1.5f;
        offer->onReadyChanged = [this](bool ready) { cover.push_back(ready); };
        offer->onReward = [this] { ++rewards; };
        offer->onShowDecline = [this] { ++declines; };
        offer->onSkip = [this] { ++skips; };
    }
    int AppearEvents() const {
        int n = 0;
        for (const Event& e : Events())
            if (e == Event{"Ads", "Ads_RewardAppeart", "Ads_Reward_Revive"}) ++n;
        return n;
    }
};

// Request goes by the readiness the offer last saw, not by the host's current answer, so it still
// returns true and locks the screen. The controller then finds no video, and no callback will ever
// come. Only the skip timer releases the screen, which is why it must run after every accepted
// request.
TEST_F(OfferTest, ARequestThatBringsNoVideoOnlyLocksUntilTheSkipTimer) {
    host.SetBool("internalIsVideoAdsReady", true);
    offer->Open();
    ASSERT_TRUE(offer->isVideoReady);
    host.SetBool("internalIsVideoAdsReady", false);  // gone before the press
    EXPECT_TRUE(offer->Request());
    EXPECT_TRUE(screen->stopOperation);
    EXPECT_EQ(host.CountCalls("internalShowVideoAds"), 0);
    EXPECT_FALSE(offer->Request()) << "a locked screen asks no second time";
    Seconds(1.4f);
    EXPECT_TRUE(screen->stopOperation);
    Seconds(0.2f);
    EXPECT_FALSE(screen->stopOperation);
    EXPECT_EQ(skips, 1);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(offer->isVideoReady);
    EXPECT_EQ(cover.back(), false) << "the not-ready cover is back";
    // After a skip the poll starts 2 s later and repeats every second.
    host.SetBool("internalIsVideoAdsReady", true);
    // The offer becomes ready between 3.5 s and 3.7 s after the request: 1.5 s of lock and then
    // the 2 s wait.
    Seconds(1.9f);
    EXPECT_FALSE(offer->isVideoReady);
    Seconds(0.2f);
    EXPECT_TRUE(offer->isVideoReady);
    EXPECT_EQ(cover.back(), true);
    EXPECT_EQ(AppearEvents(), 1) << "the offer event goes once per opening";
}

TEST_F(OfferTest, NotReadyAtOpeningPollsEverySecondAndOffersOnce) {
    offer->Open();
    EXPECT_EQ(cover, (std::vector<bool>{false}));
    EXPECT_FALSE(offer->Request());
    EXPECT_FALSE(screen->stopOperation);
    Seconds(3.5f);
    EXPECT_FALSE(offer->isVideoReady);
    // The exact count also shows that the refused Request above did not ask the host again.
    const int polls = host.CountCalls("internalIsVideoAdsReady");
    EXPECT_EQ(polls, 1 + 3) << "at opening, then after 1, 2 and 3 s";
    host.SetBool("internalIsVideoAdsReady", true);
    // The clock goes from 3.5 s to 4.5 s, so the poll at 4 s is the one that finds the video. It
    // is also the last, as the next three seconds add no call.
    Seconds(1.0f);
    EXPECT_TRUE(offer->isVideoReady);
    Seconds(3.0f);
    EXPECT_EQ(host.CountCalls("internalIsVideoAdsReady"), polls + 1) << "polling stopped";
    EXPECT_EQ(AppearEvents(), 1);
    offer->Close();
    offer->Open();
    EXPECT_EQ(AppearEvents(), 2) << "a new opening offers again";
}

// The request is made 0.5 s after opening, before the decline button is due at about 2 s. The 3 s
// wait after the reward then passes both that moment and the 1.5 s skip limit, so a timer left
// running would show up in declines or skips.
TEST_F(OfferTest, TheRewardUnlocksCancelsTheDeclineAndPaysOnce) {
    host.SetBool("internalIsVideoAdsReady", true);
    offer->Open();
    Seconds(0.5f);
    ASSERT_TRUE(offer->Request());
    EXPECT_EQ(host.CountCalls("internalShowVideoAds"), 1);
    HostClosesVideo();
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(screen->stopOperation);
    Seconds(3.0f);
    EXPECT_EQ(declines, 0) << "the no-thanks button stays away after the reward";
    EXPECT_EQ(skips, 0);
    // Closed screens no longer listen.
    offer->Close();
    HostClosesVideo();
    EXPECT_EQ(rewards, 1);
}

// No video is ready in this test, so the decline button depends on the time since opening, about 2
// s, and not on an available video.
TEST_F(OfferTest, TheDeclineButtonFollowsTheVideoButton) {
    offer->Open();
    Seconds(1.9f);
    EXPECT_EQ(declines, 0);
    Seconds(0.2f);
    EXPECT_EQ(declines, 1);
}

}  // namespace
