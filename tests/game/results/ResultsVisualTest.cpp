// Pictures of the main menu and the result screens on the real game in a window, at a
// phone of the reference shape, a tall phone and a tablet. Saved under the build tree
// (results-visual/) to be looked at; the checks catch a part cut off by the screen edge
// or a button that draws nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VisualTest.h"
#include "engine/app/App.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/ImageIO.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIWidget.h"
#include "game/GameComponents.h"
#include "game/GameHarness.h"
#include "game/economy/CurrencyManager.h"
#include "game/foundation/ConstantVar.h"
#include "game/foundation/DataManager.h"
#include "game/run/PlayerManager.h"
#include "game/screens/FailUI.h"
#include "game/screens/LuckBoxUI.h"
#include "game/screens/MainUI.h"
#include "game/screens/SuccessUI.h"
#include "game/screens/UIManager.h"
#include "game/screens/UpgradeItem.h"

namespace {

using game::UIType;

// Renders the menu and the result screens in a real window at several sizes, saves each picture
// and measures it. Seeded saves put the game on a normal level, and the screens are then opened
// one after another in the same run, each given time to finish its animation. Two checks work on
// every screen: widget rectangles must lie inside the window, and the middle of chosen buttons
// must hold enough coloured pixels in the saved picture. Both use PixelRect, which turns interface
// units into window pixels with the origin at the bottom left.
struct Size {
    int w, h;
    const char* name;
};
// The interface is scaled by height to 1280 units, so the shape decides how much width is left:
// 720 units on the first size, about 591 on the tall phone (1080 / 2340 * 1280) and 960 on the
// tablet. The tall phone is the tightest fit sideways.
const Size kSizes[] = {
    {720, 1280, "720x1280"}, {1080, 2340, "1080x2340"}, {1536, 2048, "1536x2048"}};

std::filesystem::path PictureDir() {
    auto dir = std::filesystem::path(PD_TEST_BINARY_DIR) / "results-visual";
    std::filesystem::create_directories(dir);
    return dir;
}

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // Takes y counted from the bottom, as PixelRect does, while the image is stored from the top
    // row down. At height 1280, y = 0 is therefore row 1279. There is no range check: x and y must
    // lie inside the picture.
    const uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) +
                      static_cast<size_t>(x)) *
                     4];
    }
};

// A widget's rectangle is measured from the middle of the screen. At 1080x2340 one unit is about
// 1.83 pixels, so a left edge at -100 lands at 540 - 183 = 357. An object without a widget gives
// an empty rectangle.
engine::Rect PixelRect(const game::GameObject* go) {
    auto* wdg = go ? go->GetComponent<engine::UIWidget>() : nullptr;
    if (!wdg) return {};
    const engine::Rect r = wdg->worldRect();
    const float ppu = static_cast<float>(Screen::height()) / 1280.0f;
    return {Screen::width() / 2.0f + r.x * ppu, Screen::height() / 2.0f + r.y * ppu, r.width * ppu,
            r.height * ppu};
}

// The share of pixels in `r` (shrunk by a margin) that pass `test`.
float Share(const Picture& p, engine::Rect r, const std::function<bool(const uint8_t*)>& test) {
    // Cuts 15 percent off every side, so that rounded corners and the background behind them count
    // little. A button from 100 to 300 is sampled from 130 to 270. The limits are then held inside
    // the picture.
    const int x0 = std::max(0, static_cast<int>(r.x + r.width * 0.15f));
    const int x1 = std::min(p.w - 1, static_cast<int>(r.x + r.width * 0.85f));
    const int y0 = std::max(0, static_cast<int>(r.y + r.height * 0.15f));
    const int y1 = std::min(p.h - 1, static_cast<int>(r.y + r.height * 0.85f));
    int hits = 0, all = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x, ++all)
            if (test(p.At(x, y))) ++hits;
    // A rectangle wholly outside the picture leaves nothing to sample and counts as 0, which fails
    // the callers' checks instead of dividing by zero.
    return all ? static_cast<float>(hits) / static_cast<float>(all) : 0;
}

