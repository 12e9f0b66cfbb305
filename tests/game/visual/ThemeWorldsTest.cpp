// The themed worlds: every world scene loads without a warning and has what the race
// needs (a "Main Camera", a sun with shadows, its sky and fog, far shapes riding with the
// camera, ground laid where the ground planes put it); and, under a display, each world
// renders with the real course the game builds through it, seen from the race camera behind
// a rider, with its own sky and ground colours, and no two of the four themes share either.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "VisualTest.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageIO.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSceneToPng.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderGlobals.h"
#include "game/course/FarMountains.h"
#include "game/course/GreenPlanes.h"
#include "game/visual/CourseStretch.h"
#include "game/visual/WorldPicture.h"

using namespace engine;
using visual_test::CourseLook;
using visual_test::Picture;
using visual_test::Rgb;
using visual_test::WorldScene;
using Theme = game::SceneThemeController::ThemeType;

namespace {

constexpr int kWidth = 540, kHeight = 960;

// One world: its scene, the course that runs through it, and what its picture shows.
struct WorldCase {
    const char* picture;  // file name under test-data/visual/
    const char* scene;
    CourseLook course;
    const char* skyLooks;
    bool (*sky)(const Rgb&);
    const char* groundLooks;
    bool (*ground)(const Rgb&);
    // Where the ground is looked at: the course's own ground just ahead of the rider,
    // which fills the picture; on "Green", whose road is the snow theme's, the meadow
    // past the left edge of the road.
    Vec3 groundAt = {0, 0, 3};
};

const WorldCase kThemes[] = {
    {"Snow",
     "SnowScene",
     {Theme::Snow},
     "pale blue",
     [](const Rgb& c) { return c.b > c.r + 0.2f && c.b - c.g > 0.12f && c.b > 0.75f; },
     "white-blue snow",
     [](const Rgb& c) { return c.luma() > 0.8f && c.b >= c.r; }},
    {"City",
     "CityScene",
     {Theme::City},
     "evening orange",
     [](const Rgb& c) { return c.r > c.b + 0.25f && c.r > 0.75f; },
     "grey-lilac asphalt snow",
     [](const Rgb& c) {
         return c.luma() > 0.4f && c.luma() < 0.8f && c.b > c.g + 0.02f && c.spread() < 0.2f;
     }},
    {"ModernCityScene",
     "ModernCityScene",
     {Theme::ModernCityScene},
     "clear cyan",
     [](const Rgb& c) { return c.g > c.r + 0.25f && c.b > c.r + 0.3f && c.b - c.g < 0.12f; },
     "teal-white snow",
     [](const Rgb& c) { return c.luma() > 0.65f && c.g > c.r + 0.04f && c.b > c.r + 0.04f; }},
    {"Moon",
     "MoonScene",
     {Theme::Moon},
     "black-violet",
     [](const Rgb& c) { return c.luma() < 0.12f && c.b > c.g && c.r > c.g; },
     "pale grey regolith",
     [](const Rgb& c) { return c.luma() > 0.45f && c.luma() < 0.85f && c.spread() < 0.08f; }},
};

// The other worlds the switches can select.
const WorldCase kOtherWorlds[] = {
    {"Bonus",
     "BonusScene",
     {Theme::Snow, /*bonusLevel=*/true},
     "violet-pink",
     [](const Rgb& c) { return c.r > c.g + 0.1f && c.b > c.g + 0.1f && c.luma() > 0.55f; },
     "golden snow",
     [](const Rgb& c) { return c.luma() > 0.75f && c.r > c.b + 0.05f; }},
    {"Green",
     "Green",
     {Theme::Snow},
     "soft grey-blue",
     [](const Rgb& c) { return c.b > c.r + 0.05f && c.luma() > 0.6f; },
     "meadow green",
     [](const Rgb& c) { return c.g > c.r + 0.08f && c.g > c.b + 0.08f; },
     {-11, 0, 25}},
    {"chengShi_2_0",
     "chengShi_2_0",
     {Theme::City},
     "dusk violet",
     [](const Rgb& c) { return c.luma() < 0.45f && c.b > c.g + 0.1f && c.r > c.g; },
     "blue-lilac snow at dusk",
     [](const Rgb& c) { return c.b > c.r + 0.03f && c.luma() > 0.3f; }},
    {"chengShi_2_2",
     "chengShi_2_2",
     {Theme::Moon},
     "deep indigo-violet",
     [](const Rgb& c) { return c.luma() < 0.22f && c.b > c.r + 0.1f; },
     "violet-steel plates",
     [](const Rgb& c) { return c.b > c.r + 0.04f && c.luma() > 0.3f; }},
};

std::vector<const WorldCase*> AllWorlds() {
    std::vector<const WorldCase*> all;
    for (const WorldCase& w : kThemes) all.push_back(&w);
    for (const WorldCase& w : kOtherWorlds) all.push_back(&w);
    return all;
}

TEST(ThemeWorlds, EveryWorldLoadsWithoutComplaint) {
    for (const WorldCase* w : AllWorlds()) {
        SCOPED_TRACE(w->scene);
        LogCapture log;
        WorldScene s;
        ASSERT_TRUE(s.Load(w->scene));
        for (const LogCapture::Line& line : log.Lines())
            EXPECT_LT(line.level, LogLevel::Warning) << line.text;
    }
}

TEST(ThemeWorlds, EveryWorldHasACameraASunASkyAndTheBend) {
    for (const WorldCase* w : AllWorlds()) {
        SCOPED_TRACE(w->scene);
        WorldScene s;
        ASSERT_TRUE(s.Load(w->scene));
        // The race camera adopts the object by this name.
        GameObject* camera = s.world.Find("Main Camera");
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->tag(), "MainCamera");
        ASSERT_NE(camera->GetComponent<Camera>(), nullptr);
        EXPECT_GE(camera->GetComponent<Camera>()->farClipPlane, 800.0f)
            << "the far shapes ride about 370 units ahead and rise from below the ground";

        std::vector<Light*> lights = s.world.FindObjectsOfType<Light>();
        ASSERT_EQ(lights.size(), 1u);
        EXPECT_TRUE(lights[0]->shadows);
        EXPECT_GE(lights[0]->shadowStrength, 0.5f) << "the sun's shadows read clearly";
        EXPECT_LT(lights[0]->direction().y, -0.3f) << "the sun shines down onto the course";

        std::vector<RenderSettings*> looks = s.world.FindObjectsOfType<RenderSettings>();
        ASSERT_EQ(looks.size(), 1u);
        EXPECT_TRUE(looks[0]->fog);
        EXPECT_GT(looks[0]->skyHorizonColor.a, 0.0f) << "the sky fades to its horizon colour";
        EXPECT_FLOAT_EQ(looks[0]->curvePara, 0.00175f);
        EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_CurvePara"), 0.00175f);
    }
}

