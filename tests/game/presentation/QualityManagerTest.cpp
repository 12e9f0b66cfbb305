/*
 * Checks how a device is sorted into a quality class and what that class turns on. The
 * classification tests hand plain facts to Classify, or set the class on a manager by hand, and
 * need no services. The start tests install a scripted host, system info, settings, clock and
 * preferences, then run one update, in which the manager gathers the facts, picks the class and
 * applies it. The preferences outlive the world of each launch, and through them a second launch
 * knows that the class has already been reported.
 */
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/SystemInfo.h"
#include "engine/host/ScriptedHost.h"
#include "engine/prefs/MemoryPreferencesStore.h"
#include "engine/prefs/Prefs.h"
#include "game/presentation/QualityManager.h"

using namespace game;
using Q = QualityManager::Quality;

namespace {

// The order is graphics memory, RAM, API level, then screen width and height. The arguments are
// all plain numbers, so a swapped pair would still compile.
QualityManager::DeviceFacts Facts(int vm, int64_t ram, int api, int width, int height,
                                  std::string model = "") {
    QualityManager::DeviceFacts f;
    f.vm = vm;
    f.ram = ram;
    f.api = api;
    f.screenWidth = width;
    f.screenHeight = height;
    f.model = std::move(model);
    return f;
}

TEST(QualityClassification, RulesAndModelOverrides) {
    // Many rows differ from a neighbour in a single fact, which pins the limit between them. With
    // graphics memory 2048, RAM 4096 and a 1080 by 2340 screen, the API levels 28, 26, 25, 20 and
    // 17 give VeryGood, Good, Middle, Poor and VeryPoor.
    struct Case {
        const char* what;
        QualityManager::DeviceFacts facts;
        Q expected;
    } cases[] = {
        {"tiny graphics memory", Facts(150, 8000, 30, 1440, 3040), Q::VeryPoor},
        {"rule 2 passed, little RAM", Facts(250, 1500, 22, 720, 720), Q::Poor},
        {"rule 2: tall screen with little vm", Facts(250, 1500, 22, 720, 1280), Q::VeryPoor},
        {"rule 2: old API", Facts(250, 1500, 17, 720, 720), Q::VeryPoor},
        {"large vm, little RAM", Facts(2048, 900, 28, 1080, 2340), Q::VeryPoor},
        {"large vm, old API", Facts(2048, 4096, 17, 1080, 2340), Q::VeryPoor},
        {"API 20 is poor", Facts(2048, 4096, 20, 1080, 2340), Q::Poor},
        {"best phone", Facts(2048, 4096, 28, 1080, 2340), Q::VeryGood},
        {"API 26 is good", Facts(2048, 4096, 26, 1080, 2340), Q::Good},
        {"API 25 is middle", Facts(2048, 4096, 25, 1080, 2340), Q::Middle},
        {"exactly 720p passes rule 4", Facts(2048, 4096, 28, 720, 1280), Q::VeryGood},
        {"just under 720p", Facts(2048, 4096, 28, 720, 1270), Q::Poor},
        {"vm 1024 is middle", Facts(1024, 4096, 28, 1080, 2340), Q::Middle},
        {"RAM under 3000 is middle", Facts(2048, 2500, 28, 1080, 2340), Q::Middle},
        {"XT1662 forced poor", Facts(1024, 3500, 28, 1080, 1920, "XT1662"), Q::Poor},
        {"XT1662 with more RAM", Facts(1024, 4096, 28, 1080, 1920, "XT1662"), Q::Middle},
        {"Nexus 6P forced poor", Facts(1024, 2800, 28, 1440, 2560, "Nexus 6P"), Q::Poor},
        {"SM-J3308 forced poor", Facts(1024, 2800, 28, 1440, 2560, "SM-J3308"), Q::Poor},
        {"Nexus 6P with big vm", Facts(2048, 2800, 28, 1440, 2560, "Nexus 6P"), Q::Middle},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of what is expected, so the check fails if Classify leaves it
        // unwritten. The last case below starts it at false for the same reason.
        bool low = true;
        EXPECT_EQ(QualityManager::Classify(c.facts, &low), c.expected) << c.what;
        EXPECT_FALSE(low) << c.what;
    }
    bool low = false;
    // The flag is not the same as the lowest class: several rows above are VeryPoor too and leave
    // it down.
    EXPECT_EQ(QualityManager::Classify(Facts(100, 512, 16, 480, 800, "Galaxy Nexus"), &low),
              Q::VeryPoor);
    EXPECT_TRUE(low);
}

TEST(QualityClassification, QueriesAndFrameFactorPerClass) {
    // The time scale makes up for the lower frame rate, so their product stays near 60: 1.0 * 60,
    // 1.333 * 45 and 2.0 * 30.
    struct Case {
        Q q;
        bool shadow, highFps, small, middle, goodTrail, reduceRobot;
        float timeScale;
        int fps, aa;
    } cases[] = {
        {Q::VeryGood, true, true, true, true, true, false, 1.0f, 60, 4},
        {Q::Good, true, true, true, true, true, false, 1.0f, 60, 4},
        {Q::Middle, false, true, true, true, true, false, 1.333f, 45, 2},
        {Q::Poor, false, false, false, true, true, false, 2.0f, 30, 0},
        {Q::VeryPoor, false, false, false, false, false, true, 2.0f, 30, 0},
    };
    // This world is never updated, so the manager does not make its own choice over the class set
    // in the loop.
    World world;
    auto* qm = world.NewGameObject("q")->AddComponent<QualityManager>();
    for (auto c : cases) {
        qm->currQuality = c.q;
        EXPECT_EQ(qm->IsShowShadow(), c.shadow);
        EXPECT_EQ(qm->IsHighFps(), c.highFps);
        EXPECT_EQ(qm->IsShowSceneSmallItem(), c.small);
        EXPECT_EQ(qm->IsShowSceneMiddleItem(), c.middle);
        EXPECT_EQ(qm->IsShowGoodTrail(), c.goodTrail);
        EXPECT_EQ(qm->IsReduceRobot(), c.reduceRobot);
        EXPECT_FLOAT_EQ(qm->GetTimeScale(), c.timeScale);
        EXPECT_EQ(QualityManager::TargetFrameRate(c.q), c.fps);
        EXPECT_EQ(QualityManager::AntiAliasing(c.q), c.aa);
    }
}

// Each service is declared right after the object it points to. Members are destroyed in reverse
// order, so a service is always withdrawn before its object goes; keep the pairs in this order.
struct QualityStartFixture : ::testing::Test {
    engine::MemoryPreferencesStore store;
    engine::ScopedService<engine::PreferencesStore> prefs{&store};
    engine::ScriptedHost host;
    engine::ScopedService<engine::HostActivity> installedHost{&host};
    engine::SystemInfo info;
    engine::ScopedService<engine::SystemInfo> installedInfo{&info};
    engine::QualitySettings settings;
    engine::ScopedService<engine::QualitySettings> installedSettings{&settings};
    engine::Clock clock;
    engine::ScopedService<engine::Clock> installedClock{&clock};

