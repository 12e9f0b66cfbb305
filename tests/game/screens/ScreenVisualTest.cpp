// Pictures of the loading screen and the pause dialog on the real game in a window, at a
// phone of the reference shape, a tall phone and a tablet. Saved under the build tree
// (screens-visual/) to be looked at; the checks catch a broken layout or renderer.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VisualTest.h"
#include "engine/app/App.h"
#include "engine/input/InputService.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/ImageIO.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIWidget.h"
#include "game/GameComponents.h"
#include "game/GameHarness.h"
#include "game/foundation/ConstantVar.h"
#include "game/screens/CommonUI.h"
#include "game/screens/FakeLoadingUI.h"
#include "game/screens/PauseUI.h"
#include "game/screens/UIManager.h"

namespace {

using game::UIType;

// The name ends up in picture file names and in data directory names, so it must be unique in
// kSizes and usable in a path.
struct Size {
    int w, h;
    const char* name;
};
// Every screen is 1280 units high to the layout, so the shapes differ in the width they leave: 720
// units, about 591 (1080 / 2340 * 1280) and 960.
const Size kSizes[] = {
    {720, 1280, "720x1280"}, {1080, 2340, "1080x2340"}, {1536, 2048, "1536x2048"}};

std::filesystem::path PictureDir() {
    auto dir = std::filesystem::path(PD_TEST_BINARY_DIR) / "screens-visual";
    // Makes missing parent directories too and accepts one that already exists, so each save can
    // call this again.
    std::filesystem::create_directories(dir);
    return dir;
}

// Four bytes a pixel, red first, with the top row stored first; At turns the rows over.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // A pixel by screen position (origin bottom-left, as widgets and touches have it).
    const uint8_t* At(int x, int y) const {
        // The row is counted from the top of the buffer: in a 720x1280 picture At(360, 1276) reads
        // row 3, byte (3 * 720 + 360) * 4 = 10080. There is no range check, so x must lie in
        // 0..w-1 and y in 0..h-1.
        return &rgba[(static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) +
                      static_cast<size_t>(x)) *
                     4];
    }
};

// A widget's rectangle in screen pixels (origin bottom-left).
engine::Rect PixelRect(game::GameObject* go) {
    auto* wdg = go ? go->GetComponent<engine::UIWidget>() : nullptr;
    // A null object or one without a widget gives the zero rectangle, which Inside accepts and
    // Share reads as the single pixel in the bottom-left corner.
    if (!wdg) return {};
    const engine::Rect r = wdg->worldRect();
    // Pixels per world unit. The world's origin is the middle of the screen, and the height alone
    // sets the scale: at 1080x2340 it is about 1.83, so a widget edge at x = -100 lands at 540 -
    // 183 = 357.
    const float ppu = static_cast<float>(Screen::height()) / 1280.0f;
    return {Screen::width() / 2.0f + r.x * ppu, Screen::height() / 2.0f + r.y * ppu, r.width * ppu,
            r.height * ppu};
}

bool Inside(const engine::Rect& r, float w, float h) {
    // Half a pixel of slack absorbs float rounding in PixelRect: an edge at -0.4 still counts as
    // inside, one at -0.6 does not.
    return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= w + 0.5f && r.y + r.height <= h + 0.5f;
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    // The comparisons are strict, so rectangles that merely share an edge do not overlap.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The share of pixels in `r` (shrunk by a margin) that pass `test`.
float Share(const Picture& p, engine::Rect r, const std::function<bool(const uint8_t*)>& test) {
    // A tenth is cut from each side to keep borders and rounded corners out of the count, and the
    // result is clamped to the picture, as At needs. With x = 100 and width 200, columns 120 to
    // 280 are read, both ends included.
    const int x0 = std::max(0, static_cast<int>(r.x + r.width * 0.1f));
    const int x1 = std::min(p.w - 1, static_cast<int>(r.x + r.width * 0.9f));
    const int y0 = std::max(0, static_cast<int>(r.y + r.height * 0.1f));
    const int y1 = std::min(p.h - 1, static_cast<int>(r.y + r.height * 0.9f));
    int hits = 0, all = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x, ++all)
            if (test(p.At(x, y))) ++hits;
    // A rectangle wholly off the picture has no pixels and gives 0, so a check for "more than"
    // fails on it instead of dividing by zero.
    return all ? static_cast<float>(hits) / static_cast<float>(all) : 0;
}

