// Renders the Showcase scene with the GL renderer under a (virtual) display and checks
// the picture: a sky at the top, snow at the bottom, a box's shadow on the snow.
// Without a display it skips (or fails under PD_REQUIRE_VISUAL, see VisualTest.h); with
// one, GL or a shader that does not start is a failure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "VisualTest.h"
#include "engine/content/ResourceService.h"
#include "engine/core/Core.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageIO.h"
#include "engine/render/Light.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderSceneToPng.h"
#include "engine/render/Screen.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/render/SpriteBatch.h"
#include "showcase/ShowcaseComponents.h"

using namespace engine;

namespace {

struct Rgb {
    float r = 0, g = 0, b = 0;
    float luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Average colour of a square of pixels around (x, y), y counted from the top row.
    Rgb Average(int cx, int cy, int half = 3) const {
        Rgb sum;
        int n = 0;
        for (int y = cy - half; y <= cy + half; ++y)
            for (int x = cx - half; x <= cx + half; ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                sum.r += p[0] / 255.0f;
                sum.g += p[1] / 255.0f;
                sum.b += p[2] / 255.0f;
                ++n;
            }
        if (n) sum = {sum.r / n, sum.g / n, sum.b / n};
        return sum;
    }
};

// The Showcase world loaded from content, with the render services of its own.
struct ShowcaseVisual : ::testing::Test {
    World world;
    ScopedService<World> installedWorld{&world};
    RenderScene scene;
    ScopedService<RenderScene> installedScene{&scene};
    ShaderGlobals globals;
    ScopedService<ShaderGlobals> installedGlobals{&globals};
    RenderAssets assets{PD_TEST_CONTENT_DIR};
    ScopedService<RenderAssets> installedAssets{&assets};
    ScreenState screen;
    ScopedService<ScreenState> installedScreen{&screen};
    RandomService random{11};
    ScopedService<RandomService> installedRandom{&random};
    ResourceService resources{PD_TEST_CONTENT_DIR};

    void SetUp() override {
        RegisterRenderComponents();
        showcase::RegisterShowcaseComponents();
        ASSERT_TRUE(resources.LoadScene(world, "Showcase"));
    }
};

// The average colour where `world` shows on screen (world bend included).
Rgb PixelAt(const Image& img, Camera& camera, Vec3 world) {
    Vec3 s = camera.WorldToScreenPointBent(world, Shader::GetGlobalFloat("_CurvePara"));
    return img.Average(static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y), 2);
}

TEST_F(ShowcaseVisual, RendersSkySnowAndABoxShadow) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    const int width = 540, height = 960;
    std::string file = std::string(PD_TEST_BINARY_DIR) + "/showcase.png";
    RenderQuality quality;
    quality.antiAliasing = 4;
    OffscreenResult result = RenderSceneToPng(world, width, height, 90, file, &quality);
    if (result.status == OffscreenStatus::NoDisplay) PD_REQUIRE_DISPLAY_OR_SKIP();
    ASSERT_EQ(result.status, OffscreenStatus::Saved) << result.message;
    EXPECT_GT(result.stats.shadowDrawCalls, 0);
    EXPECT_LT(result.stats.drawCalls, 300);

    Image img;
    std::string error;
    ASSERT_TRUE(ImageIO::Load(file, img.width, img.height, img.rgba, error)) << error;
    ASSERT_EQ(img.width, width);
    ASSERT_EQ(img.height, height);

    // Not blank: many distinct colours.
    std::vector<uint32_t> seen;
    for (size_t i = 0; i < img.rgba.size() && seen.size() < 64; i += 4 * 97) {
        uint32_t c = img.rgba[i] | (img.rgba[i + 1] << 8) | (img.rgba[i + 2] << 16);
        if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
    EXPECT_GE(seen.size(), 32u) << "the frame looks flat";

    // Sky near the top: blue, clearly bluer than red.
    Rgb sky = img.Average(width / 2, 12, 6);
    EXPECT_GT(sky.b, sky.r + 0.12f) << "sky " << sky.r << " " << sky.g << " " << sky.b;
    EXPECT_GT(sky.b, 0.75f);

    // Snow near the bottom: bright, white-blue.
    Rgb snow = img.Average(width / 2, height - 20, 8);
    EXPECT_GT(snow.luma(), 0.78f) << "snow " << snow.r << " " << snow.g << " " << snow.b;
    EXPECT_GE(snow.b + 0.01f, snow.r);

    // The crate's shadow: the ground point the sun sees through the middle of the box
    // top is darker than open snow just in front of the box.
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    camera->SetTargetSize(width, height);
    GameObject* crate = world.Find("Crate");
    GameObject* sun = world.Find("Sun");
    ASSERT_TRUE(crate && sun);
    Vec3 dir = sun->GetComponent<Light>()->direction();
    Vec3 top = crate->transform().position() + Vec3(0, 0.3f, 0);
    Vec3 shadowPoint = top + dir * (top.y / -dir.y);
    Vec3 openPoint = shadowPoint + Vec3(0, 0, -2.2f);
    auto pixel = [&](Vec3 world) {
        Vec3 s = camera->WorldToScreenPointBent(world, Shader::GetGlobalFloat("_CurvePara"));
        return img.Average(static_cast<int>(s.x), height - 1 - static_cast<int>(s.y), 2);
    };
    Rgb shaded = pixel(shadowPoint), open = pixel(openPoint);
    EXPECT_LT(shaded.luma(), open.luma() * 0.85f)
        << "shadow " << shaded.luma() << " vs open snow " << open.luma();
    EXPECT_GT(open.luma(), 0.75f);
}

