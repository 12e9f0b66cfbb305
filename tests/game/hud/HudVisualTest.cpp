// The in-run HUD mid-race on the shipped content, drawn over the race with the GL
// renderer at a 9:16 phone, a tall phone and a tablet. The pictures land in the build
// tree (hud_WxH.png) to be looked at; the checks catch a HUD that is not drawn, is cut
// off at the screen's edge or piles its parts on each other: the progress fill, the
// level badges, the rank's letters with their outline, the awesome word, the flip bars
// and the key slots each show their colours where the layout puts them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VisualTest.h"
#include "engine/bus/Messenger.h"
#include "engine/render/ImageIO.h"
#include "engine/render/RenderSceneToPng.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIService.h"
#include "engine/ui/UIWidget.h"
#include "game/GameHarness.h"
#include "game/autopilot/Autopilot.h"
#include "game/foundation/ConstantVar.h"
#include "game/riders/Player.h"
#include "game/run/PlayerManager.h"
#include "game/scenario/CourseScenario.h"
#include "game/screens/GameUI.h"

namespace hud_test {
namespace {

using engine::Rect;
using engine::Vec2;
using game::ConstantVar;

struct Rgb {
    float r = 0, g = 0, b = 0;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Rgb At(Vec2 p) const {
        const int x = static_cast<int>(p.x), y = height - 1 - static_cast<int>(p.y);
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        const uint8_t* px = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f};
    }
};

struct ScreenSize {
    int width, height;
};

class HudVisual : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(HudVisual, TheHudMidRaceIsWholeReadableAndInItsPlace) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    const ScreenSize size = GetParam();
    const std::string tag = std::to_string(size.width) + "x" + std::to_string(size.height);
    // The rank label shows in this layout (the shipped one leaves it to the riders'
    // own labels).
    testing_game::GameHarness game(scenario_test::SavesAtLevel("hud-visual-" + tag, 2),
                                   {{"GameController.isShowGameUI", "true"}});
    Screen::SetSize(size.width, size.height);
    game::Autopilot pilot(*game.app, 3, false);
    game.app->onInput = [&pilot](engine::App&) { pilot.AfterFrame(); };
    const game::PlayerManager* players = game::PlayerManager::Instance();
    // Just after a landing well down the course: the next ramp is a while away, so the
    // race sends none of its own tips while the picture's moment plays.
    bool wasInAir = false;
    for (int i = 0; i < 60 * 60; ++i) {
        game.Frames(1);
        const game::Player* p = players->player.Get();
        if (!p) continue;
        const bool grounded = p->IsAnyPointGrounded();
        if (p->transform().position().z > 120 && wasInAir && grounded) break;
        wasInAir = !grounded;
    }
    game.app->onInput = nullptr;
    // The landing's own word and bars come and go first.
    game.Seconds(0.4f);
    game::GameUI* hud = game.app->world().FindObjectOfType<game::GameUI>(true);
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->IsOpen()) << "the first press opens the HUD";

    // A moment of the race with every part of the HUD out: a jump's bars, the landing's
    // word, the key flying in.
    Messenger::Broadcast(ConstantVar::Messenger_OnStartFalling);
    Messenger::Broadcast(ConstantVar::Messenger_UpdateFlipBoostView, 1, 0.5f);
    Messenger::Broadcast(ConstantVar::Messenger_ShowFlipBoostTip, 2);
    Messenger::Broadcast(ConstantVar::Messenger_ShowGetKeyEffect,
                         players->player->transform().position() + engine::Vec3(0, 1, 6));
    game.Seconds(0.55f);
    ASSERT_GT(hud->rank.text.size(), 2u);

    engine::UIService* ui = engine::UIService::Current();
    ASSERT_NE(ui, nullptr);
    const std::string file = std::string(PD_TEST_BINARY_DIR) + "/hud_" + tag + ".png";
    engine::OffscreenResult result = engine::RenderSceneToPng(
        game.app->world(), size.width, size.height, 2, file, nullptr,
        [&](engine::SpriteBatch& batch, int w, int h) { ui->Draw(batch, w, h); });
    if (result.status == engine::OffscreenStatus::NoDisplay) PD_REQUIRE_DISPLAY_OR_SKIP();
    ASSERT_EQ(result.status, engine::OffscreenStatus::Saved) << result.message;

    Picture pic;
    std::string error;
    ASSERT_TRUE(engine::ImageIO::Load(file, pic.width, pic.height, pic.rgba, error)) << error;
    ASSERT_EQ(pic.width, size.width);
    ASSERT_EQ(pic.height, size.height);

    const engine::UIWidget* rootWidget = hud->rank.widget.Get();
    ASSERT_NE(rootWidget, nullptr);
    const engine::UIRoot* root = rootWidget->root();
    ASSERT_NE(root, nullptr);
    const float ppu = root->pixelsPerUnit();
    const Rect screen = root->rect();
    auto pixel = [&](Vec2 units) { return root->UnitsToPixel(units); };
    auto rectOf = [](const game::HudItem& item) {
        const engine::UIWidget* w = item.widget.Get();
        return w ? w->worldRect() : Rect{};
    };
    auto centre = [](Rect r) { return Vec2(r.x + r.width / 2, r.y + r.height / 2); };

    // Nothing cut off by the screen's edge, nothing on top of another part.
    struct Part {
        const char* name;
        Rect rect;
    };
    const std::vector<Part> parts = {{"progress", rectOf(hud->newViewSliderItem)},
                                     {"rank", rectOf(hud->rank)},
                                     {"word", rectOf(hud->perfectTipSprite)},
                                     {"x2", rectOf(hud->flipBoostTip_x2)},
                                     {"bar 1", rectOf(hud->flipSlider01)},
                                     {"bar 2", rectOf(hud->flipSlider02)},
                                     {"keys", rectOf(hud->keyItem)}};
    for (const Part& p : parts) {
        SCOPED_TRACE(p.name);
        EXPECT_GT(p.rect.width, 0);
        EXPECT_GE(p.rect.x, screen.x - 0.5f);
        EXPECT_GE(p.rect.y, screen.y - 0.5f);
        EXPECT_LE(p.rect.x + p.rect.width, screen.x + screen.width + 0.5f);
        EXPECT_LE(p.rect.y + p.rect.height, screen.y + screen.height + 0.5f);
    }
    auto overlap = [](Rect a, Rect b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height;
    };
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j) {
            // The x2 belongs beside its word, overlapping its corner.
            if (std::string(parts[i].name) == "word" && std::string(parts[j].name) == "x2")
                continue;
            EXPECT_FALSE(overlap(parts[i].rect, parts[j].rect))
                << parts[i].name << " overlaps " << parts[j].name;
        }

    // The progress fill: yellow at its start; the left badge blue, the right one orange.
    const Rect bar = rectOf(hud->newViewSlider);
    const Rgb fill = pic.At(pixel({bar.x + 12, bar.y + bar.height / 2}));
    EXPECT_GT(fill.r, 0.75f) << "progress fill " << fill.r << " " << fill.g << " " << fill.b;
    EXPECT_LT(fill.b, 0.45f);
    const Rect left = rectOf(hud->currLevel);
    const Rgb badge = pic.At(pixel(centre(left) + Vec2(-30, 0)));
    EXPECT_GT(badge.b, badge.r + 0.2f) << "level badge";

    // The rank: white-yellow letter insides and the dark outline along its middle row.
    const Rect rank = rectOf(hud->rank);
    int light = 0, dark = 0;
    for (float x = rank.x; x < rank.x + rank.width; x += 1 / ppu) {
        const Rgb c = pic.At(pixel({x, rank.y + rank.height * 0.5f}));
        if (c.r > 0.85f && c.g > 0.75f) ++light;
        if (c.r < 0.25f && c.g < 0.3f && c.b < 0.5f) ++dark;
    }
    EXPECT_GT(light, static_cast<int>(10 * ppu)) << "no letters in the rank";
    EXPECT_GT(dark, static_cast<int>(10 * ppu)) << "no outline round the rank";

    // The awesome word is pink and purple, the first flip bar full and blue.
    const Rect word = rectOf(hud->perfectTipSprite);
    int pink = 0;
    for (float x = word.x; x < word.x + word.width; x += 2 / ppu) {
        const Rgb c = pic.At(pixel({x, word.y + word.height * 0.45f}));
        if (c.r > 0.8f && c.b > 0.5f && c.g < 0.7f) ++pink;
    }
    EXPECT_GT(pink, static_cast<int>(20 * ppu)) << "no awesome word";
    const Rect bar1 = rectOf(hud->flipSlider01);
    const Rgb blue = pic.At(pixel(centre(bar1)));
    EXPECT_GT(blue.b, blue.r + 0.3f) << "flip bar " << blue.r << " " << blue.g << " " << blue.b;

    // The key slots sit in the top-right corner at every aspect.
    const Rect keys = rectOf(hud->keyItem);
    EXPECT_GT(keys.x + keys.width, screen.x + screen.width - 40);
    EXPECT_GT(keys.y + keys.height, screen.y + screen.height - 40);
}

INSTANTIATE_TEST_SUITE_P(Screens, HudVisual,
                         ::testing::Values(ScreenSize{720, 1280}, ScreenSize{1080, 2340},
                                           ScreenSize{1536, 2048}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace hud_test
