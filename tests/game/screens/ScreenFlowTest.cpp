// The screens on the real game, headless, driven through the input surface: the loading
// screen at start, the back key's pause during a run and the dialogs' buttons.
#include <gtest/gtest.h>

#include <functional>

#include "engine/bus/Messenger.h"
#include "engine/input/InputService.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIWidget.h"
#include "game/GameHarness.h"
#include "game/foundation/ConstantVar.h"
#include "game/presentation/MainCamera.h"
#include "game/run/InputReceiver.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"
#include "game/screens/CommonUI.h"
#include "game/screens/FakeLoadingUI.h"
#include "game/screens/PauseUI.h"
#include "game/screens/QuitUI.h"
#include "game/screens/RateUI.h"
#include "game/screens/UIManager.h"
#include "game/services/Platform.h"

namespace {

using game::UIManager;
using game::UIState;
using game::UIType;
using testing_game::FreshDataDir;
using testing_game::GameHarness;

// Dialog taps use touch id 3 and the run is started with id 1, so a tap can never be taken for the
// finger that holds the run.
constexpr int kFinger = 3;

// Counts the broadcasts of one message from its construction to its destruction. Where it is built
// in a test decides what it counts: broadcasts made earlier are missed.
struct MessageCounter {
    int count = 0;
    engine::ListenerHandle handle = 0;
    explicit MessageCounter(engine::Message<> message) {
        // The listener holds this, so it must be removed before the counter goes; the destructor
        // does that through the stored handle.
        handle = Messenger::AddListener(message, this, [this] { ++count; });
    }
    ~MessageCounter() { Messenger::RemoveListener(handle); }
    // A copy would carry the same handle and remove the listener a second time, while the listener
    // would go on counting into the first object.
    MessageCounter(const MessageCounter&) = delete;
    MessageCounter& operator=(const MessageCounter&) = delete;
};

// Joins the harness with a one-shot input slot. A test puts an action into the slot, and the app's
// input hook takes it out during the next frame, so input arrives inside a frame and not between
// two.
struct Game {
    GameHarness harness;
    std::function<void(engine::InputService&)> nextInput;

