// The common overlay and the flying rewards in a bare world: transitions and their
// timing, the fade under a pause, the gesture hint, counters, and the flyers' reports.
#include "ScreenStackFixture.h"

#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIThresholdTexture.h"
#include "engine/ui/UIWidget.h"
#include "game/screens/DiamondAnima.h"
#include "game/screens/DiamondAnimaPool.h"
#include "game/screens/UIFlowLightCtl.h"

namespace testing_screens {

using game::CommonUI;

// An overlay with the parts the tests look at. The pointers are null until BuildOverlay has run.
struct Overlay : ScreenStackFixture {
    CommonUI* overlay = nullptr;
    engine::GameObject* bg1 = nullptr;
    engine::GameObject* bg2 = nullptr;
    engine::GameObject* fade = nullptr;
    engine::GameObject* mask = nullptr;
    engine::GameObject* finger = nullptr;
    engine::UILabel* coinLabel = nullptr;

    // An overlay of the given transition style with its parts.
    void BuildOverlay(int style) {
        Build({});
        engine::GameObject* go = world->CreateObject("Overlay");
        // A part hangs under the overlay itself unless another parent is given.
        auto part = [&](const char* name, engine::GameObject* parent = nullptr) {
            return world->CreateObject(name, parent ? &parent->transform() : &go->transform());
        };
        engine::GameObject* item = part("NewTransItem");
        bg1 = part("TransBg01", item);
        bg1->AddComponent<engine::UIThresholdTexture>();
        bg2 = part("TransBg02", item);
        bg2->AddComponent<engine::UIThresholdTexture>();
        fade = part("FadeMask");
        fade->AddComponent<engine::UIWidget>();
        mask = part("TransMask");
        engine::GameObject* gestureRoot = part("Gesture");
        finger = part("Finger", gestureRoot);
        engine::GameObject* coinBar = part("CoinBar");
        coinLabel = part("Count", coinBar)->AddComponent<engine::UILabel>();
        overlay = go->AddComponent<CommonUI>();
        // Style 2 is the freezing cover. Style 0 leaves both flags false, which selects the two
        // groups that meet; only that style needs the group objects made further down.
        overlay->isNewTrans2 = style == 2;
        overlay->isNewTrans = style == 1;
        overlay->newTransItem = item;
        overlay->transBg01 = bg1;
        overlay->transBg02 = bg2;
        overlay->fadeMask = fade;
        overlay->transMask = mask;
        overlay->gestureGmo = gestureRoot;
        overlay->gesture = finger;
        overlay->coinGmo = coinBar;
        overlay->coinCount = coinLabel->gameObject();
        if (style == 0) {
            overlay->transGroup1 = part("Group1");
            overlay->transGroup2 = part("Group2");
            overlay->transItem1 = part("Item");
        }
        // The overlay is born after all its parts are assigned, and one frame runs before the test
        // takes over.
        world->Birth(go);
        Frame();
    }
    // Runs frames of real time, whatever the time scale.
    void RealSeconds(float s) {
        // Sixty frames make a second. Adding 0.5 rounds to the nearest frame, so a product that
        // lands just under a whole number does not lose one.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) Frame();
    }
};

TEST_F(Overlay, TheFreezingCoverHidesTheScreenAtThreeSecondsAndIsGoneAtFourPointThree) {
    BuildOverlay(2);
    int covered = 0, finished = 0;
    // The first callback runs when the screen is covered, the second when the transition is over.
    overlay->DoTransAnimation([&] { ++covered; }, [&] { ++finished; }, false);
    EXPECT_TRUE(overlay->isPlayTransMove);
    EXPECT_TRUE(mask->activeSelf());
    ASSERT_TRUE(overlay->transBgMat01);
    EXPECT_FLOAT_EQ(overlay->transBgMat01->GetFloat("_Threshold"), 1);
    RealSeconds(0.8f);
    EXPECT_LT(overlay->transBgMat01->GetFloat("_Threshold"), 1) << "the first cover freezes over";
    EXPECT_FLOAT_EQ(overlay->transBgMat02->GetFloat("_Threshold"), 1) << "the second starts later";
    // This reaches 2.95 s, just short of the cover; the next step goes to 3.05 s, just past it.
    RealSeconds(2.15f);
    EXPECT_EQ(covered, 0);
    RealSeconds(0.1f);
    EXPECT_EQ(covered, 1) << "covered 3 s after the start";
    // A threshold of 1 is the clear start and 0 is fully frozen over.
    EXPECT_FLOAT_EQ(overlay->transBgMat02->GetFloat("_Threshold"), 0);
    // A request while it runs does not start another.
    int second = 0;
    overlay->DoTransAnimation([&] { ++second; }, [&] { ++second; }, false);
    // Now at 4.05 s, with the melting under way but not done. The next 0.3 s pass its end at 4.3
    // s.
    RealSeconds(1.0f);
    EXPECT_LT(overlay->transBgMat01->GetFloat("_Alpha"), 1) << "the cover melts away";
    EXPECT_EQ(finished, 0);
    RealSeconds(0.3f);
    EXPECT_EQ(finished, 1) << "finished when the melting ends, 1.3 s after covering";
    EXPECT_FALSE(overlay->isPlayTransMove);
    EXPECT_FALSE(mask->activeSelf());
    // One more second gives the refused request time to run its callbacks, if it had been kept.
    RealSeconds(1.0f);
    EXPECT_EQ(second, 0) << "this style keeps the callbacks it started with";
    EXPECT_FALSE(bg1->activeSelf());
}

TEST_F(Overlay, TheMeetingGroupsRunTheNewestCallbacks) {
    BuildOverlay(0);
    int first = 0, newer = 0;
    overlay->DoTransAnimation([&] { ++first; }, [&] { ++first; }, false);
    RealSeconds(0.3f);
    // The second request comes before the groups meet and replaces the stored callbacks without
    // starting the movement again. Adding 1 on cover and 10 at the end tells the two apart: 11
    // means that each ran once.
    overlay->DoTransAnimation([&] { ++newer; }, [&] { newer += 10; }, false);
    RealSeconds(0.6f);
    EXPECT_EQ(newer, 1) << "covered when group 1 arrives, with the stored callback";
    RealSeconds(0.9f);
    EXPECT_EQ(newer, 11);
    EXPECT_EQ(first, 0);
    EXPECT_FALSE(overlay->isPlayTransMove);
}

TEST_F(Overlay, AFadeUnderAPauseDarkensAndWaitsForTimeToComeBack) {
    BuildOverlay(2);
    // With the time scale at 0 the darkening still has to finish, so it must run on real time,
    // while the way back runs on game time.
    Time::SetTimeScale(0);
    int between = 0, done = 0;
    overlay->DoFade([&] { ++between; }, [&] { ++done; });
    auto* w = fade->GetComponent<engine::UIWidget>();
    RealSeconds(0.3f);
    EXPECT_EQ(between, 1);
    EXPECT_FLOAT_EQ(w->alpha, 1);
    RealSeconds(2.0f);
    EXPECT_FLOAT_EQ(w->alpha, 1) << "the way back waits while time is stopped";
    EXPECT_EQ(done, 0);
    // The time scale is global, so it must be set back, both to let the fade finish here and for
    // the tests that follow.
    Time::SetTimeScale(1);
    RealSeconds(0.5f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(fade->activeSelf());
}

TEST_F(Overlay, TheGestureHintSwingsWhilePausedAndCountersShowShortNumbers) {
    BuildOverlay(2);
    Time::SetTimeScale(0);
    overlay->ShowGesture();
    EXPECT_FLOAT_EQ(finger->transform().localPosition().x, -195);
    RealSeconds(1.0f);
    // One swing takes a second each way, between -195 and 195. The tolerance of 1 unit allows for
    // the end falling between two frames.
    EXPECT_NEAR(finger->transform().localPosition().x, 195, 1);
    RealSeconds(1.0f);
    EXPECT_NEAR(finger->transform().localPosition().x, -195, 1);
    overlay->HideGesture();
    EXPECT_FALSE(overlay->gestureGmo->activeSelf());
    Time::SetTimeScale(1);

    // From the thousands on, a count is cut to one decimal and a k; 999 is still shown in full.
    overlay->UpdateCoin(12345);
    EXPECT_EQ(coinLabel->text, "12.3k");
    overlay->UpdateCoin(999);
    EXPECT_EQ(coinLabel->text, "999");
}

TEST_F(Overlay, TheBannerStripIsTheBannersPointsInUIUnitsDoubled) {
    // 55 points at the reference density on a 1280-pixel screen: 2 x 55 units.
    EXPECT_FLOAT_EQ(CommonUI::BannerBgHeight(160, 0, 1280), 110);
    // A denser, taller phone with a bottom inset: floor(2.625 x 55 + 48) = 192 pixels.
    EXPECT_FLOAT_EQ(CommonUI::BannerBgHeight(420, 48, 2340), 2 * 192 * 1280 / 2340.0f);
}

struct Flyers : ScreenStackFixture {
    engine::GameObject* icon = nullptr;
    engine::GameObject* pop = nullptr;
    engine::GameObject* holder = nullptr;
    // The holder is left unborn, so each test can add its own flyer component and give it the
    // icons before calling Birth.
    void Icons() {
        Build({});
        holder = world->CreateObject("Flyer");
        icon = world->CreateObject("Icon", &holder->transform());
        icon->AddComponent<engine::UIWidget>();
        pop = world->CreateObject("Pop", &holder->transform());
        pop->AddComponent<engine::UIWidget>();
    }
};

TEST_F(Flyers, TenIconsReportTenthsOfTheFlightAndTheEndInTheLastArrivalsFrame) {
    Icons();
    auto* flyer = holder->AddComponent<game::DiamondAnima>();
    flyer->flipDiamond = icon;
    flyer->idleDiamond = pop;
    world->Birth(holder);
    std::vector<float> parts;
    int finishes = 0;
    int partsAtFinish = -1;
    flyer->onFinishPart = [&](float progress) { parts.push_back(progress); };
    flyer->onFinish = [&] {
        ++finishes;
        // Stores how many reports had come in when the flight ended; 10 proves that the last part
        // was reported before the finish.
        partsAtFinish = static_cast<int>(parts.size());
    };
    flyer->ShowAnima({0, 0, 0}, {0, 500, 0});
    // At 0.4 s no icon of the first flight has arrived yet, so cancelling it leaves no report
    // behind. Ten reports in the end, not twenty, belong to the second flight alone.
    Seconds(0.4f);
    // A second flight cancels the first at once: no report for it.
    flyer->ShowAnima({0, 0, 0}, {300, 300, 0});
    EXPECT_TRUE(parts.empty());
    Seconds(2.5f);
    ASSERT_EQ(parts.size(), 10u);
    for (size_t i = 0; i < parts.size(); ++i) EXPECT_NEAR(parts[i], 0.1f * (i + 1), 1e-5);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(partsAtFinish, 10);
}

TEST_F(Flyers, PooledFlightsReportByIdAndTheEndComesOnlyAfterAll) {
    Icons();
    auto* pool = holder->AddComponent<game::DiamondAnimaPool>();
    pool->flipDiamond = icon;
    pool->idleDiamond = pop;
    pool->flipDiamondCount = 4;
    world->Birth(holder);
    // Twelve spare icons are made up front, enough for three flights of four.
    EXPECT_EQ(pool->flipItemDespawnList.size(), 12u);
    std::vector<std::pair<float, int>> parts;
    int finishes = 0;
    pool->onFinishPart = [&](float progress, int id) { parts.emplace_back(progress, id); };
    pool->onFinish = [&] { ++finishes; };
    pool->ShowAnima({{0, 0, 0}, {0, 400, 0}, 7}, true);
    // With false as the second argument a flight is taken only when none is running.
    pool->ShowAnima({{0, 0, 0}, {0, -400, 0}, 8}, false);  // refused: one runs already
    EXPECT_EQ(pool->flipList.size(), 1u);
    Seconds(0.2f);
    pool->ShowAnima({{0, 0, 0}, {200, 0, 0}, 9}, true);
    pool->ShowAnima({{0, 0, 0}, {200, 0, 0}, 10}, true);
    // Flights 7, 9 and 10 hold four icons each, and none has come back after 0.2 s, so all twelve
    // are out. Flight 11 therefore needs four new ones, which brings the total to 16.
    EXPECT_TRUE(pool->flipItemDespawnList.empty());
    pool->ShowAnima({{0, 0, 0}, {200, 0, 0}, 11}, true);  // more icons are made
    Seconds(3);
    int count7 = 0, count9 = 0;
    float last7 = 0;
    for (const auto& [progress, id] : parts) {
        if (id == 7) {
            ++count7;
            last7 = progress;
        }
        if (id == 9) ++count9;
    }
    EXPECT_EQ(count7, 4);
    EXPECT_EQ(count9, 4);
    EXPECT_FLOAT_EQ(last7, 1);
    // Four accepted flights with four icons each report 16 times, yet the finish is called once,
    // after the last of them.
    EXPECT_EQ(parts.size(), 16u);
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(pool->flipList.empty());
    EXPECT_EQ(pool->flipItemDespawnList.size(), 16u) << "every icon came back";
}

}  // namespace testing_screens

namespace testing_screens {

struct FlowLight : ScreenStackFixture {
    // The share group is set before the button is born. Buttons with the same group number get one
    // material between them, while -1 gives a button its own.
    game::UIFlowLightCtl* Button(const char* name, int group) {
        engine::GameObject* go = world->CreateObject(name);
        go->AddComponent<engine::UISprite>()->size = {300, 100};
        auto* light = go->AddComponent<game::UIFlowLightCtl>();
        light->ShareGroup = group;
        world->Birth(go);
        return light;
    }
};

TEST_F(FlowLight, ALightSweepsThenRestsAndButtonsOfAGroupShareOneMaterial) {
    Build({});
    // One sweep takes 1 s, followed by a rest of 0.5 s after the first and 2 s after the second.
    // The times are set before the buttons are made.
    ui->buttonLightTime = 1;
    ui->buttonLightMoveDelay1 = 0.5f;
    ui->buttonLightMoveDelay2 = 2;
    game::UIFlowLightCtl* a = Button("A", 0);
    game::UIFlowLightCtl* b = Button("B", 0);
    game::UIFlowLightCtl* own = Button("Own", -1);
    EXPECT_EQ(a->picMat, b->picMat);
    EXPECT_NE(a->picMat, own->picMat);
    EXPECT_EQ(ui->FlowLightUsers(0), 2);
    Frame();
    Seconds(0.5f);
    EXPECT_GT(a->powerVal, 0) << "mid-sweep the light shines";
    // The light starts at -0.3 and travels 0.77 in a one-second sweep, so halfway it stands near
    // 0.085.
    EXPECT_NEAR(a->mUvAdd, -0.3f + 0.77f * 0.5f, 0.03f);
    // About 1.25 s in, the sweep has ended and the first rest lasts until 1.5 s. The next step
    // goes to about 1.55 s, where the second phase has only just begun and its timer is still
    // small.
    Seconds(0.75f);
    EXPECT_FLOAT_EQ(a->powerVal, 0) << "resting after the sweep";
    Seconds(0.3f);
    EXPECT_EQ(a->moveIndex, 1) << "the second phase began after the first rest";
    EXPECT_LT(a->moveTimer, 0.2f);

    // Destroying a button gives up its share of the material, so the user count falls from 2 to 1,
    // and to 0 when the last one goes.
    world->Destroy(b->gameObject());
    EXPECT_EQ(ui->FlowLightUsers(0), 1) << "the material stays for the other button";
    a->StopFlow();
    EXPECT_FLOAT_EQ(a->picMat->GetFloat(game::UIFlowLightCtl::OffsetProperty), -0.3f);
    EXPECT_FLOAT_EQ(a->picMat->GetFloat(game::UIFlowLightCtl::PowerProperty), 0);
    // Half a second passes to show that a stopped light stays at its starting offset.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(a->mUvAdd, -0.3f) << "stopped";
    a->PlayFlow();
    Seconds(0.5f);
    EXPECT_GT(a->powerVal, 0);
    world->Destroy(a->gameObject());
    EXPECT_EQ(ui->FlowLightUsers(0), 0);
}

}  // namespace testing_screens
