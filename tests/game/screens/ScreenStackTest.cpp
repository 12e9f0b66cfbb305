/*
 * Checks the rules of the screen stack: what opening and closing does to the screens below, and
 * which screen the game's messages bring up. The first tests call OpenUI and CloseUI directly and
 * compare the journal and the stack. The later ones set the level state that the rules read,
 * broadcast start, hide loading, restart or complete, and let time pass where a delay is part of
 * the rule. State on the managers can be set only after Build has made them.
 */
#include "ScreenStackFixture.h"

#include "engine/prefs/Prefs.h"

namespace testing_screens {

using Journal = std::vector<std::string>;

struct ScreenStack : ScreenStackFixture {};

TEST_F(ScreenStack, AScreenThatHidesOthersClosesEveryOpenScreenTopFirst) {
    Build({UIType::mainUI, UIType::pauseUI, UIType::quitUI, UIType::successUI},
          {UIType::pauseUI, UIType::quitUI});
    ui->OpenUI(UIType::mainUI);
    ui->OpenUI(UIType::pauseUI);
    ui->OpenUI(UIType::quitUI);
    // Clears the hooks of the three opens, so the comparison below covers the last open alone.
    journal.clear();
    ui->OpenUI(UIType::successUI);
    // The new screen becomes active only after the old ones are closed, and those go from the top
    // of the stack down.
    EXPECT_EQ(journal, (Journal{"quitUI.OnInactive", "pauseUI.OnInactive", "mainUI.OnInactive",
                                "successUI.OnActive"}));
    EXPECT_EQ(Stack(), (Journal{"successUI"}));
    for (UIType k : {UIType::mainUI, UIType::pauseUI, UIType::quitUI})
        EXPECT_EQ(Screen(k)->uiState, UIState::inactive);
}

TEST_F(ScreenStack, ADialogFreezesTheMenuAndClosingItUnfreezesIt) {
    // Only the quit dialog is listed as a dialog, so opening it leaves the menu on the stack.
    Build({UIType::mainUI, UIType::quitUI}, {UIType::quitUI});
    ui->OpenUI(UIType::mainUI);
    ui->OpenUI(UIType::quitUI);
    RecordingScreen* menu = Screen(UIType::mainUI);
    EXPECT_EQ(Stack(), (Journal{"mainUI", "quitUI"}));
    EXPECT_EQ(menu->uiState, UIState::freeze);
    EXPECT_TRUE(menu->IsStopOption()) << "the menu's buttons are locked behind the dialog";

    ui->CloseUI();
    EXPECT_EQ(Stack(), (Journal{"mainUI"}));
    EXPECT_EQ(menu->uiState, UIState::active);
    EXPECT_FALSE(menu->IsStopOption());
    // The menu returns through OnUnFreeze and not through a second OnActive, because it was never
    // closed.
    EXPECT_EQ(journal.back(), "mainUI.OnUnFreeze");
}

TEST_F(ScreenStack, OpeningAKindAlreadyOpenOrFrozenChangesNothing) {
    Build({UIType::mainUI, UIType::quitUI}, {UIType::quitUI});
    ui->OpenUI(UIType::mainUI);
    ui->OpenUI(UIType::quitUI);
    const Journal before = journal;
    ui->OpenUI(UIType::quitUI);  // open, in front
    // The menu hides others, so if this open were carried out it would close the dialog; a frozen
    // screen must count as open.
    ui->OpenUI(UIType::mainUI);  // frozen behind the dialog
    EXPECT_EQ(journal, before);
    EXPECT_EQ(Stack(), (Journal{"mainUI", "quitUI"}));
    EXPECT_EQ(Screen(UIType::mainUI)->uiState, UIState::freeze);
}

TEST_F(ScreenStack, ClosingTheLastScreenLeavesTheStackEmptyAndAnotherCloseDoesNothing) {
    Build({UIType::mainUI});
    ui->OpenUI(UIType::mainUI);
    ui->CloseUI();
    EXPECT_TRUE(ui->currShowUI.empty());
    EXPECT_EQ(Screen(UIType::mainUI)->uiState, UIState::inactive);
    journal.clear();
    // With nothing on the stack the call must return without running a hook.
    ui->CloseUI();
    EXPECT_TRUE(journal.empty());
}

TEST_F(ScreenStack, ClosingAScreenThatHidOthersBringsNothingBack) {
    // Neither kind is a dialog, so opening the map closes the menu for good instead of freezing
    // it, and nothing is left to come back.
    Build({UIType::mainUI, UIType::MapUI});
    ui->OpenUI(UIType::mainUI);
    ui->OpenUI(UIType::MapUI);
    ui->CloseUI();
    EXPECT_TRUE(ui->currShowUI.empty());
    EXPECT_EQ(Screen(UIType::mainUI)->uiState, UIState::inactive);
}

TEST_F(ScreenStack, AKindWithNoScreenIsLoggedAndChangesNothing) {
    Build({UIType::mainUI});
    ui->OpenUI(UIType::mainUI);
    journal.clear();
    // The missing screen must be noticed before anything is closed, or the menu would be lost with
    // nothing in its place.
    ui->OpenUI(UIType::FailUI);
    EXPECT_TRUE(log.Contains("UIManager : no screen registered for UIType.FailUI"));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Stack(), (Journal{"mainUI"}));
    EXPECT_EQ(ui->GetBaseUI(UIType::FailUI), nullptr);
    EXPECT_EQ(ui->GetBaseUI(UIType::mainUI), Screen(UIType::mainUI));
}

