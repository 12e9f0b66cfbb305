// The rider as the race shows it, drawn by the real game in a window on the shipped
// course through the race camera: mid-flip over a big air, and tumbling in its ragdoll
// after a steep landing. The pictures are saved for a look; the checks catch a renderer
// that draws nothing and a rider missing from where the camera sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "VisualTest.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/presentation/MainCamera.h"
#include "game/race/RaceFixture.h"

namespace race_test {
namespace {

constexpr int kWidth = 360, kHeight = 640;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // The share of the pixels in the box (clipped to the picture) that pass `test`.
    template <class Test>
    float Share(int x0, int y0, int x1, int y1, Test test) const {
        x0 = std::max(0, x0), y0 = std::max(0, y0);
        x1 = std::min(width, x1), y1 = std::min(height, y1);
        int hits = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all) hits += test(At(x, y)) ? 1 : 0;
        return all ? static_cast<float>(hits) / static_cast<float>(all) : 0;
    }
    size_t DistinctColours() const {
        std::vector<uint32_t> seen;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4 * 97)
            seen.push_back((rgba[i] >> 3) << 10 | (rgba[i + 1] >> 3) << 5 | rgba[i + 2] >> 3);
        std::sort(seen.begin(), seen.end());
        return static_cast<size_t>(std::unique(seen.begin(), seen.end()) - seen.begin());
    }
};

// The rider's own colours: the yellow helmet and the blue suit of the default outfit.
bool RiderColour(const Rgb& c) {
    const bool helmet = c.r > 170 && c.g > 120 && c.b < 110 && c.r - c.b > 90;
    const bool suit = c.b > 120 && c.r < 90 && c.g < 130 && c.b - c.r > 60;
    return helmet || suit;
}
// Snow and sky: bright and nearly grey-blue.
bool SnowOrSky(const Rgb& c) {
    return c.r > 150 && c.g > 160 && c.b > 180 && std::max({c.r, c.g, c.b}) - c.r < 90;
}

std::string PicturePath(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(PD_TEST_BINARY_DIR) / "racevisual";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Saves the frame just drawn and reads it back.
Picture Save(Race& race, const std::string& name) {
    Picture picture;
    engine::Renderer* renderer = race.app().renderer();
    EXPECT_NE(renderer, nullptr);
    if (!renderer) return picture;
    std::string error;
    EXPECT_TRUE(renderer->SaveLastFrame(PicturePath(name), error)) << error;
    EXPECT_TRUE(renderer->ReadPixels(picture.rgba, picture.width, picture.height));
    return picture;
}

// Where the race camera sees the rider's body (its pelvis), in picture pixels from the
// top; false when it is behind the camera.
bool RiderOnScreen(const Player& p, int& x, int& y) {
    const game::MainCamera* rig = game::MainCamera::Instance();
    const engine::Camera* cam = rig ? rig->mCamera.Get() : nullptr;
    const game::PersonEntity* body = p.personEntityStr.Get();
    if (!cam || !body || !body->pelvisBone) return false;
    const engine::Vec3 v = cam->WorldToViewportPoint(body->pelvisBone->position());
    if (v.z <= 0) return false;
    x = static_cast<int>(v.x * kWidth);
    y = static_cast<int>((1 - v.y) * kHeight);
    return true;
}

// A picture of the race: not blank, snow and sky around, and the rider's colours where
// the camera sees the rider.
void ExpectRiderInTheRace(const Picture& picture, const Player& p, const char* what) {
    ASSERT_EQ(picture.width, kWidth) << what;
    ASSERT_EQ(picture.height, kHeight) << what;
    EXPECT_GT(picture.DistinctColours(), 40u) << what << ": a flat or empty picture";
    EXPECT_GT(picture.Share(0, 0, kWidth, kHeight, SnowOrSky), 0.25f)
        << what << ": no snow or sky around the rider";
    int x = 0, y = 0;
    ASSERT_TRUE(RiderOnScreen(p, x, y)) << what << ": the rider is behind the camera";
    EXPECT_GT(x, 0) << what;
    EXPECT_LT(x, kWidth) << what;
    EXPECT_GT(y, 0) << what;
    EXPECT_LT(y, kHeight) << what;
    // A box a quarter of the picture wide around the rider's middle holds its colours.
    const int half = kWidth / 8;
    EXPECT_GT(picture.Share(x - half, y - half, x + half, y + half, RiderColour), 0.05f)
        << what << ": no rider drawn at (" << x << ", " << y << ")";
    EXPECT_LT(picture.Share(0, 0, kWidth, kHeight, RiderColour), 0.4f)
        << what << ": rider colours all over the picture";
}

TEST(RaceVisual, TheRiderMidFlipOverABigAir) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    struct View {
        const char* name;
        const char* newView;
    };
    // The view the game ships, close behind the rider, and the classic view high
    // behind it.
    const View views[] = {{"shipped", "true"}, {"classic", "false"}};
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        Race race(std::string("visual-flip-") + view.name, 1,
                  {{"GameController.isNewView", view.newView}}, kWidth, kHeight);
        ASSERT_TRUE(race.booted);
        race.Seconds(0.5f);
        race.Drive(11);
        // Only the picture's moment is drawn: a software-drawn field of robots is slow.
        race.app().SetDrawing(false);
        Player* p = nullptr;
        // Well into a spin: the body more than a quarter turn past level, high in the air.
        const bool flipping = race.Until(
            [&] {
                p = race.player();
                return p && !p->isDead && !p->IsAnyPointGrounded() && p->isFlipStarted &&
                       std::abs(p->LandingAngle()) > 100;
            },
            90);
        ASSERT_TRUE(flipping) << "no flip in the race";
        race.app().SetDrawing(true);
        race.Frames(1);
        ASSERT_FALSE(p->IsAnyPointGrounded()) << "landed in the frame drawn";
        const Picture picture = Save(race, std::string("rider_mid_flip_") + view.name + ".png");
        ExpectRiderInTheRace(picture, *p, "mid-flip");
    }
}

TEST(RaceVisual, ACaptureStepsOneFixedFrameHoweverSlowTheDrawing) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    Race race("visual-steps", 1, {}, kWidth, kHeight);
    ASSERT_TRUE(race.booted);
    race.Frames(120);
    EXPECT_NEAR(race.app().world().clock().time, 2.0, 1e-3);
}

TEST(RaceVisual, TheRiderTumblesInItsRagdollAfterASteepLanding) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    Race race("visual-ragdoll", 1, {}, kWidth, kHeight);
    ASSERT_TRUE(race.booted);
    race.Seconds(0.5f);
    race.ForceSteepLanding();
    race.Drive(21);
    race.app().SetDrawing(false);
    Player* p = nullptr;
    ASSERT_TRUE(race.Until(
        [&] {
            p = race.player();
            return p && p->isDead;
        },
        90))
        << "the rider never fell";
    race.beforeUpdate = nullptr;
    race.StopDriving();
    // A moment into the tumble, the body thrown forward and twisted.
    race.Seconds(0.4f);
    race.app().SetDrawing(true);
    race.Frames(1);
    ASSERT_NE(p->personEntityStr.Get(), nullptr);
    EXPECT_TRUE(p->personEntityStr.Get()->isRagdoll);
    const Picture picture = Save(race, "rider_ragdoll.png");
    ExpectRiderInTheRace(picture, *p, "ragdoll");
}

}  // namespace
}  // namespace race_test
