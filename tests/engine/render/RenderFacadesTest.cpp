// Without the app's render services the facades keep nothing: components register
// nowhere, globals and the screen read their defaults, and a renderer asked to draw says
// once that nobody gave it a scene.
#include <gtest/gtest.h>

#include "RenderTestWorld.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Screen.h"

using namespace engine;

namespace {

TEST(RenderFacades, WithoutServicesNothingIsRegisteredOrKept) {
    ASSERT_EQ(RenderScene::Current(), nullptr);
    ASSERT_EQ(ShaderGlobals::Current(), nullptr);
    ASSERT_EQ(ScreenState::Current(), nullptr);
    LogCapture log;
    World world;
    ScopedService<World> installedWorld{&world};
    RegisterRenderComponents();
    GameObject* cam = world.NewGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    GameObject* box = world.NewGameObject("Box");
    auto* renderer = box->AddComponent<MeshRenderer>();
    renderer->meshDescription = AssetDescription(test::Box());
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(renderer->sharedMesh(), nullptr);  // no assets to build it from

    Shader::SetGlobalFloat("_CurvePara", 0.01f);
    Screen::SetSize(100, 200);
    EXPECT_EQ(Shader::GetGlobalFloat("_CurvePara"), 0.0f);
    EXPECT_EQ(Screen::width(), ScreenState::kDefaultWidth);
    EXPECT_EQ(Screen::height(), ScreenState::kDefaultHeight);

    NullRenderer null;
    for (int i = 0; i < 3; ++i) null.Render(world, 64, 64);
    EXPECT_EQ(null.stats().drawCalls, 0);
    int said = 0;
    for (const auto& line : log.Lines())
        said += line.text.find("no RenderScene") != std::string::npos;
    EXPECT_EQ(said, 1) << "the missing scene is reported once, not every frame";

    // Services installed afterwards start empty: nothing was kept for them.
    RenderScene scene;
    ScopedService<RenderScene> installedScene{&scene};
    ShaderGlobals globals;
    ScopedService<ShaderGlobals> installedGlobals{&globals};
    EXPECT_TRUE(scene.cameras().empty());
    EXPECT_TRUE(scene.meshRenderers().empty());
    EXPECT_EQ(Shader::GetGlobalFloat("_CurvePara"), 0.0f);
    // Components enabled now register with the installed scene, and meshes resolve once
    // assets are there.
    RenderAssets assets{PD_TEST_CONTENT_DIR};
    ScopedService<RenderAssets> installedAssets{&assets};
    box->SetActive(false);
    box->SetActive(true);
    EXPECT_EQ(scene.meshRenderers().size(), 1u);
    EXPECT_NE(renderer->sharedMesh(), nullptr);
}

}  // namespace