TEST_F(ScreenStack, RegisteredScreensWaitHiddenUntilOpened) {
    Build({UIType::mainUI, UIType::pauseUI}, {UIType::pauseUI});
    // Build never opens a screen, so it is the birth of the manager that has to leave them
    // switched off.
    EXPECT_FALSE(Screen(UIType::mainUI)->gameObject()->activeSelf());
    EXPECT_FALSE(Screen(UIType::pauseUI)->gameObject()->activeSelf());
    EXPECT_TRUE(ui->currShowUI.empty());
}

TEST_F(ScreenStack, TheGameStartOpensTheLoadingScreen) {
    Build({UIType::LoadingUI, UIType::mainUI});
    Messenger::Broadcast(game::ConstantVar::Messenger_StartGame);
    EXPECT_EQ(Stack(), (Journal{"LoadingUI"}));
}

// One start of the game: the level state going in, the name of the first screen expected, and
// whether the gesture hint shows with it.
struct FirstScreenCase {
    const char* name;
    int level;
    bool bonus;
    bool dailyMission;
    const char* first;
    bool gesture;
};

// Found by GoogleTest through the argument's type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const FirstScreenCase& c, std::ostream* os) {
    *os << c.name;
}

struct FirstScreen : ScreenStackFixture, testing::WithParamInterface<FirstScreenCase> {};

TEST_P(FirstScreen, AfterLoadingTheLevelDecidesTheFirstScreenAndTheRaceInputOpensLater) {
    const FirstScreenCase& c = GetParam();
    // Set before Build, so the switch is already in place when the managers come to life.
    if (c.dailyMission) settings.Set("ABTest.IsShowDailyMission", true);
    Build({UIType::LoadingUI, UIType::mainUI, UIType::gameUI, UIType::BonusMainUI,
           UIType::MissionUI});
    levels->currLevel = c.level;
    levels->isBonusLevel = c.bonus;
    Frame();
    Messenger::Broadcast(game::ConstantVar::Messenger_StartGame);
    // The start message opened the loading screen, and this one has to replace it with the first
    // screen.
    Messenger::Broadcast(game::ConstantVar::Messenger_HideLoading);
    EXPECT_EQ(Stack(), (Journal{c.first}));
    EXPECT_EQ(gesture->activeSelf(), c.gesture);
    EXPECT_FALSE(receiver->isOpen);
    // Three frames, 0.05 s, are still inside the 0.1 s delay. The next wait runs on to 0.12 s,
    // reached at the eighth frame at about 0.133 s, so the receiver must be open by then.
    Seconds(0.05f);
    EXPECT_FALSE(receiver->isOpen);
    Seconds(0.07f);
    EXPECT_TRUE(receiver->isOpen) << "the race input opens 0.1 s after the first screen";
    if (std::string(c.first) == "MissionUI") {
        // The mission screen leads on to the menu when it closes itself.
        RecordingScreen* mission = Screen(UIType::MissionUI);
        // The manager leaves one hook on the mission screen. A recording screen never closes
        // itself, so the test closes it and runs the hook by hand.
        ASSERT_EQ(mission->onClose.size(), 1u);
        ui->CloseUI();
        for (auto& hook : mission->onClose) hook();
        EXPECT_EQ(Stack(), (Journal{"mainUI"}));
    }
}