bool White(const uint8_t* c) {
    // Alpha is ignored; the limit of 225 leaves out most of the blended pixels at the edges of
    // letters.
    return c[0] > 225 && c[1] > 225 && c[2] > 225;
}

// Every visible widget under `root` lies on the screen.
void ExpectAllOnScreen(game::GameObject* root, const char* what) {
    std::vector<engine::UIWidget*> widgets;
    root->GetComponentsInChildren(widgets);
    for (engine::UIWidget* wdg : widgets) {
        // Hidden widgets and those under an inactive parent are not drawn, so where they lie does
        // not matter.
        if (!wdg->visible() || !wdg->gameObject()->activeInHierarchy()) continue;
        // Full-screen parts are laid out to the screen by their anchors.
        if (wdg->anchorMin != wdg->anchorMax) continue;
        const engine::Rect r = PixelRect(wdg->gameObject());
        // An expectation, not an assertion: one run names every widget that sticks out.
        EXPECT_TRUE(
            Inside(r, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())))
            << what << ": " << wdg->gameObject()->name() << " leaves the screen at "
            << Screen::width() << "x" << Screen::height();
    }
}

// The game in a real window, stepped by hand. The input hook set in the constructor captures this,
// so the object must stay where it was built. Callers check ok before they run frames.
struct WindowGame {
    std::unique_ptr<engine::App> app;
    std::function<void(engine::InputService&)> nextInput;

    WindowGame(const std::string& dataDir, int w, int h) {
        game::RegisterGameComponents();
        engine::AppOptions o;
        o.headless = false;
        o.windowRequested = true;
        o.windowWidth = w;
        o.windowHeight = h;
        o.dataDir = dataDir;
        o.contentDir = PD_TEST_CONTENT_DIR;
        o.seed = 99;
        app = std::make_unique<engine::App>(o);
        // The scene is loaded only if Init succeeded; a failure of either leaves ok false.
        ok = app->Init() && app->LoadStartScene("Bootstrap");
        app->onInput = [this](engine::App& a) {
            if (!nextInput) return;
            // The action is taken out and the slot cleared before the call, so it runs once and
            // may itself queue another for a later frame.
            auto act = std::move(nextInput);
            nextInput = nullptr;
            act(a.input());
        };
    }
    bool ok = false;
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app->Frame();
    }
    // Queues the action and runs the one frame that consumes it; when this returns, the game has
    // already had a frame with that input.
    void Next(std::function<void(engine::InputService&)> act) {
        nextInput = std::move(act);
        Frames(1);
    }
    bool Save(const std::string& name, Picture& out) {
        const std::string path = (PictureDir() / name).string();
        std::string error;
        // Takes the frame drawn last, so at least one must have run. A missing renderer is
        // reported as a failure with an empty error text.
        if (!app->renderer() || !app->renderer()->SaveLastFrame(path, error)) {
            ADD_FAILURE() << "no picture: " << error;
            return false;
        }
        // The checks work on the file read back from disk, so they judge the very picture that is
        // left to be looked at.
        return engine::ImageIO::Load(path, out.w, out.h, out.rgba, error);
    }
};

class ScreensVisual : public testing::TestWithParam<Size> {};