    Game(const std::string& dataDir, std::vector<std::pair<std::string, std::string>> sets = {})
        : harness(dataDir, std::move(sets)) {
        // The hook holds this, so a Game has to stay at the address where it was built for as long
        // as the app runs frames.
        harness.app->onInput = [this](engine::App& app) {
            if (!nextInput) return;
            // The action is moved out and the slot emptied before the call. It therefore runs
            // once, and an action that fills the slot again keeps its successor.
            auto act = std::move(nextInput);
            nextInput = nullptr;
            act(app.input());
        };
    }
    void Frames(int n) { harness.Frames(n); }
    // Input given to the next frame, as a device would.
    void Next(std::function<void(engine::InputService&)> act) {
        nextInput = std::move(act);
        Frames(1);
    }
    // Press and release fall in different frames, with two frames between them for the press to be
    // handled. With the frame each Next runs itself, a tap costs 1 + 2 + 1 + 1 = 5 frames.
    void Tap(engine::Vec2 pixel) {
        Next([pixel](engine::InputService& in) { in.InjectTouchBegin(kFinger, pixel); });
        Frames(2);
        Next([pixel](engine::InputService& in) { in.InjectTouchEnd(kFinger, pixel); });
        Frames(1);
    }
    // Key down and key up each get their own frame, so a call moves the game on by two frames.
    void BackKey() {
        Next([](engine::InputService& in) { in.InjectKey(engine::Key::Escape, true); });
        Next([](engine::InputService& in) { in.InjectKey(engine::Key::Escape, false); });
    }
    // The screen pixel at the middle of a widget of a screen.
    engine::Vec2 PixelOf(game::GameObject* go) const {
        auto* w = go->GetComponent<engine::UIWidget>();
        // The expectation records a missing widget but does not stop the function, so the null
        // check below is still needed before the rect is read.
        EXPECT_NE(w, nullptr) << go->name();
        if (!w) return {0, 0};
        const engine::Rect r = w->worldRect();
        // Widget rects are in units of a 1280 high screen, measured from the screen's middle. On a
        // screen 1920 pixels high a unit is 1.5 pixels, so a widget centred at y = 200 is tapped
        // at 960 + 300 = 1260. The width uses the same scale, because only the height sets it.
        const float ppu = static_cast<float>(Screen::height()) / 1280.0f;
        return {Screen::width() / 2.0f + (r.x + r.width / 2) * ppu,
                Screen::height() / 2.0f + (r.y + r.height / 2) * ppu};
    }
    UIManager* ui() const { return UIManager::Instance(); }
    game::BaseUI* Top() const { return ui()->TopUI(); }
};

// Saves that start on a normal level (not the tutorial, where the back key never pauses).
std::string NormalLevelSaves(const std::string& name) {
    const std::string dir = FreshDataDir(name);
    {
        // This harness lives only for the block: it is there so that the prefs are written for
        // this directory, and it is gone before the test starts its own game on the same one.
        GameHarness seed(dir);
        Prefs::SetInt(game::ConstantVar::PlayerPrefs_CurrentLevel, 2);
        Prefs::SetInt(game::ConstantVar::PlayerPrefs_CompleteTimes, 2);
    }
    return dir;
}

// Follows the loading frame by frame until the hide message, then checks what took the screen's
// place. The fresh data directory has no saves, so the game starts on the tutorial and the HUD is
// the first screen.
TEST(LoadingScreen, OpensAtStartFillsItsBarAndBringsTheWorldInWithoutFlashingBy) {
    Game game(FreshDataDir("screens-loading"));
    // Listening starts before the first frame, so the hide message cannot slip past uncounted.
    MessageCounter hidden(game::ConstantVar::Messenger_HideLoading);
    game.Frames(1);
    auto* loading = dynamic_cast<game::FakeLoadingUI*>(game.ui()->GetBaseUI(UIType::LoadingUI));
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(game.Top(), loading);
    EXPECT_TRUE(loading->gameObject()->activeInHierarchy());

    float last = 0;
    int frames = 1;
    bool barBehindLoad = true;
    // The cap of 600 frames turns a load that never ends into a failed count below instead of an
    // endless loop.
    while (hidden.count == 0 && frames < 600) {
        game.Frames(1);
        ++frames;
        // The message can come during the frame just run. The bar is then no longer compared, as
        // the loading is over.
        if (hidden.count) break;
        EXPECT_GE(loading->barValue(), last) << "the bar never runs back";
        last = loading->barValue();
        // The bar may lead the load by up to 0.02: at a progress of 0.50 a bar of 0.51 passes and
        // 0.53 does not. Once the progress reaches PreparedProgress the bar may run on to full.
        if (loading->ao() && loading->barValue() > loading->LoadProgress() + 0.02f &&
            loading->LoadProgress() < game::FakeLoadingUI::PreparedProgress)
            barBehindLoad = false;
    }
    EXPECT_EQ(hidden.count, 1);
    EXPECT_TRUE(barBehindLoad) << "the bar never runs ahead of the load before it is prepared";
    // 0.1 s pause, a 0.2 s ramp and 0.8 a second: well over a second even for a quick load.
    EXPECT_GT(frames, 80);
    EXPECT_FLOAT_EQ(loading->barValue(), 1);
    EXPECT_EQ(game.harness.app->world().activeSceneName(), "SnowScene");
    EXPECT_FALSE(game.harness.app->host().loadingCoverVisible());
    // The tutorial's HUD replaced the loading screen, and the race input opens.
    EXPECT_EQ(loading->uiState, UIState::inactive);
    EXPECT_EQ(game.Top(), game.ui()->GetBaseUI(UIType::gameUI));
    // The race input opens a short delay after the first screen, so some frames have to pass
    // before the receiver is asked.
    game.Frames(8);
    EXPECT_TRUE(game::InputReceiver::Instance()->isOpen);
}

// Boots on a normal level, lets the loading end, starts a run with a held finger and rides
// until the camera's start move is over.
void StartRun(Game& game) {
    // These frames have to cover the whole loading; the scene name below shows whether they did.
    game.Frames(150);
    // A failed ASSERT leaves only this function, and the calling test carries on with its next
    // line.
    ASSERT_EQ(game.harness.app->world().activeSceneName(), "SnowScene");
    const engine::Vec2 centre(Screen::width() / 2.0f, Screen::height() / 3.0f);
    game.Next([centre](engine::InputService& in) { in.InjectTouchBegin(1, centre); });
    game.Frames(150);
    // One finger at a time: lift it, so the dialogs' taps are not a second finger.
    game.Next([centre](engine::InputService& in) { in.InjectTouchEnd(1, centre); });
    // The lift needs to be handled before the state is read, and the start move must be over,
    // because the tests that follow press the back key at once.
    game.Frames(2);
    ASSERT_EQ(game.Top(), game.ui()->GetBaseUI(UIType::gameUI)) << "the run opened the HUD";
    ASSERT_FALSE(game::MainCamera::Instance()->IsDoStartTween());
}

// Leaving the pause takes two steps. The continue button only clears the dialog away while the
// game stays stopped, and the next touch on the course closes the screen and starts time again.
TEST(PauseDialog, TheBackKeyPausesANormalLevelAndAfterContinueATouchResumesIt) {
    Game game(NormalLevelSaves("screens-pause"));
    StartRun(game);
    game::Player* player = game::PlayerManager::Instance()->player.Get();
    ASSERT_NE(player, nullptr);

    game.BackKey();
    auto* pause = dynamic_cast<game::PauseUI*>(game.ui()->GetBaseUI(UIType::pauseUI));
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(game.Top(), pause);
    // The pause screen is a dialog, so the HUD under it is frozen and stays on the stack, ready to
    // come back.
    EXPECT_EQ(game.ui()->GetBaseUI(UIType::gameUI)->uiState, UIState::freeze);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(pause->IsStopOption()) << "locked while the dialog grows in";
    // The dialog's animation runs on unscaled time; the rider does not move meanwhile.
    const float z = player->transform().position().z;
    game.Frames(40);
    EXPECT_FALSE(pause->IsStopOption());
    EXPECT_FLOAT_EQ(player->transform().position().z, z);

    // A touch on the dimmed course is the blocker's, not the race's.
    game.Tap({Screen::width() * 0.5f, Screen::height() * 0.9f});
    EXPECT_EQ(game.Top(), pause);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);