// The tutorial is listed with and without the daily missions: level 0 goes to the HUD either way,
// while level 3 gives way to the mission screen when they are on.
INSTANTIATE_TEST_SUITE_P(
    Screens, FirstScreen,
    testing::Values(FirstScreenCase{"tutorial", 0, false, false, "gameUI", true},
                    FirstScreenCase{"bonus", 4, true, false, "BonusMainUI", false},
                    FirstScreenCase{"normal", 3, false, false, "mainUI", false},
                    FirstScreenCase{"tutorialEvenWithMissions", 0, false, true, "gameUI", true},
                    FirstScreenCase{"missions", 3, false, true, "MissionUI", false}),
    [](const testing::TestParamInfo<FirstScreenCase>& info) { return info.param.name; });

TEST_F(ScreenStack, WhenTheFirstScreenIsMissingTheLoadingScreenStillGoes) {
    // The main menu is not built yet: the race must not stay hidden behind the loading.
    Build({UIType::LoadingUI});
    // Level 3 asks for the main menu, which has no screen here. The request is logged, and the
    // loading screen must close all the same.
    levels->currLevel = 3;
    Messenger::Broadcast(game::ConstantVar::Messenger_StartGame);
    Messenger::Broadcast(game::ConstantVar::Messenger_HideLoading);
    EXPECT_TRUE(ui->currShowUI.empty());
    EXPECT_EQ(Screen(UIType::LoadingUI)->uiState, UIState::inactive);
    EXPECT_TRUE(log.Contains("UIManager : no screen registered for UIType.mainUI"));
}

TEST_F(ScreenStack, ARestartOpensTheTutorialHudOrTheMenu) {
    Build({UIType::mainUI, UIType::gameUI, UIType::pauseUI}, {UIType::pauseUI});
    levels->currLevel = 0;
    // A dialog is open when the restart comes, so the restart also has to clear it from the stack.
    ui->OpenUI(UIType::pauseUI);
    Messenger::Broadcast(game::ConstantVar::Messenger_Restart);
    EXPECT_EQ(Stack(), (Journal{"gameUI"}));
    EXPECT_TRUE(gesture->activeSelf());

    // The same stack restarts a second time, now on a normal level, so the HUD and the pause
    // dialog over it both give way to the menu.
    levels->currLevel = 2;
    ui->OpenUI(UIType::pauseUI);
    Messenger::Broadcast(game::ConstantVar::Messenger_Restart);
    EXPECT_EQ(Stack(), (Journal{"mainUI"}));
}

// One finish of a level: the switches that choose the result screen, and the name of the screen
// expected in the end.
struct CompletionCase {
    const char* name;
    bool bonus;
    bool luckBox;
    bool missionScreen;
    const char* result;
};

void PrintTo(const CompletionCase& c, std::ostream* os) {
    *os << c.name;
}

struct Completion : ScreenStackFixture, testing::WithParamInterface<CompletionCase> {};