// Every visible pinned widget under `root` lies on the screen.
void ExpectAllOnScreen(game::GameObject* root, const std::string& what) {
    std::vector<engine::UIWidget*> widgets;
    root->GetComponentsInChildren(widgets);
    int checked = 0;
    for (engine::UIWidget* wdg : widgets) {
        if (!wdg->visible() || !wdg->gameObject()->activeInHierarchy()) continue;
        // Unequal anchors mean a widget that stretches with its parent instead of sitting at one
        // point; those are not held to the screen edge.
        if (wdg->anchorMin != wdg->anchorMax) continue;
        const engine::Rect r = PixelRect(wdg->gameObject());
        ++checked;
        // Half a pixel of slack keeps rounding from failing a widget that sits exactly on the
        // edge.
        EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= Screen::width() + 0.5f &&
                    r.y + r.height <= Screen::height() + 0.5f)
            << what << ": " << wdg->gameObject()->name() << " leaves the screen at "
            << Screen::width() << "x" << Screen::height();
    }
    // Without this, a screen whose widgets are all hidden would pass, because the loop would have
    // checked nothing.
    EXPECT_GT(checked, 5) << what << ": nothing drawn";
}

struct WindowGame {
    std::unique_ptr<engine::App> app;
    WindowGame(const std::string& dataDir, int w, int h) {
        game::RegisterGameComponents();
        engine::AppOptions o;
        o.headless = false;
        o.windowRequested = true;
        o.windowWidth = w;
        o.windowHeight = h;
        o.dataDir = dataDir;
        o.contentDir = PD_TEST_CONTENT_DIR;
        // A fixed seed keeps the random choices the same from run to run, so pictures can be
        // compared.
        o.seed = 99;
        app = std::make_unique<engine::App>(o);
        // The scene is loaded only if Init succeeds; the test asserts ok before it touches the
        // game.
        ok = app->Init() && app->LoadStartScene("Bootstrap");
    }
    bool ok = false;
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app->Frame();
    }
    // Counts the game's clock and not real time, and runs whole frames, so it can overshoot by
    // part of a frame.
    void Seconds(double s) {
        const double until = app->world().clock().time + s;
        while (app->world().clock().time < until) app->Frame();
    }
    // Reads the picture back from the file just written, so the checks judge the same image that a
    // person will look at.
    bool Save(const std::string& name, Picture& out) {
        const std::string path = (PictureDir() / name).string();
        std::string error;
        if (!app->renderer() || !app->renderer()->SaveLastFrame(path, error)) {
            ADD_FAILURE() << "no picture: " << error;
            return false;
        }
        return engine::ImageIO::Load(path, out.w, out.h, out.rgba, error);
    }
};

// Measures the gap between the strongest and weakest channel, ignoring alpha. Orange (240, 180,
// 40) has a gap of 200 and passes; white, black and grey have a gap near 0 and fail, so a greyed
// or undrawn button on a pale ground does not count.
bool Coloured(const uint8_t* c) {
    const int hi = std::max({c[0], c[1], c[2]}), lo = std::min({c[0], c[1], c[2]});
    return hi - lo > 50;
}

class ResultsVisual : public testing::TestWithParam<Size> {};