    // PixelOf reads the rect at the moment of the call, so the dialog must have finished growing;
    // the 40 frames above see to that.
    game.Tap(game.PixelOf(pause->continueBtn.Get()));
    game.Frames(30);
    EXPECT_EQ(game.Top(), pause) << "after continue the dialog is empty, the game still paused";
    EXPECT_FALSE(pause->tittle->activeSelf());
    EXPECT_FALSE(pause->mask->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);

    // The earlier touch on the course changed nothing; this one resumes the run because continue
    // has been pressed in between.
    game.Tap({Screen::width() * 0.5f, Screen::height() * 0.5f});
    EXPECT_EQ(pause->uiState, UIState::inactive);
    EXPECT_EQ(game.Top(), game.ui()->GetBaseUI(UIType::gameUI));
    EXPECT_EQ(game.Top()->uiState, UIState::active);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    game.Frames(10);
    // Compared with the position taken at the pause, so the growth can only come from riding after
    // the resume.
    EXPECT_GT(player->transform().position().z, z) << "the run goes on";
}

// The button is pressed while the time scale is 0, so the fade and the restart behind it must get
// through without scaled time moving.
TEST(PauseDialog, HomeRestartsTheLevelBehindTheFadeEvenThoughTimeWasStopped) {
    Game game(NormalLevelSaves("screens-home"));
    StartRun(game);
    // Built after the run has begun, so broadcasts made during the start are left out and exactly
    // one is expected.
    MessageCounter restarts(game::ConstantVar::Messenger_Restart);
    game.BackKey();
    game.Frames(40);
    auto* pause = dynamic_cast<game::PauseUI*>(game.ui()->GetBaseUI(UIType::pauseUI));
    // In this dialog resumeBtn restarts the level. The quit dialog has a button of the same name
    // that only closes it.
    game.Tap(game.PixelOf(pause->resumeBtn.Get()));
    game.Frames(60);
    EXPECT_EQ(restarts.count, 1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    // The restart leaves the race ready at its start.
    EXPECT_EQ(pause->uiState, UIState::inactive);
    // The bound leaves some room around the start instead of asking for an exact position.
    EXPECT_LT(game::PlayerManager::Instance()->player->transform().position().z, 5.0f);
}

TEST(PauseDialog, TheBackKeyNeverPausesTheTutorial) {
    // With no saves in the directory the game starts on the tutorial level.
    Game game(FreshDataDir("screens-tutorial-back"));
    game.Frames(150);
    const engine::Vec2 centre(Screen::width() / 2.0f, Screen::height() / 3.0f);
    game.Next([centre](engine::InputService& in) { in.InjectTouchBegin(1, centre); });
    game.Frames(150);
    // Finger 1 is still down here, so the key is pressed in the middle of a ride.
    game.BackKey();
    EXPECT_EQ(game.Top(), game.ui()->GetBaseUI(UIType::gameUI));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

// Walks through the dialog's three windows: 0 asks, 1 submits and 2 thanks. Only one step leads to
// the next, so the taps have to come in this order.
TEST(SmallDialogs, TheRateDialogAsksThenSendsToTheStoreThenThanksAndCloses) {
    Game game(NormalLevelSaves("screens-rate"));
    game.Frames(150);
    game.ui()->OpenUI(UIType::RateUI);
    auto* rate = dynamic_cast<game::RateUI*>(game.ui()->GetBaseUI(UIType::RateUI));
    ASSERT_NE(rate, nullptr);
    // The windows are indexed below, which is valid only with three of them present.
    ASSERT_EQ(rate->window.size(), 3u);
    // A tap while it grows in does nothing.
    game.Tap(game.PixelOf(rate->likeBtn.Get()));
    EXPECT_TRUE(rate->window[0]->activeSelf());
    game.Frames(30);
    game.Tap(game.PixelOf(rate->likeBtn.Get()));
    EXPECT_FALSE(rate->window[0]->activeSelf());
    EXPECT_TRUE(rate->window[1]->activeSelf());
    EXPECT_FALSE(game::Platform::IsSubmitRate());
    game.Tap(game.PixelOf(rate->submitBtn.Get()));
    EXPECT_TRUE(game::Platform::IsSubmitRate()) << "counted as done even with no store";
    EXPECT_FALSE(game.ui()->ShowRate());
    // The thanks window does not come with the tap itself; it needs these frames.
    game.Frames(40);
    EXPECT_TRUE(rate->window[2]->activeSelf());
    game.Tap(game.PixelOf(rate->closeBtn.Get()));
    game.Frames(30);
    EXPECT_EQ(rate->uiState, UIState::inactive);
    // The dialog stood over the main menu, which takes input again.
    ASSERT_EQ(game.ui()->currShowUI.size(), 1u);
    EXPECT_EQ(game.Top(), game.ui()->GetBaseUI(UIType::mainUI));
    EXPECT_EQ(game.Top()->uiState, UIState::active);
}

// The same dialog is opened twice in one game, so the second half also shows that closing leaves
// it fit to be opened again.
TEST(SmallDialogs, TheQuitDialogResumesOrQuitsTheGame) {
    Game game(NormalLevelSaves("screens-quit"));
    game.Frames(150);
    game.ui()->OpenUI(UIType::quitUI);
    auto* quit = dynamic_cast<game::QuitUI*>(game.ui()->GetBaseUI(UIType::quitUI));
    ASSERT_NE(quit, nullptr);
    game.Frames(30);
    game.Tap(game.PixelOf(quit->resumeBtn.Get()));
    // Closing takes some frames, so the state is read only after them.
    game.Frames(20);
    EXPECT_EQ(quit->uiState, UIState::inactive);
    EXPECT_FALSE(game.harness.app->quitRequested());

    game.ui()->OpenUI(UIType::quitUI);
    game.Frames(30);
    game.Tap(game.PixelOf(quit->exitBtn.Get()));
    // The app only notes the request. The test runs the frames itself, so it can still read the
    // flag afterwards.
    EXPECT_TRUE(game.harness.app->quitRequested());
}

TEST(FailureFlow, TheFailureScreenIsAskedOfTheStackOnceTheCameraHasMoved) {
    Game game(NormalLevelSaves("screens-fail"), {{"ABTest.IsPlayerFail", "true"}});
    StartRun(game);
    engine::LogCapture log;
    game::PlayerManager::Instance()->DeadMethod();
    // No frame has run since the death, so this sees only what the call itself did.
    EXPECT_FALSE(log.Contains("UIType.FailUI")) << "not before the camera has moved";
    // Time for the camera to make its move, after which the failure screen must be on top.
    game.Frames(180);
    ASSERT_NE(game.ui()->GetBaseUI(UIType::FailUI), nullptr);
    EXPECT_EQ(game.Top(), game.ui()->GetBaseUI(UIType::FailUI));
}

}  // namespace