TEST_P(ScreensVisual, TheLoadingScreenShowsTitleAndAFillingBar) {
    // Stands before WindowGame, because building that opens a window.
    PD_REQUIRE_DISPLAY_OR_SKIP();
    const Size s = GetParam();
    // Each size gets a data directory of its own, so the cases share no saved state.
    WindowGame game(testing_game::FreshDataDir(std::string("screens-visual-loading-") + s.name),
                    s.w, s.h);
    ASSERT_TRUE(game.ok);
    auto* loading = dynamic_cast<game::FakeLoadingUI*>(
        game::UIManager::Instance()->GetBaseUI(UIType::LoadingUI));
    ASSERT_NE(loading, nullptr);
    // Until the bar is about half full.
    for (int i = 0; i < 400 && loading->barValue() < 0.5f; ++i) game.Frames(1);
    ASSERT_EQ(game::UIManager::Instance()->TopUI(), loading);
    Picture p;
    ASSERT_TRUE(game.Save(std::string("loading-") + s.name + ".png", p));
    ASSERT_EQ(p.w, s.w);
    ASSERT_EQ(p.h, s.h);

    // Four pixels below the top edge, in the middle, where only the background shows. Each channel
    // may be off by 12, so red 0x5f (95) passes from 83 to 107.
    const uint8_t* sky = p.At(s.w / 2, s.h - 4);
    EXPECT_NEAR(sky[0], 0x5f, 12);
    EXPECT_NEAR(sky[1], 0xa8, 12);
    EXPECT_NEAR(sky[2], 0xe8, 12);
    game::GameObject* root = loading->gameObject();
    const engine::Rect title = PixelRect(root->transform().Find("Content/Title")->gameObject());
    // Letters fill only a small part of the title's rectangle, hence the low share.
    EXPECT_GT(Share(p, title, White), 0.08f) << "the title's white letters";
    const engine::Rect bar = PixelRect(loading->loadingSlider.Get());
    // Both samples keep clear of the bar's moving end. For a bar 400 wide at 0.5, the filled
    // sample is 400 * 0.5 * 0.8 = 160 wide and the empty one starts at 340; Share then trims each
    // further.
    const engine::Rect filled{bar.x, bar.y, bar.width * loading->barValue() * 0.8f, bar.height};
    const engine::Rect empty{bar.x + bar.width * 0.85f, bar.y, bar.width * 0.15f, bar.height};
    // Green is judged by its lead over red and blue, not by fixed values, so shading along the bar
    // does not matter.
    auto green = [](const uint8_t* c) { return c[1] > c[0] + 40 && c[1] > c[2] + 20; };
    EXPECT_GT(Share(p, filled, green), 0.5f) << "the filled part of the bar";
    EXPECT_LT(Share(p, empty, green), 0.1f) << "the bar's empty end";
    ExpectAllOnScreen(root, "loading");
}

TEST_P(ScreensVisual, ThePauseDialogDimsTheRaceAndShowsItsTitleAndButtons) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    const Size s = GetParam();
    const std::string dir =
        testing_game::FreshDataDir(std::string("screens-visual-pause-") + s.name);
    {
        // Level 2 is saved through a short-lived game on the same data directory. The block ends
        // that game before the window game starts on the directory.
        testing_game::GameHarness seed(dir);
        Prefs::SetInt(game::ConstantVar::PlayerPrefs_CurrentLevel, 2);
    }
    WindowGame game(dir, s.w, s.h);
    ASSERT_TRUE(game.ok);
    game::UIManager* ui = game::UIManager::Instance();
    // Gives up after 600 frames; if the scene never comes, the check for the paused run fails
    // further down.
    for (int i = 0; i < 600 && game.app->world().activeSceneName() != "SnowScene"; ++i)
        game.Frames(1);
    game.Frames(10);
    // A finger held in the middle of the screen, a third of the way up, for 120 frames. Begin and
    // end carry the same touch id, 1, so that they form one touch.
    const engine::Vec2 press(s.w / 2.0f, s.h / 3.0f);
    game.Next([press](engine::InputService& in) { in.InjectTouchBegin(1, press); });
    game.Frames(120);
    game.Next([press](engine::InputService& in) { in.InjectTouchEnd(1, press); });
    game.Frames(30);
    // Key down and key up go into separate frames, so the game sees a press and then a release.
    game.Next([](engine::InputService& in) { in.InjectKey(engine::Key::Escape, true); });
    game.Next([](engine::InputService& in) { in.InjectKey(engine::Key::Escape, false); });
    auto* pause = dynamic_cast<game::PauseUI*>(ui->GetBaseUI(UIType::pauseUI));
    ASSERT_NE(pause, nullptr);
    ASSERT_EQ(ui->TopUI(), pause) << "the back key paused the run";
    // Waits until the dialog no longer reports IsStopOption, then two frames more, so the picture
    // is not taken in the middle of that state.
    for (int i = 0; i < 200 && pause->IsStopOption(); ++i) game.Frames(1);
    game.Frames(2);
    Picture p;
    ASSERT_TRUE(game.Save(std::string("pause-") + s.name + ".png", p));

    // Mind the names: resumeBtn is the blue home button, and continueBtn is the green one that
    // continues the run.
    const engine::Rect home = PixelRect(pause->resumeBtn.Get());
    const engine::Rect cont = PixelRect(pause->continueBtn.Get());
    const engine::Rect title = PixelRect(pause->tittle->transform().Find("Panel")->gameObject());
    auto green = [](const uint8_t* c) { return c[1] > c[0] + 40 && c[1] > c[2] + 20; };
    auto blue = [](const uint8_t* c) { return c[2] > c[0] + 60 && c[2] > c[1] + 10; };
    // Red and green must both lead blue. A pixel (240, 160, 40) passes here but not as green,
    // since its green does not lead its red.
    auto orange = [](const uint8_t* c) { return c[0] > c[2] + 80 && c[1] > c[2] + 20; };
    EXPECT_GT(Share(p, cont, green), 0.4f) << "the continue button";
    EXPECT_GT(Share(p, home, blue), 0.4f) << "the home button";
    EXPECT_GT(Share(p, title, orange), 0.4f) << "the title plate";
    const engine::Rect label = PixelRect(pause->tittle->transform().Find("Label")->gameObject());
    EXPECT_GT(Share(p, label, White), 0.05f) << "the title's letters";
    // The race behind is dimmed: a dark band below the buttons.
    const engine::Rect below{0, 0, static_cast<float>(s.w), static_cast<float>(s.h) * 0.12f};
    // Upper limits on all three channels: bright snow or sky showing undimmed in the band would
    // break the 90% share.
    auto dim = [](const uint8_t* c) { return c[0] < 90 && c[1] < 110 && c[2] < 150; };
    EXPECT_GT(Share(p, below, dim), 0.9f);
    EXPECT_FALSE(Overlap(home, cont));
    EXPECT_FALSE(Overlap(title, home));
    ExpectAllOnScreen(pause->gameObject(), "pause");
}

