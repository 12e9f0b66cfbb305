// The tap-to-start panel: shown at a finish, a tap fades to grey, restarts the level
// behind the grey and fades back; taps during the fade do nothing.
#include "game/hud/HudFixture.h"
#include "game/screens/GamePanel.h"

namespace hud_test {
namespace {

// Counts restart messages, so a test can tell both when the panel sends one and that a single tap
// sends no second one. The listener is taken off in OnDestroy with the same arguments that added
// it, so the bus keeps no callback into a component that is gone.
struct RestartLog : engine::Component {
    int restarts = 0;
    void Awake() override {
        Messenger::AddListener(ConstantVar::Messenger_Restart, this, &RestartLog::OnRestart);
    }
    void OnDestroy() override {
        Messenger::RemoveListener(ConstantVar::Messenger_Restart, this, &RestartLog::OnRestart);
    }
    void OnRestart() { ++restarts; }
};

struct GamePanelTest : HudFixture {
    game::GamePanel* panel = nullptr;
    RestartLog* restarts = nullptr;
    // StartGame comes first because it sets up the world the panel is created in. The log shares
    // the panel's object, so one Birth brings both to life, and the closing Frame() lets them run
    // once before the test looks.
    void SetUp() override {
        StartGame(2);
        engine::GameObject* go = world->CreateObject("GamePanel");
        panel = go->AddComponent<game::GamePanel>();
        restarts = go->AddComponent<RestartLog>();
        world->Birth(go);
        Frame();
    }
};

TEST_F(GamePanelTest, AFinishShowsTapToStartAndATapRestartsBehindTheFade) {
    EXPECT_FALSE(panel->tapToStart.active);
    Messenger::Broadcast(ConstantVar::Messenger_Complete);
    EXPECT_TRUE(panel->tapToStart.active);
    EXPECT_TRUE(panel->fadeImage.active);

    panel->ClickStart();
    EXPECT_FALSE(panel->tapToStart.active);
    RealSeconds(0.25f);
    EXPECT_GT(panel->fadeColor.a, 0.2f);
    EXPECT_LT(panel->fadeColor.a, 0.8f);
    // If this tap began the fade again, the fade would be only 0.3 s old at the check that expects
    // the restart, 0.55 s after the first tap.
    panel->ClickStart();  // a second tap while the fade runs
    EXPECT_EQ(restarts->restarts, 0);
    RealSeconds(0.3f);
    EXPECT_EQ(restarts->restarts, 1) << "restarted once the grey covers the screen";
    EXPECT_TRUE(panel->fadeImage.active);
    // Now 1.1 s after the first tap: the grey has cleared, the image is off, and the ignored tap
    // has not caused a late second restart.
    RealSeconds(0.55f);
    EXPECT_NEAR(panel->fadeColor.a, 0, 1e-4f);
    EXPECT_FALSE(panel->fadeImage.active);
    EXPECT_EQ(restarts->restarts, 1);
    // The fade moves alpha alone, so the colour is still there with alpha back at 0.
    EXPECT_NEAR(panel->fadeColor.r, 0.392f, 1e-4f);
}

}  // namespace
}  // namespace hud_test

#include <fstream>
#include <sstream>

#include "engine/content/PrefabBuilder.h"
#include "engine/ui/UIComponents.h"

namespace hud_test {
namespace {

// A file that cannot be opened gives an empty string and no error here; the failure has to show up
// in the checks Build makes.
std::string ReadContent(const std::string& relative) {
    std::ifstream in(std::string(PD_TEST_CONTENT_DIR) + "/" + relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct HudPrefabTest : HudFixture {
    void SetUp() override {
        engine::RegisterUIComponents();
        StartGame(2);
    }
    // Failures are reported with the prefab's path but do not stop the test, and the result can be
    // null, so callers assert on it before use. Builder warnings count as failures too.
    engine::GameObject* Build(const std::string& relative) {
        engine::PrefabBuilder builder(*world, relative);
        engine::GameObject* go = builder.BuildPrefab(ReadContent(relative));
        EXPECT_NE(go, nullptr) << relative;
        EXPECT_EQ(builder.warningCount(), 0) << relative;
        if (go) world->Birth(go);
        return go;
    }
};

TEST_F(HudPrefabTest, TheHudPrefabHasAWidgetForEveryElement) {
    engine::GameObject* go = Build("resources/4.UI/Screens/GameUI.json");
    ASSERT_NE(go, nullptr);
    auto* ui = go->GetComponent<game::GameUI>();
    ASSERT_NE(ui, nullptr);
    ui->BindWidgets();
    // Pairs each element with its name, so that a failure says which widget is missing. The checks
    // in the loop are not fatal, so one run reports all the gaps.
    const std::pair<const char*, const game::HudItem*> items[] = {
        {"levelProgress", &ui->levelProgress},
        {"sliderItem", &ui->sliderItem},
        {"newViewSlider", &ui->newViewSlider},
        {"currLevel", &ui->currLevel},
        {"nextLevel", &ui->nextLevel},
        {"rank", &ui->rank},
        {"flipSlider01", &ui->flipSlider01},
        {"flipSlider02", &ui->flipSlider02},
        {"perfectTipSprite", &ui->perfectTipSprite},
        {"flipBoostTip_x2", &ui->flipBoostTip_x2},
        {"getCoinItem", &ui->getCoinItem},
        {"getCoinLabel", &ui->getCoinLabel},
        {"keyItem", &ui->keyItem},
        {"keyEntity", &ui->keyEntity},
        {"guideMask", &ui->guideMask},
        {"releaseGuideTip", &ui->releaseGuideTip},
        {"pressGuideTip", &ui->pressGuideTip},
        {"practiceLabel", &ui->practiceLabel},
        {"perfectPositionY", &ui->perfectPositionY}};
    for (const auto& [name, item] : items) EXPECT_TRUE(item->widget) << name;
    for (const game::HudItem& key : ui->keys) EXPECT_TRUE(key.widget);
    EXPECT_EQ(ui->perfectPositionY.text, "330");
    EXPECT_FALSE(ui->releaseGuideTip.active);
}

TEST_F(HudPrefabTest, TheTapToStartButtonStartsTheFade) {
    engine::GameObject* go = Build("resources/4.UI/GamePanel.json");
    ASSERT_NE(go, nullptr);
    auto* panel = go->GetComponent<game::GamePanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->tapToStart.widget);
    EXPECT_TRUE(panel->fadeImage.widget);
}

}  // namespace
}  // namespace hud_test