TEST_F(ShowcaseVisual, WithoutShadowMapsRidersGetBlobShadowsAtPhoneResolution) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    // Larger than the virtual screen: the frame is drawn offscreen.
    const int width = 1080, height = 1920;
    std::string file = std::string(PD_TEST_BINARY_DIR) + "/showcase_low_quality.png";
    RenderQuality quality;
    quality.shadows = false;
    quality.antiAliasing = 0;
    OffscreenResult result = RenderSceneToPng(world, width, height, 40, file, &quality);
    if (result.status == OffscreenStatus::NoDisplay) PD_REQUIRE_DISPLAY_OR_SKIP();
    ASSERT_EQ(result.status, OffscreenStatus::Saved) << result.message;
    EXPECT_EQ(result.stats.shadowDrawCalls, 0);

    Image img;
    std::string error;
    ASSERT_TRUE(ImageIO::Load(file, img.width, img.height, img.rgba, error)) << error;
    ASSERT_EQ(img.width, width);
    Rgb sky = img.Average(width / 2, 20, 8);
    EXPECT_GT(sky.b, sky.r + 0.12f);
    Rgb snow = img.Average(width / 2, height - 30, 10);
    EXPECT_GT(snow.luma(), 0.78f);

    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    camera->SetTargetSize(width, height);
    // Where the crate's shadow fell with shadow maps there is open snow now...
    GameObject* crate = world.Find("Crate");
    Vec3 dir = world.Find("Sun")->GetComponent<Light>()->direction();
    Vec3 top = crate->transform().position() + Vec3(0, 0.3f, 0);
    Vec3 shadowPoint = top + dir * (top.y / -dir.y);
    Rgb formerShadow = PixelAt(img, *camera, shadowPoint);
    Rgb open = PixelAt(img, *camera, shadowPoint + Vec3(0, 0, -2.2f));
    EXPECT_GT(formerShadow.luma(), open.luma() * 0.93f);
    // ...and the rider has a soft dark disc on the ground below it.
    auto* blob = world.Find("Rider")->GetComponent<BlobShadow>();
    ASSERT_NE(blob, nullptr);
    Vec3 center, normal;
    float diameter = 0, alpha = 0;
    ASSERT_TRUE(blob->Place(center, normal, diameter, alpha));
    Rgb underRider = PixelAt(img, *camera, center);
    Rgb besideDisc = PixelAt(img, *camera, center + Vec3(diameter * 1.3f, 0, 0));
    EXPECT_LT(underRider.luma(), besideDisc.luma() * 0.85f)
        << "blob " << underRider.luma() << " vs snow " << besideDisc.luma();
}

// The world drawn at half the resolution and scaled up, the UI over it at the full one:
// the UI's text is exactly as sharp as in a full-resolution frame (the same pixels are
// text, none of them soft or blocky), while the world is visibly softer.
TEST_F(ShowcaseVisual, RenderScaleSoftensTheWorldButNeverTheUI) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    const int width = 540, height = 960;
    // Pure magenta appears nowhere in the showcase: every such pixel is the UI's.
    const Color ink{1, 0, 1, 1};
    auto ui = [&](SpriteBatch& batch, int, int h) {
        batch.DrawText({40, static_cast<float>(h) - 60}, "RANK 1ST 00:42", ink, 4);
        batch.DrawQuad({300, 700, 61, 33}, {0, 0, 1, 1}, nullptr, ink);
    };
    auto render = [&](float scale, const std::string& name, Image& img) {
        RenderQuality quality;
        quality.antiAliasing = 4;
        quality.renderScale = scale;
        const std::string file = std::string(PD_TEST_BINARY_DIR) + "/" + name;
        OffscreenResult result = RenderSceneToPng(world, width, height, 30, file, &quality, ui);
        if (result.status == OffscreenStatus::NoDisplay) return false;
        EXPECT_EQ(result.status, OffscreenStatus::Saved) << result.message;
        std::string error;
        EXPECT_TRUE(ImageIO::Load(file, img.width, img.height, img.rgba, error)) << error;
        return img.width == width && img.height == height;
    };
    Image full, half;
    if (!render(1.0f, "showcase_scale_full.png", full)) PD_REQUIRE_DISPLAY_OR_SKIP();
    ASSERT_TRUE(render(0.5f, "showcase_scale_half.png", half));

    auto isInk = [](const Image& img, size_t i) {
        return img.rgba[i] == 255 && img.rgba[i + 1] == 0 && img.rgba[i + 2] == 255;
    };
    int inkFull = 0, mismatched = 0;
    for (size_t i = 0; i < full.rgba.size(); i += 4) {
        inkFull += isInk(full, i);
        mismatched += isInk(full, i) != isInk(half, i);
    }
    EXPECT_GT(inkFull, 1500) << "the UI was not drawn";
    EXPECT_EQ(mismatched, 0) << "the UI's pixels differ when the world is scaled";

    // The world is softer: neighbouring pixels in the lower (snow and objects) half differ
    // less on average at half resolution, and the frame still shows sky and snow.
    auto roughness = [](const Image& img) {
        double sum = 0;
        int n = 0;
        for (int y = img.height / 2; y < img.height - 1; y += 3)
            for (int x = 0; x < img.width - 1; ++x) {
                const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
                for (int c = 0; c < 3; ++c) sum += std::abs(int(p[c]) - int(p[c + 4]));
                ++n;
            }
        return sum / n;
    };
    EXPECT_LT(roughness(half), roughness(full));
    Rgb sky = half.Average(width / 2, 120, 6);
    EXPECT_GT(sky.b, sky.r + 0.12f);
    Rgb snow = half.Average(width / 2, height - 20, 8);
    EXPECT_GT(snow.luma(), 0.78f);
}

}  // namespace