TEST(ScreensVisualCover, TheFreezingCoverGrowsInFromTheEdgesAndThenCoversTheScreen) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    WindowGame game(testing_game::FreshDataDir("screens-visual-cover"), 720, 1280);
    ASSERT_TRUE(game.ok);
    for (int i = 0; i < 600 && game.app->world().activeSceneName() != "SnowScene"; ++i)
        game.Frames(1);
    game.Frames(10);
    game::CommonUI* cover = game::UIManager::Instance()->commonUI.Get();
    ASSERT_NE(cover, nullptr);
    int covered = 0;
    // The first callback counts how often the cover reports that it has closed; the test wants
    // exactly one call.
    cover->DoTransAnimation([&] { ++covered; }, nullptr, false);
    // Runs on unscaled time, so a changed time scale cannot stretch the wait. It ends on the first
    // frame at or past the mark.
    auto runFor = [&](double seconds) {
        const double until = game.app->world().clock().unscaledTime + seconds;
        while (game.app->world().clock().unscaledTime < until) game.Frames(1);
    };
    auto icy = [](const uint8_t* c) { return c[2] > 200 && c[1] > 190 && c[0] > 160; };
    runFor(1.3);
    Picture partly;
    ASSERT_TRUE(game.Save("cover-partly-720x1280.png", partly));
    const engine::Rect edge{0, 0, 720, 40};
    // A 200-pixel square around the screen's centre, (360, 640).
    const engine::Rect middle{260, 540, 200, 200};
    EXPECT_GT(Share(partly, edge, icy), 0.7f) << "the frost starts at the edges";
    EXPECT_LT(Share(partly, middle, icy), 0.5f) << "the middle still shows the game";
    // Counted from the end of the first wait, so the second picture is taken about 1.3 + 1.75 =
    // 3.05 s after the start.
    runFor(1.75);
    EXPECT_EQ(covered, 1);
    Picture full;
    ASSERT_TRUE(game.Save("cover-full-720x1280.png", full));
    EXPECT_GT(Share(full, {0, 0, 720, 1280}, icy), 0.95f) << "covered when the screens change";
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreensVisual, testing::ValuesIn(kSizes),
                         [](const testing::TestParamInfo<Size>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names; the first size becomes s720x1280.
                             return std::string("s") + std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

}  // namespace
