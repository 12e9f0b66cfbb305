/*
 * Builds one small tree with each fitting component on an object, at a chosen screen size, and
 * checks the sizes, positions and scales that result. The expected values follow from one ratio,
 * the screen's width over height divided by 0.5625: it is 1 at 9:16, below 1 on a taller screen
 * and above 1 on a wider one. Each test takes one of these shapes and also checks which components
 * must leave their object alone. On has to be called first, because the pointers to the parts are
 * null until then.
 */
#include "ScreenStackFixture.h"

#include "engine/render/Screen.h"
#include "engine/ui/UIWidget.h"
#include "game/screens/FitBgScale.h"
#include "game/screens/FitBgWidget.h"
#include "game/screens/FitDouble.h"
#include "game/screens/FitLogo.h"
#include "game/screens/FitMainUI.h"
#include "game/screens/FitScaleWidget.h"
#include "game/screens/UIWidgetFit.h"

namespace testing_screens {

// Every fitting component on its own object, built on a screen of the given size.
struct Fitted : ScreenStackFixture {
    engine::ScreenState screen;
    // Points at the screen member above, so it is declared after it and is destroyed first.
    std::unique_ptr<engine::ScopedService<engine::ScreenState>> installedScreen;
    engine::UIWidget* fitWidget = nullptr;
    engine::UIWidget* bottom = nullptr;
    engine::UIWidget* top = nullptr;
    engine::UIWidget* logo = nullptr;
    engine::UIWidget* background = nullptr;
    game::FitScaleWidget* topFit = nullptr;
    game::FitMainUI* mainUI = nullptr;
    engine::GameObject* menuItem = nullptr;
    engine::GameObject* left = nullptr;
    engine::GameObject* bgScaled = nullptr;