// The manager waits 3 s before it opens anything. The wait is checked from both sides: after 2.9 s
// the HUD is still alone, and at about 3.1 s the next screen is there.
TEST_P(Completion, TheResultScreenOpensThreeSecondsAfterTheFinish) {
    const CompletionCase& c = GetParam();
    Build({UIType::gameUI, UIType::successUI, UIType::luckyBoxUI, UIType::BonusSuccessUI,
           UIType::MissionUI});
    levels->currLevel = 5;
    levels->completeTimes = 2;
    levels->isAlwaysLuckBox = c.luckBox;
    levels->isBonusLevel = c.bonus;
    // With this set, the mission screen comes in first, and the result has to wait until that
    // screen is closed.
    game->isMissionAutoFinish = c.missionScreen;
    ui->OpenUI(UIType::gameUI);
    Messenger::Broadcast(game::ConstantVar::Messenger_Complete);
    Seconds(2.9f);
    EXPECT_EQ(Stack(), (Journal{"gameUI"}));
    Seconds(0.2f);
    if (c.missionScreen) {
        EXPECT_EQ(Stack(), (Journal{"MissionUI"}));
        // The mission screen closes itself and runs its hooks: the result follows.
        RecordingScreen* mission = Screen(UIType::MissionUI);
        ASSERT_EQ(mission->onClose.size(), 1u);
        ui->CloseUI();
        // The hooks are moved out before they run, so a hook that changes the screen's list cannot
        // disturb the loop.
        auto hooks = std::move(mission->onClose);
        for (auto& hook : hooks) hook();
    }
    EXPECT_EQ(Stack(), (Journal{c.result}));
}

// The bonus case also sets the lucky box, which shows that the bonus result wins. The two mission
// cases show that the mission screen delays the result without changing which one it is.
INSTANTIATE_TEST_SUITE_P(
    Screens, Completion,
    testing::Values(CompletionCase{"success", false, false, false, "successUI"},
                    CompletionCase{"luckBox", false, true, false, "luckyBoxUI"},
                    CompletionCase{"bonus", true, true, false, "BonusSuccessUI"},
                    CompletionCase{"missionFirst", false, false, true, "successUI"},
                    CompletionCase{"missionThenBonus", true, false, true, "BonusSuccessUI"}),
    [](const testing::TestParamInfo<CompletionCase>& info) { return info.param.name; });

TEST_F(ScreenStack, TheRateDialogComesAtThreeTenAndTwentyFinishesUntilTheRatingIsDone) {
    Build({UIType::mainUI, UIType::RateUI}, {UIType::RateUI});
    // The counts must match exactly: 4, 11 and 21 lie just past the ones that show the dialog, and
    // 0 shows nothing.
    const std::pair<int, bool> cases[] = {{3, true},   {10, true}, {20, true}, {4, false},
                                          {11, false}, {0, false}, {21, false}};
    for (const auto& [times, shows] : cases) {
        // Resets the stack for each count. If the last round showed the dialog, this closes it and
        // the menu below stays, so the open that follows changes nothing. If not, it closes the
        // menu, which is then opened again. In the first round the stack is empty.
        ui->CloseUI();
        ui->OpenUI(UIType::mainUI);
        levels->completeTimes = times;
        EXPECT_EQ(ui->ShowRate(), shows) << times;
        EXPECT_EQ(Screen(UIType::RateUI)->uiState != UIState::inactive, shows) << times;
    }
    ui->CloseUI();
    // A count of 10 shows the dialog by itself, so each refusal below comes from the one condition
    // set just before it. Each switch is put back before the next is tried.
    levels->completeTimes = 10;
    game->isDeadShowRate = true;
    EXPECT_FALSE(ui->ShowRate()) << "the rate-on-death switch asks for the dialog elsewhere";
    game->isDeadShowRate = false;
    levels->isOpenCollectByFail = true;
    EXPECT_FALSE(ui->ShowRate());
    levels->isOpenCollectByFail = false;
    // The rating comes last, because once submitted it keeps the dialog away whatever the other
    // conditions are.
    game::Platform::Rating();
    EXPECT_FALSE(ui->ShowRate()) << "a submitted rating is never asked again";
}

}  // namespace testing_screens