    // One launch: the first run of the manager decides and applies the class.
    void StartOnce() {
        // The world lives for one launch only, while the store and the host belong to the fixture
        // and carry over to the next.
        World world;
        auto* qm = world.NewGameObject("q")->AddComponent<QualityManager>();
        world.RunUpdate();
        // Copied out because the manager goes away with the world at the end of this method.
        lastQuality = qm->currQuality;
    }
    Q lastQuality = Q::VeryGood;
};

TEST_F(QualityStartFixture, FirstRunDecidesAppliesAndReportsOncePerInstall) {
    // With the same graphics memory, API level and screen, the table above gives VeryPoor for 900
    // of RAM and Middle for 2500; 1800 lies between them and gives Poor.
    host.SetLong("getPhoneMemory", 1800);
    host.SetInt("getAPILevel", 28);
    host.SetString("getModel", "Pixel");
    info.graphicsMemorySize = 2048;
    info.screenWidth = 1080;
    info.screenHeight = 2340;
    // The capture has to exist before the launch, since the line is written during it.
    engine::LogCapture log;
    StartOnce();
    EXPECT_EQ(lastQuality, Q::Poor);
    EXPECT_EQ(clock.targetFrameRate, 30);
    EXPECT_FALSE(settings.shadows);
    EXPECT_EQ(settings.antiAliasing, 0);
    // One line naming every fact it was decided on, in order.
    ASSERT_EQ(log.Count("QualityManager: model="), 1);
    // The values after engineMemory and gleVersion are not checked, so the line is matched in
    // pieces around them.
    EXPECT_TRUE(log.Contains("QualityManager: model=Pixel ram=1800 engineMemory="));
    EXPECT_TRUE(log.Contains(" vm=2048 gleVersion="));
    EXPECT_TRUE(log.Contains(" api=28 screen.width=1080 screen.height=2340 quality=Poor"));
    ASSERT_EQ(host.CountCalls("flurryLogEventMap"), 1);
    // Poor is reported under the name the analytics service has for class 3.
    for (auto& call : host.calls()) {
        if (call.method == "flurryLogEventMap") {
            EXPECT_EQ(call.args,
                      (std::vector<std::string>{"PhoneQuality", "VeryPoorPhone", "times"}));
        }
    }
    // This mark in the preferences is what keeps the second launch from reporting again.
    EXPECT_EQ(Prefs::GetInt("Flurry_Record_PhoneQuality", 0), 1);
    StartOnce();
    EXPECT_EQ(host.CountCalls("flurryLogEventMap"), 1);  // not again on the next launch
}

TEST_F(QualityStartFixture, AForcedClassWinsOverTheMeasuredOne) {
    host.SetLong("getPhoneMemory", 8000);
    host.SetInt("getAPILevel", 30);
    engine::ComponentRegistry::Instance()
        .Register<QualityManager>("QualityManager")
        .Field("forcedQuality", &QualityManager::forcedQuality);
    World world;
    auto* qm = world.NewGameObject("q")->AddComponent<QualityManager>();
    // Has to be set before the update, because the first update makes the choice. The frame rate
    // of 45 and the anti-aliasing of 2 then show that the forced class was also applied.
    qm->forcedQuality = "Middle";
    world.RunUpdate();
    EXPECT_EQ(qm->currQuality, Q::Middle);
    EXPECT_EQ(clock.targetFrameRate, 45);
    EXPECT_EQ(settings.antiAliasing, 2);
}

}  // namespace