TEST_P(ResultsVisual, TheMenuAndTheResultScreensFitTheScreenAndShowTheirButtons) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    const Size s = GetParam();
    const std::string dir = testing_game::FreshDataDir(std::string("results-visual-") + s.name);
    {
        // The inner scope shuts this headless game down before the window game opens the same
        // saves.
        testing_game::GameHarness seed(dir);
        Prefs::SetInt(game::ConstantVar::PlayerPrefs_CurrentLevel, 2);
        Prefs::SetInt(game::ConstantVar::PlayerPrefs_CompleteTimes, 2);
    }
    WindowGame game(dir, s.w, s.h);
    ASSERT_TRUE(game.ok);
    game::UIManager* ui = game::UIManager::Instance();
    // Waits for the level scene, but for 600 frames at most, so a failed load ends in a failed
    // check below and not in an endless loop.
    for (int i = 0; i < 600 && game.app->world().activeSceneName() != "SnowScene"; ++i)
        game.Frames(1);
    game.Seconds(1.5);

    auto* menu = dynamic_cast<game::MainUI*>(ui->GetBaseUI(UIType::mainUI));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(ui->TopUI(), menu);
    Picture p;
    ASSERT_TRUE(game.Save(std::string("menu-") + s.name + ".png", p));
    EXPECT_GT(Share(p, PixelRect(menu->upgradeCoin->btnSprite.Get()), Coloured), 0.4f)
        << "the coin upgrade tab";
    EXPECT_GT(Share(p, PixelRect(menu->soundBtn.Get()), Coloured), 0.3f) << "the sound button";
    ExpectAllOnScreen(menu->gameObject(), std::string("menu ") + s.name);

    game::CurrencyManager::Instance()->AddGameCoinCount(37);
    ui->OpenUI(UIType::successUI);
    auto* success = dynamic_cast<game::SuccessUI*>(ui->GetBaseUI(UIType::successUI));
    ASSERT_NE(success, nullptr);
    game.Seconds(3.2);
    ASSERT_TRUE(game.Save(std::string("success-") + s.name + ".png", p));
    EXPECT_GT(Share(p, PixelRect(success->adBtn.Get()), Coloured), 0.4f) << "the video button";
    EXPECT_GT(Share(p, PixelRect(success->getBtn.Get()), Coloured), 0.4f) << "the collect button";
    ExpectAllOnScreen(success->gameObject(), std::string("success ") + s.name);

    game::PlayerManager* players = game::PlayerManager::Instance();
    (void)players;
    ui->OpenUI(UIType::FailUI);
    auto* fail = dynamic_cast<game::FailUI*>(ui->GetBaseUI(UIType::FailUI));
    ASSERT_NE(fail, nullptr);
    // The collect button follows the revive button by 2 s, and both have to be in for one picture.
    game.Seconds(4.5);
    ASSERT_TRUE(game.Save(std::string("fail-") + s.name + ".png", p));
    EXPECT_GT(Share(p, PixelRect(fail->reviveBtn.Get()), Coloured), 0.4f) << "the revive button";
    EXPECT_GT(Share(p, PixelRect(fail->collectBtn.Get()), Coloured), 0.4f) << "the collect button";
    ExpectAllOnScreen(fail->gameObject(), std::string("fail ") + s.name);

    // Rules out the helmet, so the opened box shows diamonds at every size.
    game::DataManager::GetShop(2)->probability = 0;
    ui->OpenUI(UIType::luckyBoxUI);
    auto* luck = dynamic_cast<game::LuckBoxUI*>(ui->GetBaseUI(UIType::luckyBoxUI));
    ASSERT_NE(luck, nullptr);
    game.Seconds(1.2);
    ASSERT_TRUE(game.Save(std::string("luckbox-") + s.name + ".png", p));
    EXPECT_GT(Share(p, PixelRect(luck->openBtn.Get()), Coloured), 0.4f) << "the open button";
    ExpectAllOnScreen(luck->gameObject(), std::string("luck box ") + s.name);
    // Called directly, as WindowGame has no touch helper; the wait lets the box open before the
    // get button is measured.
    luck->ClickOpenBtn();
    game.Seconds(2.0);
    ASSERT_TRUE(game.Save(std::string("luckbox-open-") + s.name + ".png", p));
    EXPECT_GT(Share(p, PixelRect(luck->getBtn.Get()), Coloured), 0.4f) << "the get button";
    ExpectAllOnScreen(luck->gameObject(), std::string("open luck box ") + s.name);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResultsVisual, testing::ValuesIn(kSizes),
                         [](const testing::TestParamInfo<Size>& info) {
                             // The size names double as test names, for which GoogleTest accepts
                             // letters, digits and underscores; a name with a space or a dash
                             // would be refused.
                             return std::string(info.param.name);
                         });

}  // namespace
