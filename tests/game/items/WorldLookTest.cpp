/*
 * Tests the components that shape how the course looks: scenery that follows the camera or is laid
 * out in rows, the downward bend of the distant world, culling distances per layer, and two tools
 * that edit materials and tile backgrounds. Each test builds a small scene in code, runs a frame
 * or calls the tool directly, then reads back transforms, camera settings, shader globals or
 * material values. Tests with a case table relaunch for every row, so that no object from one row
 * affects the next.
 */
#include <nlohmann/json.hpp>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShaderGlobals.h"
#include "game/course/DuplicateBg.h"
#include "game/course/FarMountains.h"
#include "game/course/GreenPlanes.h"
#include "game/course/LayerCullDistances.h"
#include "game/course/SceneGlobalCurve.h"
#include "game/course/SceneGlobalGradient.h"
#include "game/course/SceneItemOnGround.h"
#include "game/items/ItemsFixture.h"
#include "game/run/GameController.h"

using namespace game;

namespace {

struct LookFixture : items_test::ItemsFixture {
    using View = GameController::NewViewType;

    // Tagged as the main camera because some tests give their component no camera of its own.
    engine::Camera* MakeCamera(Vec3 position, Vec3 euler = {}) {
        GameObject* go = world->NewGameObject("Main Camera");
        go->SetTag("MainCamera");
        go->transform().SetPositionAndRotation(position, engine::QuatFromEuler(euler));
        return go->AddComponent<engine::Camera>();
    }
    // The view settings are filled in between creating the object and Birth, so they are already
    // in place when the controller comes alive.
    void MakeRunController(bool isNewView, View view) {
        GameObject* go = world->CreateObject("GameController");
        auto* run = go->AddComponent<GameController>();
        run->isNewView = isNewView;
        run->newViewType = view;
        world->Birth(go);
    }
};

// Only z follows the camera, 371 units ahead: 123.4 + 371 = 494.4, then 300 + 371 = 671. The
// camera's changes in x and y must not move the mountains.
TEST_F(LookFixture, FarMountainsKeepTheirDistanceAheadOfTheCamera) {
    engine::Camera* cam = MakeCamera(Vec3(1, 8, 123.4f));
    GameObject* mountains = world->NewGameObject("FarMountains");
    mountains->AddComponent<FarMountains>()->cameraTrans = WeakRef<Transform>(&cam->transform());
    Frame();
    EXPECT_EQ(mountains->transform().position(), Vec3(3.5f, -123, 494.4f));
    cam->transform().SetPosition(Vec3(-3, 9, 300));
    Frame();
    EXPECT_EQ(mountains->transform().position(), Vec3(3.5f, -123, 671));
}

TEST_F(LookFixture, GroundPlanesAreLaidEveryTenUnitsDownTheCourse) {
    GameObject* planes = world->NewGameObject("GreenPlanes");
    // The parent is moved off the origin to show that the planes are placed in world space: child
    // 3 must end up at z = 30, not at 130.
    planes->transform().SetPosition(Vec3(5, 2, 100));
    for (int i = 0; i < 4; ++i) {
        GameObject* plane = world->NewGameObject("Plane", &planes->transform());
        plane->transform().SetLocalPosition(Vec3(7, 7, 7));
    }
    planes->AddComponent<GreenPlanes>();
    Frame();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(planes->transform().GetChild(i)->position(), Vec3(0, 0, 10.0f * i)) << i;
}

// A shadow node glued to an item is drawn unbent, so it must sit where the bent world
// draws the item: straight below it, in the camera's eyes, by depth² × curve.
TEST_F(LookFixture, GroundBentNodesSitWhereTheBentWorldShowsTheirItem) {
    struct Case {
        const char* what;
        Vec3 cameraPosition, cameraEuler, item;
        bool worldCurve;  // a SceneGlobalCurve of 0.001 in the world
        float curve;
    } cases[] = {
        {"straight ahead, own curve", {0, 0, 0}, {0, 0, 0}, {0, 0, 40}, false, 0.00175f},
        {"straight ahead, the world's", {0, 0, 0}, {0, 0, 0}, {0, 0, 40}, true, 0.001f},
        {"race camera looking down", {0, 6, -8}, {20, 0, 0}, {1.5f, 0, 60}, false, 0.00175f},
    };
    for (const Case& c : cases) {
        Relaunch();
        if (c.worldCurve)
            world->NewGameObject("SceneGlobalCurve")->AddComponent<SceneGlobalCurve>()->curvePara =
                0.001f;
        GameObject* item = world->NewGameObject("Item");
        item->transform().SetPosition(c.item);
        GameObject* shadow = world->NewGameObject("Shadow", &item->transform());
        auto* ground = item->AddComponent<SceneItemOnGround>();
        ground->childTrans = {WeakRef<Transform>(&shadow->transform())};
        Frame();  // no camera yet: nothing to place against
        EXPECT_EQ(shadow->transform().position(), c.item) << c.what;
        engine::Camera* cam = MakeCamera(c.cameraPosition, c.cameraEuler);
        Frame();
        // The component takes over the curve of a SceneGlobalCurve when the world has one, and
        // otherwise keeps its own 0.00175.
        EXPECT_FLOAT_EQ(ground->curve, c.curve) << c.what;
        const Vec3 seenItem = cam->transform().InverseTransformPoint(c.item);
        const Vec3 seenShadow =
            cam->transform().InverseTransformPoint(shadow->transform().position());
        // Depth is measured along the camera's view axis, not along world z. Straight ahead at 40
        // units the drop is 1600 × 0.00175 = 2.8, or 1.6 with the world's 0.001. For the tilted
        // race camera the depth is about 66 and the drop about 7.6.
        const float drop = seenItem.z * seenItem.z * c.curve;
        EXPECT_NEAR(glm::distance(seenShadow, seenItem - Vec3(0, drop, 0)), 0, 1e-3f) << c.what;
        // Only for an unrotated camera is its down also the world's down, so only then can the
        // world y be checked directly. Under a tilted camera the shadow shifts in z as well.
        if (c.cameraEuler == Vec3(0, 0, 0)) {
            EXPECT_NEAR(shadow->transform().position().y, -40 * 40 * c.curve, 1e-4f) << c.what;
        }
    }
}

TEST_F(LookFixture, SmallThingsAreCulledNearTheCameraUnlessAFixedViewShowsThem) {
    struct Case {
        View view;
        bool culls;
    } cases[] = {{View::None, true}, {View::LowPos, false}, {View::RightPos, false}};
    for (const Case& c : cases) {
        Relaunch();
        MakeRunController(true, c.view);
        engine::Camera* cam = MakeCamera(Vec3(0, 5, -10));
        cam->layerCullDistances[9] = 100;  // the ground keeps what the camera had
        // No camera named: the main one.
        world->NewGameObject("Culling")->AddComponent<LayerCullDistances>();
        Frame();
        const auto& d = cam->layerCullDistances;
        // In a fixed view the component leaves the camera alone: the distance stays 0 and
        // spherical culling stays off.
        if (!c.culls) {
            EXPECT_EQ(d[12], 0) << int(c.view);
            EXPECT_FALSE(cam->layerCullSpherical);
            continue;
        }
        // The last three layers are ones the component must not touch: 9 keeps the 100 set above,
        // 17 and 11 stay at 0.
        const std::pair<int, float> expected[] = {{10, 60}, {12, 70}, {15, 65}, {16, 65},
                                                  {18, 65}, {20, 80}, {21, 60}, {22, 45},
                                                  {9, 100}, {17, 0},  {11, 0}};
        for (auto [layer, distance] : expected) EXPECT_EQ(d[layer], distance) << layer;
        EXPECT_TRUE(cam->layerCullSpherical);
    }
}

// Either isNewView or the LowPos view is enough for the gentler 0.001; RightPos alone keeps
// 0.00175.
TEST_F(LookFixture, TheWorldBendIsGentlerUnderTheNewViews) {
    struct Case {
        bool isNewView;
        View view;
        float bend;
    } cases[] = {
        {false, View::None, 0.00175f},
        {true, View::None, 0.001f},
        {false, View::LowPos, 0.001f},
        {false, View::RightPos, 0.00175f},
    };
    for (const Case& c : cases) {
        Relaunch();
        // Cleared so that the value read on creation can only have been written by this case's
        // component.
        shaderGlobals.Clear();
        MakeRunController(c.isNewView, c.view);
        auto* bend = world->NewGameObject("SceneGlobalCurve")->AddComponent<SceneGlobalCurve>();
        // Creation publishes the default bend whatever the view; the view's own value arrives with
        // the first frame.
        EXPECT_FLOAT_EQ(shaderGlobals.GetFloat("_CurvePara"), 0.00175f) << "on creation";
        Frame();
        EXPECT_FLOAT_EQ(shaderGlobals.GetFloat("_CurvePara"), c.bend) << c.isNewView;
        EXPECT_FLOAT_EQ(bend->curvePara, c.bend);
        // Changing the field by hand takes effect through SetGradient at once, with no frame in
        // between.
        bend->curvePara = 0.003f;
        bend->SetGradient();
        EXPECT_FLOAT_EQ(shaderGlobals.GetFloat("_CurvePara"), 0.003f);
    }
}

TEST_F(LookFixture, TheGradientToolSetsTheAngleOfEveryNamedMaterial) {
    auto renderer = [this](const char* color) {
        GameObject* go = world->CreateObject("Slope");
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->meshDescription = engine::AssetDescription(nlohmann::json{{"primitive", "box"}});
        r->materialDescription = engine::AssetDescription(nlohmann::json{{"color", color}});
        world->Birth(go);
        return r;
    };
    engine::MeshRenderer* a = renderer("#3a5f7d");
    // Built from the same description as the first, so the two share one material. The tool is
    // given only the first renderer, yet the angle must show on both.
    engine::MeshRenderer* sameMaterial = renderer("#3a5f7d");
    engine::MeshRenderer* other = renderer("#7d3a5f");
    auto* tool = world->NewGameObject("Gradient")->AddComponent<SceneGlobalGradient>();
    tool->gradient = 12.5f;
    tool->mats = {WeakRef<engine::MeshRenderer>(a)};
    tool->SetGradient();
    EXPECT_FLOAT_EQ(a->sharedMaterial()->GetFloat("_Angle", -1), 12.5f);
    EXPECT_FLOAT_EQ(sameMaterial->sharedMaterial()->GetFloat("_Angle", -1), 12.5f);
    // The -1 is the fallback passed to GetFloat, so getting it back means the angle was never set
    // on this material.
    EXPECT_FLOAT_EQ(other->sharedMaterial()->GetFloat("_Angle", -1), -1);
}

TEST_F(LookFixture, TheBackgroundToolTilesCopiesWithHalfAUnitOverlap) {
    GameObject* panel = world->NewGameObject("Panel");
    GameObject* tile = world->NewGameObject("Tile", &panel->transform());
    // A scale other than 1 shows that the copies are reset to unit scale and don't inherit the
    // tile's.
    tile->transform().SetLocalScale(Vec3(2, 2, 2));
    GameObject* toolObject = world->NewGameObject("Tiler", &panel->transform());
    toolObject->transform().SetLocalPosition(Vec3(10, 20, 0));
    auto* tool = toolObject->AddComponent<DuplicateBg>();
    tool->uiWidget = WeakRef<GameObject>(tile);
    tool->horCount = 3;
    tool->verCount = 2;
    tool->widgetWidth = 4;
    tool->widgetHeight = 3;
    tool->Deplicate();
    const auto& children = panel->transform().children();
    ASSERT_EQ(children.size(), 2u + 5u);  // the tile, the tool, and every cell but (0, 0)
    std::vector<Vec3> placed;
    for (size_t i = 2; i < children.size(); ++i) {
        EXPECT_EQ(children[i]->localScale(), Vec3(1, 1, 1));
        placed.push_back(children[i]->localPosition());
    }
    // Cells start at the tool's own position and step by the size less the overlap: 4 - 0.5 = 3.5
    // to the right, 3 - 0.5 = 2.5 down. Copies are made column by column, so (0, 1) comes first at
    // y = 20 - 2.5 = 17.5, and the comparison depends on that order.
    const std::vector<Vec3> expected = {
        {10, 17.5f, 0}, {13.5f, 20, 0}, {13.5f, 17.5f, 0}, {17, 20, 0}, {17, 17.5f, 0}};
    EXPECT_EQ(placed, expected);
}

}  // namespace