// The far shapes and the ground planes are written where their components put them on
// the first frame, so the world does not jump when it starts to run; and they reach far
// enough.
TEST(ThemeWorlds, FarShapesAndGroundPlanesStartWhereTheyRide) {
    for (const WorldCase* w : AllWorlds()) {
        SCOPED_TRACE(w->scene);
        WorldScene s;
        ASSERT_TRUE(s.Load(w->scene));
        GameObject* camera = s.world.Find("Main Camera");
        auto* far = s.world.FindObjectOfType<game::FarMountains>();
        ASSERT_TRUE(camera && far);
        EXPECT_EQ(far->cameraTrans.Get(), &camera->transform());
        EXPECT_GE(far->transform().childCount(), 3) << "far shapes under the root";
        Vec3 farAt = far->transform().position();

        std::vector<Vec3> planesAt;
        auto* planes = s.world.FindObjectOfType<game::GreenPlanes>();
        if (planes)
            for (Transform* child : planes->transform().children())
                planesAt.push_back(child->position());

        s.Frame();
        EXPECT_LT(glm::distance(far->transform().position(), farAt), 1e-3f);
        if (planes) {
            ASSERT_EQ(planes->transform().children().size(), planesAt.size());
            for (size_t i = 0; i < planesAt.size(); ++i)
                EXPECT_LT(glm::distance(planes->transform().children()[i]->position(), planesAt[i]),
                          1e-3f)
                    << planes->transform().children()[i]->gameObject()->name();
            // Together they reach past the finish line and the last course part.
            EXPECT_GT(planesAt.back().z, 590.0f);
        }
    }
}

// One rendered world and the colours where its sky and its ground show.
struct Rendered {
    Rgb sky, ground;
    float coinShare = 0;  // of the racing picture's pixels that are coin gold
};

std::string PicturePath(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(PD_TEST_BINARY_DIR) / "test-data" / "visual";
    std::filesystem::create_directories(dir);
    return (dir / (name + ".png")).string();
}

// Renders the world from its Main Camera into test-data/visual/<name>.png and reads the
// picture back; false (with a failure) when it could not. Skips are the caller's: only a
// missing display skips.
bool RenderPicture(WorldScene& s, const std::string& name, Picture& img) {
    const std::string file = PicturePath(name);
    RenderQuality quality;
    quality.antiAliasing = 4;
    OffscreenResult result = RenderSceneToPng(s.world, kWidth, kHeight, 3, file, &quality);
    // A display is there, so GL must work on it: no usable GL here is a failure.
    if (result.status != OffscreenStatus::Saved) {
        ADD_FAILURE() << name << ": " << result.message;
        return false;
    }
    EXPECT_GT(result.stats.shadowDrawCalls, 0) << "the sun casts shadows";
    std::string error;
    if (!ImageIO::Load(file, img.width, img.height, img.rgba, error)) {
        ADD_FAILURE() << error;
        return false;
    }
    EXPECT_EQ(img.width, kWidth);
    EXPECT_EQ(img.height, kHeight);
    EXPECT_GE(img.DistinctColours(48), 48u) << name << ": the picture looks flat";
    return true;
}