    void On(int w, int h) {
        screen.width = w;
        screen.height = h;
        // The size is set and the service installed before the tree is born, so that components
        // reading the screen as they start find these numbers.
        installedScreen = std::make_unique<engine::ScopedService<engine::ScreenState>>(&screen);
        Build({});
        engine::GameObject* root = world->CreateObject("Fits");
        auto widget = [&](const char* name, engine::Vec2 size) {
            engine::GameObject* go = world->CreateObject(name, &root->transform());
            auto* w = go->AddComponent<engine::UIWidget>();
            w->size = size;
            return w;
        };
        fitWidget = widget("Fit", {100, 100});
        fitWidget->gameObject()->AddComponent<game::UIWidgetFit>();
        bottom = widget("Bottom", {720, 400});
        bottom->gameObject()->AddComponent<game::FitScaleWidget>()->type =
            game::FitScaleWidget::BorderType::Bottom;
        top = widget("Top", {720, 200});
        topFit = top->gameObject()->AddComponent<game::FitScaleWidget>();
        topFit->type = game::FitScaleWidget::BorderType::Top;
        logo = widget("Logo", {400, 200});
        logo->gameObject()->AddComponent<game::FitLogo>();
        background = widget("Background", {720, 1280});
        background->gameObject()->AddComponent<game::FitBgWidget>();
        menuItem = world->CreateObject("Item", &root->transform());
        menuItem->transform().SetLocalPosition({300, 500, 0});
        mainUI = root->AddComponent<game::FitMainUI>();
        mainUI->itemData = {menuItem};
        left = world->CreateObject("Left", &root->transform());
        left->transform().SetLocalPosition({-200, 0, 0});
        auto* dbl = root->AddComponent<game::FitDouble>();
        dbl->leftItem = left;
        bgScaled = world->CreateObject("Ground", &root->transform());
        bgScaled->AddComponent<game::FitBgScale>();
        // The whole tree is born in one go, after the border types and item lists have been filled
        // in.
        world->Birth(root);
        mainUI->SetPosition();
    }
    void TearDown() override {
        // The base fixture is torn down while the screen service is still installed; only then is
        // the service removed.
        ScreenStackFixture::TearDown();
        installedScreen.reset();
    }
};

TEST_F(Fitted, OnA9By16ScreenOnlyTheWidgetFitActs) {
    On(1080, 1920);
    EXPECT_FLOAT_EQ(fitWidget->width(), 720);
    EXPECT_FLOAT_EQ(fitWidget->height(), 1280);
    EXPECT_FLOAT_EQ(bottom->transform().localScale().x, 1);
    EXPECT_FLOAT_EQ(bottom->width(), 720);
    EXPECT_FLOAT_EQ(logo->width(), 400);
    EXPECT_FLOAT_EQ(background->width(), 720);
    EXPECT_FLOAT_EQ(menuItem->transform().localPosition().x, 300);
    EXPECT_FLOAT_EQ(left->transform().localPosition().x, -200);
    EXPECT_FLOAT_EQ(bgScaled->transform().localScale().z, 1);
    EXPECT_FLOAT_EQ(topFit->GetOffsetY(), 0);
}

TEST_F(Fitted, OnATallerScreenBlocksShrinkKeepingTheirEdgeAndTheLogoShrinksWithThem) {
    On(1080, 2340);
    // 1080 / 2340 is 0.4615, and over 0.5625 that gives 0.8205. The 400-unit bottom block loses
    // 71.8 units of height and moves down by half of that, 35.9.
    const float c = (1080.0f / 2340.0f) / 0.5625f;
    EXPECT_NEAR(c, 0.8205f, 1e-4);
    EXPECT_NEAR(bottom->transform().localScale().x, c, 1e-5);
    // The bottom edge stays: the block moved down by half of what it lost.
    EXPECT_NEAR(bottom->transform().localPosition().y, -(200 - c * 200), 1e-3);
    EXPECT_NEAR(top->transform().localPosition().y, 100 - c * 100, 1e-3);
    // The offset is the whole height lost, 35.9 of 200 units, while the block itself moves up by
    // only half of it.
    EXPECT_NEAR(topFit->GetOffsetY(), 200 - c * 200, 1e-3);
    EXPECT_NEAR(logo->width(), 400 * c, 1e-3);
    EXPECT_NEAR(logo->height(), 200 * c, 1e-3);
    EXPECT_FLOAT_EQ(background->width(), 720) << "backgrounds widen only on wider screens";
    // 720 x c is 590.8 and 1280 x c is 1050.3; the fit drops the fractions.
    EXPECT_FLOAT_EQ(fitWidget->width(), 590);
    EXPECT_FLOAT_EQ(fitWidget->height(), 1050);
}

TEST_F(Fitted, OnAWiderScreenBackgroundsWidenAndTheMenuKeepsItsRightEdgeDistance) {
    On(1536, 2048);
    // 0.75 over 0.5625 gives 1.3333, so a 720-unit background becomes 960 wide.
    const float k = (1536.0f / 2048.0f) / 0.5625f;
    EXPECT_NEAR(background->width(), 720 * k, 1e-2);
    EXPECT_NEAR(bottom->width(), 720 * k, 1e-2);
    EXPECT_FLOAT_EQ(bottom->transform().localScale().x, 1);
    // Half the width grows from 360 to 480 units. The item moves from 300 to 420 and stays 60
    // units from the right edge.
    EXPECT_NEAR(menuItem->transform().localPosition().x, 420, 1e-3) << "120 units right";
    EXPECT_NEAR(left->transform().localPosition().x, -200 * k, 1e-3);
    EXPECT_NEAR(bgScaled->transform().localScale().z, k, 1e-5);
    EXPECT_FLOAT_EQ(logo->width(), 400) << "the logo shrinks only on narrower screens";
    // Once only: calling again changes nothing.
    mainUI->SetPosition();
    EXPECT_NEAR(menuItem->transform().localPosition().x, 420, 1e-3);
}

}  // namespace testing_screens
