/*
 * Drives a DesktopHost by named calls such as "internalShowVideoAds", moves its clock with Update,
 * and checks the ad card, the readiness answers and the callback messages that result. Time passes
 * only through Update, so countdowns are exact and no test sleeps. A call changes the host's
 * overlay state, a press or the clock ends the card, and the outcome waits as a message until the
 * test takes it. The AdOverlay tests put screen coordinates or SDL events in front of the same
 * host and check which ones the card consumes.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/AdOverlay.h"
#include "engine/app/SdlEvents.h"
#include "engine/host/DesktopHost.h"

using namespace engine;
using Kind = DesktopHost::Overlay::Kind;

namespace {

// The durations differ from one another, so a test that passes cannot have mixed up two timers.
// The expected times in the tests below are worked out from these values; change them together.
DesktopHost::Settings Settings(DesktopHost::AdReadiness ads = DesktopHost::AdReadiness::Ready) {
    DesktopHost::Settings s;
    s.ads = ads;
    s.videoSeconds = 3;
    s.interstitialSeconds = 2;
    s.slowReadySeconds = 8;
    s.phoneMemoryMegabytes = 3000;
    return s;
}

// Taking empties the queue: a second call returns just what was sent since the first. Tests rely
// on this when they read at(0) after an earlier card has already reported.
std::vector<HostActivity::Message> Take(DesktopHost& host) {
    std::vector<HostActivity::Message> out;
    host.TakeMessages(out);
    return out;
}

TEST(DesktopHost, ARewardedVideoCountsDownThenOnlyCloseAfterTheEndPays) {
    DesktopHost host(Settings());
    ASSERT_TRUE(host.CallBool("internalIsVideoAdsReady"));
    host.CallVoid("internalShowVideoAds");
    EXPECT_EQ(host.overlay().kind, Kind::RewardedVideo);
    EXPECT_FALSE(host.CallBool("internalIsVideoAdsReady"));  // one card at a time
    // One of the 3 seconds passes, so 2 remain. The 2.5 seconds added further down bring the total
    // to 3.5, past the end.
    host.Update(1.0f);
    host.PressClose();  // too early: nothing
    EXPECT_EQ(host.overlay().kind, Kind::RewardedVideo);
    EXPECT_NEAR(host.overlay().remaining, 2.0f, 1e-4);
    host.Update(2.5f);
    EXPECT_TRUE(host.overlay().canClose);
    // Reaching the end sends nothing by itself; the closed message comes from the press that
    // follows.
    EXPECT_TRUE(Take(host).empty());
    host.PressClose();
    EXPECT_EQ(host.overlay().kind, Kind::None);
    auto messages = Take(host);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].method, "VideoAdsClosedCallBack");
}

TEST(DesktopHost, SkippingAVideoSendsTheSkipCallbackAndNoReward) {
    DesktopHost host(Settings());
    host.CallVoid("internalShowVideoAds");
    host.Update(0.5f);
    host.PressSkip();
    auto messages = Take(host);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].method, "VideoAdsSkippedCallBack");
    EXPECT_EQ(host.overlay().kind, Kind::None);
}

TEST(DesktopHost, ReadinessFollowsTheSetting) {
    DesktopHost never(Settings(DesktopHost::AdReadiness::Never));
    EXPECT_FALSE(never.CallBool("internalIsVideoAdsReady"));
    EXPECT_FALSE(never.CallBool("IsInterstitialAdReady"));
    // Showing an ad that is not ready opens no card, so the host stays at Kind::None.
    never.CallVoid("internalShowVideoAds");
    EXPECT_EQ(never.overlay().kind, Kind::None);

    // Slow starts out ready and becomes unready after a card has been shown. The wait is
    // slowReadySeconds, 8 here: after 5.0 seconds it is still unready, after 5.0 + 3.5 = 8.5 it is
    // ready again.
    DesktopHost slow(Settings(DesktopHost::AdReadiness::Slow));
    EXPECT_TRUE(slow.CallBool("internalIsVideoAdsReady"));
    slow.CallVoid("internalShowVideoAds");
    slow.PressSkip();
    slow.Update(5.0f);
    EXPECT_FALSE(slow.CallBool("internalIsVideoAdsReady"));
    slow.Update(3.5f);
    EXPECT_TRUE(slow.CallBool("internalIsVideoAdsReady"));
}

TEST(DesktopHost, AnInterstitialClosesItselfAndAHeadlessVideoClosesItself) {
    DesktopHost host(Settings());
    host.CallVoid("internalShowAdsInterstitial");
    EXPECT_EQ(host.overlay().kind, Kind::Interstitial);
    // 2.1 is just past the 2 interstitial seconds, so the card goes without a press and still
    // leaves one message.
    host.Update(2.1f);
    EXPECT_EQ(host.overlay().kind, Kind::None);
    ASSERT_EQ(Take(host).size(), 1u);

    DesktopHost::Settings s = Settings();
    // With autoClose the end of the countdown acts like the close press, so a run with nobody to
    // press still gets the closed callback.
    s.autoClose = true;
    DesktopHost headless(s);
    headless.CallVoid("internalShowVideoAds");
    headless.Update(3.1f);
    auto messages = Take(headless);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].method, "VideoAdsClosedCallBack");
}

TEST(DesktopHost, DeviceFactsBannerAndAnalytics) {
    auto dir = std::filesystem::path(PD_TEST_BINARY_DIR) / "test-data" / "desktop-host";
    // The event count below is exact, so the test starts from an empty directory where no earlier
    // run's lines can add to it.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    DesktopHost::Settings s = Settings();
    s.dataDir = dir;
    DesktopHost host(s);
    EXPECT_EQ(host.CallLong("getPhoneMemory"), 3000);
    EXPECT_EQ(host.CallInt("getAPILevel"), 28);
    EXPECT_EQ(host.CallString("getModel"), "Linux desktop");
    EXPECT_EQ(host.CallString("GetGLEVersion"), "3.0");
    EXPECT_TRUE(host.CallBool("GetIsTypeA"));
    EXPECT_GT(DesktopHost::ReadSystemMemoryMegabytes(), 0);
    host.CallVoid("internalShowAdsBanner");
    EXPECT_TRUE(host.bannerVisible());
    host.CallVoid("internalHideAdsBanner");
    EXPECT_FALSE(host.bannerVisible());
    EXPECT_TRUE(host.loadingCoverVisible());
    host.CallVoid("internalHideFakeLoading");
    EXPECT_FALSE(host.loadingCoverVisible());
    host.CallVoid("flurryLogEventMap", {"PhoneQuality", "GoodPhone", "times"});
    host.CallVoid("flurryLogEventMap", {"Ads", "Ads_Reward", "Ads_Reward_Sum"});
    // The file is read while the host is still alive, so each event must have reached the disk by
    // the time its call returned.
    std::ifstream in(host.analyticsFile());
    std::string line;
    // The file holds one JSON object per line, and the three call arguments land in title, name
    // and value in that order.
    std::vector<nlohmann::json> events;
    while (std::getline(in, line)) events.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["title"], "PhoneQuality");
    EXPECT_EQ(events[0]["name"], "GoodPhone");
    EXPECT_EQ(events[1]["value"], "Ads_Reward_Sum");
}

TEST(AdOverlay, PressesReachTheButtonsOfTheCardAndNothingElse) {
    const int w = 540, h = 960;
    const AdOverlay::Layout l = AdOverlay::ComputeLayout(w, h);
    // Layout rectangles count y from the bottom, so the centre has to be flipped. A rectangle with
    // y 100 and height 40 has its centre at 120, which is 840 from the top of a 960 window.
    auto centreTopLeft = [&](const Rect& r) {  // press coordinates count from the top
        return std::pair<float, float>{r.x + r.width / 2, h - (r.y + r.height / 2)};
    };
    DesktopHost host(Settings());
    auto [sx, sy] = centreTopLeft(l.skipButton);
    auto [cx, cy] = centreTopLeft(l.closeButton);
    EXPECT_FALSE(AdOverlay::Press(host, sx, sy, w, h));  // no card: the game gets it

    host.CallVoid("internalShowVideoAds");
    EXPECT_TRUE(AdOverlay::Press(host, 5, 5, w, h));    // swallowed, nothing happens
    EXPECT_TRUE(AdOverlay::Press(host, cx, cy, w, h));  // close is not there yet
    EXPECT_EQ(host.overlay().kind, Kind::RewardedVideo);
    host.Update(3.5f);
    EXPECT_TRUE(AdOverlay::Press(host, sx, sy, w, h));  // skip is gone once it can close
    EXPECT_EQ(host.overlay().kind, Kind::RewardedVideo);
    EXPECT_TRUE(AdOverlay::Press(host, cx, cy, w, h));
    EXPECT_EQ(host.overlay().kind, Kind::None);
    EXPECT_EQ(Take(host).at(0).method, "VideoAdsClosedCallBack");

    host.CallVoid("internalShowVideoAds");
    EXPECT_TRUE(AdOverlay::Press(host, sx, sy, w, h));
    EXPECT_EQ(Take(host).at(0).method, "VideoAdsSkippedCallBack");
}

TEST(AdOverlay, TheCardKeepsPressesFromTheGameButLetsReleasesThrough) {
    DesktopHost host(Settings());
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 10;
    // Copied from the press, so the two events differ in type alone and the different answers
    // below can come from nothing else.
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    EXPECT_FALSE(AdOverlayTakesEvent(host, down, 540, 960));
    host.CallVoid("internalShowAdsInterstitial");
    // True means the card consumed the event and the game must not see it. The release gives false
    // even with the card up, so a press that began before the card appeared can still end in the
    // game.
    EXPECT_TRUE(AdOverlayTakesEvent(host, down, 540, 960));
    EXPECT_FALSE(AdOverlayTakesEvent(host, up, 540, 960));
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    host.Update(3);  // the interstitial went
    host.CallVoid("internalShowVideoAds");
    // The countdown has just started, so B takes the skip path and not the close path.
    EXPECT_TRUE(AdOverlayTakesEvent(host, pad, 540, 960));
    EXPECT_EQ(host.overlay().kind, Kind::None);  // B skipped it
}

TEST(AdOverlay, LayoutFitsEveryAspectRatio) {
    struct Case {
        int w, h;
    } cases[] = {{540, 960}, {1080, 1920}, {720, 1600}, {1200, 1600}, {1920, 1080}, {320, 480}};
    // The half pixel of slack on the right and top edges allows for rounding in the float layout;
    // the left and bottom edges get none.
    for (auto c : cases) {
        const AdOverlay::Layout l = AdOverlay::ComputeLayout(c.w, c.h);
        for (const Rect& r : {l.card, l.skipButton, l.closeButton, l.banner}) {
            EXPECT_GE(r.x, 0) << c.w << "x" << c.h;
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.width, c.w + 0.5f);
            EXPECT_LE(r.y + r.height, c.h + 0.5f);
        }
        EXPECT_LT(l.skipButton.x + l.skipButton.width, l.closeButton.x);  // never overlap
        EXPECT_GE(l.skipButton.y, l.card.y);
    }
}

}  // namespace