// Renders a world with its real course from the race camera's classic view behind a
// rider at the start line (<picture>.png), and again behind a rider just before the first
// content piece (<picture>_Race.png); false (with a failure) when it could not.
bool RenderWorld(const WorldCase& w, Rendered& out) {
    WorldScene s;
    if (!s.Load(w.scene)) {
        ADD_FAILURE() << "cannot load " << w.scene;
        return false;
    }
    if (!visual_test::PlaceCourseStretch(s, w.course)) return false;
    if (!s.PlaceCamera({0, 0, 0})) {
        ADD_FAILURE() << "no main camera";
        return false;
    }
    Picture img;
    if (!RenderPicture(s, w.picture, img)) return false;

    Camera* camera = Camera::main();
    if (!camera) {
        ADD_FAILURE() << "no main camera";
        return false;
    }
    camera->SetTargetSize(kWidth, kHeight);
    float curve = Shader::GetGlobalFloat("_CurvePara");
    auto at = [&](Vec3 world) {
        Vec3 p = camera->WorldToScreenPointBent(world, curve);
        return img.Average(static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y), 4);
    };
    // The sky across the top of the picture, the ground where the case looks at it.
    out.sky = img.Average(kWidth / 2, 16, 10);
    out.ground = at(w.groundAt);
    EXPECT_TRUE(w.sky(out.sky)) << w.scene << ": the sky should be " << w.skyLooks << ", is "
                                << out.sky.r << " " << out.sky.g << " " << out.sky.b;
    EXPECT_TRUE(w.ground(out.ground))
        << w.scene << ": the ground should be " << w.groundLooks << ", is " << out.ground.r << " "
        << out.ground.g << " " << out.ground.b;

    // Racing: the first coins, boxes and ramps just ahead.
    const float firstContent = visual_test::FirstContentZ(s);
    EXPECT_GT(firstContent, 0.0f) << "the course carries content";
    if (firstContent > 0) {
        EXPECT_TRUE(s.PlaceCamera({0, 0, firstContent - 4}));
        Picture racing;
        if (!RenderPicture(s, std::string(w.picture) + "_Race", racing)) return false;
        out.coinShare = racing.Share([](const Rgb& c) {
            return c.r > 0.75f && c.g > 0.6f && c.g < 0.9f && c.b < 0.45f && c.r - c.g < 0.3f;
        });
    }
    return true;
}

// The stretch a world's first content piece opens from the rider's-eye view the game
// ships, close behind the rider's head (<picture>_RiderEye.png), in a world of its own:
// the view is the run controller's switch, which the race camera reads when it starts.
bool RenderRiderEye(const WorldCase& w) {
    WorldScene eye;
    CourseLook look = w.course;
    look.newView = true;
    if (!eye.Load(w.scene) || !visual_test::PlaceCourseStretch(eye, look)) {
        ADD_FAILURE() << w.scene << ": no course for the rider's-eye view";
        return false;
    }
    EXPECT_TRUE(eye.PlaceCamera({0, 0, std::max(visual_test::FirstContentZ(eye) - 4, 0.0f)}));
    Picture riderEye;
    return RenderPicture(eye, std::string(w.picture) + "_RiderEye", riderEye);
}

TEST(ThemeWorldsVisual, EachThemeHasItsOwnSkyAndGround) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    std::vector<Rendered> seen;
    for (const WorldCase& w : kThemes) {
        SCOPED_TRACE(w.scene);
        Rendered r;
        ASSERT_TRUE(RenderWorld(w, r));
        EXPECT_TRUE(RenderRiderEye(w));
        // The content's coins read from the saddle: a line of them is in sight.
        EXPECT_GT(r.coinShare, 0.004f) << w.scene << ": too few coins in sight";
        seen.push_back(r);
    }
    // Told apart at a glance: every pair differs in its sky and in its ground.
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) {
            SCOPED_TRACE(std::string(kThemes[i].scene) + " vs " + kThemes[j].scene);
            EXPECT_GT(seen[i].sky.DistanceTo(seen[j].sky), 0.2f);
            EXPECT_GT(seen[i].ground.DistanceTo(seen[j].ground), 0.08f);
        }
}

TEST(ThemeWorldsVisual, TheBonusAndSwitchedWorldsRenderTheirLook) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    for (const WorldCase& w : kOtherWorlds) {
        SCOPED_TRACE(w.scene);
        Rendered r;
        EXPECT_TRUE(RenderWorld(w, r));
        EXPECT_TRUE(RenderRiderEye(w));
    }
}

}  // namespace
