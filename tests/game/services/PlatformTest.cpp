/*
 * Checks the bridge between the game and its host activity in both directions. Static calls go out
 * to a scripted host that records them and returns prepared answers, or give fallbacks when no
 * host is installed; callbacks from the host come in through a bridge component in the world. The
 * fixture keeps preferences in memory and steps the world by hand, so tests that wait for a
 * frame's work call Frame themselves.
 */
#include <gtest/gtest.h>

#include "engine/host/ScriptedHost.h"
#include "engine/prefs/MemoryPreferencesStore.h"
#include "engine/prefs/Prefs.h"
#include "game/run/GameController.h"
#include "game/services/Platform.h"

using namespace game;

namespace {

// The store and the world are declared before the services that point to them, so they outlive
// them on teardown.
struct PlatformFixture : ::testing::Test {
    engine::MemoryPreferencesStore store;
    engine::ScopedService<engine::PreferencesStore> prefs{&store};
    World world;
    engine::ScopedService<World> installedWorld{&world};

    // One step of a sixtieth of a second. The flush comes last, so an object destroyed during the
    // frame can still be found until the frame is over.
    void Frame() {
        world.clock().BeginFrame(1.0f / 60);
        world.RunUpdate();
        world.RunInvokes();
        world.RunLateUpdate();
        world.FlushDestroyed();
    }
};

TEST_F(PlatformFixture, WithoutAHostEveryQueryAnswersItsFallback) {
    // The rest of the test means something only while no host is installed.
    ASSERT_EQ(Platform::Host(), nullptr);
    EXPECT_FALSE(Platform::IsBannerAdsReady());
    EXPECT_FALSE(Platform::IsInterstitialAdReady());
    EXPECT_EQ(Platform::GetPhoneModel(), "");
    EXPECT_EQ(Platform::GetPhoneMemory(), 400);
    EXPECT_EQ(Platform::GetAPILevel(), 20);
    EXPECT_FLOAT_EQ(Platform::GetGLEVersion(), 3.0f);
    EXPECT_EQ(Platform::GetLogoSize().width, 0);
    EXPECT_EQ(Platform::GetLogoSize().height, 0);
    EXPECT_TRUE(Platform::IsTypeA());
    // The video readiness falls back to the run controller's test flag.
    EXPECT_FALSE(Platform::IsVideoAdsReady());
    // Until now there was no controller and the answer was false; with one in the world, its flag
    // decides.
    auto* run = world.NewGameObject("Game")->AddComponent<GameController>();
    run->isVideoAdReady = true;
    EXPECT_TRUE(Platform::IsVideoAdsReady());
    Platform::ShowVideoAds();  // nothing to call: no crash
}

TEST_F(PlatformFixture, EachOperationCallsItsNamedHostMethod) {
    engine::ScriptedHost host;
    engine::ScopedService<engine::HostActivity> installed{&host};
    // The answers are stored by method name and type: the memory is a long, the API level an int,
    // and the GL version a string that the bridge turns into the number 3.2.
    host.SetLong("getPhoneMemory", 3072);
    host.SetInt("getAPILevel", 29);
    host.SetString("getModel", "XT1662");
    host.SetString("GetGLEVersion", "3.2");
    host.SetBool("internalIsVideoAdsReady", true);
    EXPECT_EQ(Platform::GetPhoneMemory(), 3072);
    EXPECT_EQ(Platform::GetAPILevel(), 29);
    EXPECT_EQ(Platform::GetPhoneModel(), "XT1662");
    EXPECT_FLOAT_EQ(Platform::GetGLEVersion(), 3.2f);
    EXPECT_TRUE(Platform::IsVideoAdsReady());
    struct Case {
        void (*op)();
        const char* method;
    } cases[] = {{Platform::ShowAdsBanner, "internalShowAdsBanner"},
                 {Platform::HideAdsBanner, "internalHideAdsBanner"},
                 {Platform::ShowAdsInterstitial, "internalShowAdsInterstitial"},
                 {Platform::ShowVideoAds, "internalShowVideoAds"},
                 {Platform::HideFakeLoading, "internalHideFakeLoading"},
                 {Platform::SetNotificationAlarm, "setNotificationAlarm"},
                 {Platform::CancelAllNotificationAlarm, "CancelAllNotification"}};
    for (auto c : cases) {
        // Cleared in each round, so the count belongs to this one operation.
        host.ClearCalls();
        c.op();
        EXPECT_EQ(host.CountCalls(c.method), 1) << c.method;
    }
    host.ClearCalls();
    Platform::FlurryLogEventMap("PhoneQuality", "GoodPhone", "times");
    // An assertion, since the next line reads the first call and needs it to exist.
    ASSERT_EQ(host.calls().size(), 1u);
    EXPECT_EQ(host.calls()[0].args,
              (std::vector<std::string>{"PhoneQuality", "GoodPhone", "times"}));
}

TEST_F(PlatformFixture, ASecondBridgeDestroysItself) {
    world.NewGameObject("Platform")->AddComponent<Platform>();
    // Capturing starts after the first bridge exists, so the message can come only from the
    // second.
    engine::LogCapture log;
    GameObject* second = world.NewGameObject("Platform (1)");
    second->AddComponent<Platform>();
    EXPECT_TRUE(
        log.Contains("There is already an instance created (Platform (1)). Destroying new one."));
    // The second bridge is gone after a frame; the first one, created earlier, stays.
    Frame();
    EXPECT_EQ(world.Find("Platform (1)"), nullptr);
    EXPECT_NE(world.Find("Platform"), nullptr);
}

TEST_F(PlatformFixture, RatingCreatesTheBridgeAndRemembersTheSubmission) {
    engine::ScriptedHost host;
    engine::ScopedService<engine::HostActivity> installed{&host};
    // No bridge exists yet, so the one found after Rating was made by that call.
    EXPECT_EQ(Platform::instance(), nullptr);
    Platform::Rating();
    EXPECT_NE(Platform::instance(), nullptr);
    EXPECT_EQ(host.CountCalls("internalRating"), 1);
    EXPECT_TRUE(Platform::IsSubmitRate());
    // The submission is also written to the preferences, where a bridge created later picks it up.
    EXPECT_EQ(Prefs::GetInt("PlayerPrefs_SubmitRate", 0), 1);
}

TEST_F(PlatformFixture, HostCallbacksAreLoggedAndFocusSchedulesReminders) {
    engine::ScriptedHost host;
    engine::ScopedService<engine::HostActivity> installed{&host};
    world.NewGameObject("Platform")->AddComponent<Platform>();
    engine::LogCapture log;
    host.SendCallback("VideoAdsClosedCallBack", "reward");
    host.SendCallback("VideoAdsSkippedCallBack", "reward");
    // An unknown callback name is not an error: it is only logged.
    host.SendCallback("NoSuchCallBack", "x");
    // The log is read after a frame has run, so callbacks handled during the frame count as well.
    Frame();
    EXPECT_TRUE(log.Contains("video ads callback : reward"));
    EXPECT_TRUE(log.Contains("video ads skipped callback : reward"));
    EXPECT_TRUE(log.Contains("unknown callback NoSuchCallBack"));
    // Losing the focus sets the reminder alarm, and regaining it cancels the alarms.
    world.BroadcastApplicationFocus(false);
    EXPECT_EQ(host.CountCalls("setNotificationAlarm"), 1);
    world.BroadcastApplicationFocus(true);
    EXPECT_EQ(host.CountCalls("CancelAllNotification"), 1);
}

TEST_F(PlatformFixture, TheSubmittedRatingIsReadBackOnCreation) {
    // The values must be stored before the component is added, because it reads them when it is
    // created. The bonus time stays text all the way.
    store.SetInt("PlayerPrefs_SubmitRate", 1);
    store.SetInt("BonusCount", 3);
    store.SetString("BonusTime", "1766400000");
    auto* bridge = world.NewGameObject("Platform")->AddComponent<Platform>();
    EXPECT_TRUE(Platform::IsSubmitRate());
    EXPECT_EQ(bridge->bonusCount(), 3);
    EXPECT_EQ(bridge->bonusTime(), "1766400000");
}

}  // namespace
