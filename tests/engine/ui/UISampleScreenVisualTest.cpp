// A sample screen (tests/engine/ui/SampleScreen.json, built through the registry like any
// screen prefab) drawn with the GL renderer at a 9:16 phone, a tall phone and a tablet;
// the pictures land in the build tree (ui_sample_WxH.png) to be looked at, and the
// checks catch a broken atlas, font or layout: the play button is green where the
// layout says, the coin is gold, the title's letters are white inside a dark outline,
// and the clipped strip of theme cards stops at its panel.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "UITestWorld.h"
#include "VisualTest.h"
#include "engine/content/PrefabBuilder.h"
#include "engine/render/ImageIO.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderSceneToPng.h"
#include "engine/render/Screen.h"

namespace engine::test {
namespace {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Average colour around a pixel given with y up from the bottom (as the UI counts).
    Rgb At(Vec2 p, int half = 2) const {
        Rgb sum;
        int n = 0;
        int cx = static_cast<int>(p.x), cy = height - 1 - static_cast<int>(p.y);
        for (int y = cy - half; y <= cy + half; ++y)
            for (int x = cx - half; x <= cx + half; ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                const uint8_t* px = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                sum.r += px[0] / 255.0f;
                sum.g += px[1] / 255.0f;
                sum.b += px[2] / 255.0f;
                ++n;
            }
        if (n) sum = {sum.r / n, sum.g / n, sum.b / n};
        return sum;
    }
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Vec2 CentreOf(const UIWidget* w, const UIRoot* root) {
    Rect r = w->worldRect();
    return root->UnitsToPixel({r.x + r.width / 2, r.y + r.height / 2});
}

struct ScreenSize {
    int width, height;
};

class UISampleScreenVisual : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(UISampleScreenVisual, DrawsTheSampleScreenCrispAtEveryAspect) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    const ScreenSize size = GetParam();
    UITestWorld t(size.width, size.height);
    RenderScene scene;
    ScopedService<RenderScene> installedScene{&scene};
    ScreenState screen;
    ScopedService<ScreenState> installedScreen{&screen};

    PrefabBuilder builder(t.world, "SampleScreen.json");
    GameObject* prefab = builder.BuildPrefab(
        ReadFile(std::string(PD_TEST_SOURCE_DIR) + "/engine/ui/SampleScreen.json"));
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(builder.warningCount(), 0);
    prefab->transform().SetParent(&t.root->transform(), false);
    t.world.Birth(prefab);

    const std::string file = std::string(PD_TEST_BINARY_DIR) + "/ui_sample_" +
                             std::to_string(size.width) + "x" + std::to_string(size.height) +
                             ".png";
    OffscreenResult result =
        RenderSceneToPng(t.world, size.width, size.height, 2, file, nullptr,
                         [&](SpriteBatch& batch, int w, int h) { t.ui.Draw(batch, w, h); });
    if (result.status == OffscreenStatus::NoDisplay) PD_REQUIRE_DISPLAY_OR_SKIP();
    ASSERT_EQ(result.status, OffscreenStatus::Saved) << result.message;

    Picture pic;
    std::string error;
    ASSERT_TRUE(ImageIO::Load(file, pic.width, pic.height, pic.rgba, error)) << error;
    ASSERT_EQ(pic.width, size.width);

    auto widget = [&](const char* path) {
        Transform* tr = prefab->transform().Find(path);
        EXPECT_NE(tr, nullptr) << path;
        return tr ? tr->gameObject()->GetComponent<UIWidget>() : nullptr;
    };
    const float ppu = t.root->pixelsPerUnit();

    // The play button's face, beside its label: green.
    UIWidget* play = widget("Play");
    ASSERT_NE(play, nullptr);
    Rect pr = play->worldRect();
    Rgb face = pic.At(t.root->UnitsToPixel({pr.x + 30, pr.y + pr.height * 0.6f}));
    EXPECT_GT(face.g, face.r + 0.2f) << "play button " << face.r << " " << face.g << " " << face.b;
    EXPECT_GT(face.g, face.b + 0.2f);

    // The coin icon in the top bar: gold (red and green high, blue low).
    Rgb coin = pic.At(CentreOf(widget("TopBar/Coins/Icon"), t.root) + Vec2(0, -20 * ppu));
    EXPECT_GT(coin.r, 0.8f) << "coin " << coin.r << " " << coin.g << " " << coin.b;
    EXPECT_LT(coin.b, 0.5f);

    // The sound button stays on screen in the top-right corner at every aspect.
    Vec2 sound = CentreOf(widget("TopBar/Sound"), t.root);
    EXPECT_LT(sound.x, size.width - 50 * ppu);
    EXPECT_GT(sound.x, size.width - 90 * ppu);
    Rgb blue = pic.At(sound + Vec2(-30 * ppu, 25 * ppu));
    EXPECT_GT(blue.b, blue.r + 0.2f) << "sound button";

    // The title: along its middle row, white letter insides and dark outline pixels.
    UIWidget* title = widget("Title");
    Rect tr = title->worldRect();
    int white = 0, dark = 0;
    for (float x = tr.x; x < tr.x + tr.width; x += 1 / ppu) {
        Rgb c = pic.At(t.root->UnitsToPixel({x, tr.y + tr.height * 0.5f}), 0);
        if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) ++white;
        if (c.r < 0.25f && c.g < 0.3f && c.b < 0.5f) ++dark;
    }
    EXPECT_GT(white, static_cast<int>(40 * ppu)) << "no white letters in the title";
    EXPECT_GT(dark, static_cast<int>(40 * ppu)) << "no outline round the title";

    // Clipping: the moon card lies past the right edge of its panel, so just outside the
    // panel the sky shows, not the card.
    UIWidget* themes = widget("Themes");
    Rect th = themes->worldRect();
    Rgb beyond = pic.At(t.root->UnitsToPixel({th.x + th.width + 12, th.y + th.height / 2}));
    Rgb sky{0x8f / 255.0f, 0xd3 / 255.0f, 1};
    Rgb snow{0xf2 / 255.0f, 0xf8 / 255.0f, 1};
    auto near = [](Rgb a, Rgb b) {
        return std::abs(a.r - b.r) < 0.06f && std::abs(a.g - b.g) < 0.06f &&
               std::abs(a.b - b.b) < 0.06f;
    };
    EXPECT_TRUE(near(beyond, sky) || near(beyond, snow))
        << "beyond the clip " << beyond.r << " " << beyond.g << " " << beyond.b;
}

INSTANTIATE_TEST_SUITE_P(Screens, UISampleScreenVisual,
                         ::testing::Values(ScreenSize{720, 1280}, ScreenSize{1080, 2340},
                                           ScreenSize{1536, 2048}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace engine::test
