#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "VisualTest.h"
#include "engine/app/App.h"
#include "engine/host/DesktopHost.h"
#include "engine/render/ImageIO.h"
#include "showcase/ShowcaseComponents.h"

using namespace engine;

namespace {

struct Pixel {
    int r, g, b;
};
Pixel At(const std::vector<uint8_t>& rgba, int width, int x, int y) {  // y from the top
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2]};
}

// The windowed app draws the scene, then the desktop host's video card over it, and
// writes the last frame to the screenshot file.
TEST(AppWindowVisual, TheRewardedVideoCardCoversTheShowcase) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    const std::string dir = std::string(PD_TEST_BINARY_DIR) + "/test-data/app-window";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    AppOptions o;
    o.dataDir = dir;
    o.contentDir = PD_TEST_CONTENT_DIR;
    o.frames = 20;
    o.screenshot = dir + "/video-card.png";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    showcase::RegisterShowcaseComponents();
    {
        App app(o);
        ASSERT_TRUE(app.Init());  // with a display, a window that does not open is a fault
        ASSERT_NE(app.window(), nullptr);
        ASSERT_TRUE(app.LoadStartScene("Showcase"));
        app.host().CallVoid("internalShowVideoAds");
        EXPECT_EQ(app.Run(), 0);
    }
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::string error;
    ASSERT_TRUE(ImageIO::Load(o.screenshot, w, h, rgba, error)) << o.screenshot << ": " << error;
    ASSERT_EQ(w, 540);
    ASSERT_EQ(h, 960);
    const AdOverlay::Layout l = AdOverlay::ComputeLayout(w, h);
    // The card's lower half is its deep blue; the skip button is grey; the scene behind
    // is dimmed (darker than the bright snow and sky of the showcase).
    Pixel card = At(rgba, w, static_cast<int>(l.card.x + 10),
                    h - static_cast<int>(l.card.y + l.card.height * 0.3f));
    EXPECT_GT(card.b, 180);
    EXPECT_LT(card.r, 80);
    Pixel skip = At(rgba, w, static_cast<int>(l.skipButton.x + 4),
                    h - static_cast<int>(l.skipButton.y + l.skipButton.height * 0.5f));
    EXPECT_NEAR(skip.r, skip.b, 40);
    EXPECT_GT(skip.r, 90);
    Pixel corner = At(rgba, w, 4, 4);
    EXPECT_LT(corner.r + corner.g + corner.b, 3 * 140);
}

// The frame-time guard runs in a plain windowed run and stays off where the run asked for
// fixed render settings: a forced --quality, the designer switch, a capture. The report
// carries the start-up time and the frame-time percentiles.
TEST(AppWindowVisual, TheFrameGuardRunsOnlyWhereNothingFixedTheQuality) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    struct Case {
        const char* name;
        std::string quality;
        bool switchedOff;
        bool capture;
        bool enabled;
        const char* reason;
    };
    const Case cases[] = {
        {"plain", "", false, false, true, ""},
        {"forced", "Poor", false, false, false, "the quality was forced with --quality"},
        {"switch", "", true, false, false, "switched off"},
        {"capture", "", false, true, false, "a --screenshot capture"},
    };
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    showcase::RegisterShowcaseComponents();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = std::string(PD_TEST_BINARY_DIR) + "/test-data/app-guard-" + c.name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        AppOptions o;
        o.dataDir = dir;
        o.contentDir = PD_TEST_CONTENT_DIR;
        o.windowRequested = true;
        o.frames = 6;
        o.quality = c.quality;
        o.report = dir + "/report.json";
        if (c.switchedOff) o.sets.emplace_back("FrameGuard.isEnabled", "false");
        if (c.capture) o.screenshot = dir + "/shot.png";
        App app(o);
        ASSERT_TRUE(app.Init());
        ASSERT_TRUE(app.LoadStartScene("Showcase"));
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(app.frameGuard().enabled(), c.enabled);
        EXPECT_EQ(app.frameGuard().offReason(), c.reason);
        EXPECT_NE(std::string(app.frameGuardStatus()).find(c.enabled ? "step 0/" : "off"),
                  std::string::npos)
            << app.frameGuardStatus();
        std::ifstream in(o.report);
        nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(report.is_object());
        ASSERT_TRUE(report["firstFrameMilliseconds"].is_number());
        const double first = report["firstFrameMilliseconds"].get<double>();
        EXPECT_GT(first, 0);
        const nlohmann::json& frames = report["frameMilliseconds"];
        EXPECT_EQ(frames["frames"].get<int>(), 6);
        EXPECT_GT(frames["median"].get<double>(), 0);
        EXPECT_LE(frames["median"].get<double>(), frames["p95"].get<double>());
        EXPECT_LE(frames["p95"].get<double>(), frames["worst"].get<double>());
    }
}

}  // namespace
