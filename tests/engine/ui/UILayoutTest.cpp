// Where widgets land: the 1280-unit reference height, anchors, pivots, stretching,
// groups without widgets, scale, and the mapping to pixels at several aspect ratios.
#include <gtest/gtest.h>

#include "UITestWorld.h"

namespace engine::test {
namespace {

void ExpectRect(Rect r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.width, w, 0.01f);
    EXPECT_NEAR(r.height, h, 0.01f);
}

struct AspectCase {
    int width, height;
    float unitsWide;  // 1280 * aspect
};

class UILayoutAspect : public ::testing::TestWithParam<AspectCase> {};

TEST_P(UILayoutAspect, ScreenHeightIs1280UnitsAndWidthFollowsTheAspect) {
    const AspectCase c = GetParam();
    UITestWorld t(c.width, c.height);
    t.Layout();
    EXPECT_NEAR(t.root->sizeInUnits().y, 1280, 0.01f);
    EXPECT_NEAR(t.root->sizeInUnits().x, c.unitsWide, 0.05f);
    EXPECT_NEAR(t.root->pixelsPerUnit(), c.height / 1280.0f, 1e-5f);

    // A bar pinned to the top-right corner, 20 units in.
    UIWidget* corner = t.Add("corner", nullptr, {200, 80});
    corner->anchorMin = corner->anchorMax = {1, 1};
    corner->pivot = {1, 1};
    corner->transform().SetLocalPosition({-20, -20, 0});
    // A full-screen panel with a 40-unit margin.
    UIWidget* panel = t.Add("panel", nullptr, {-80, -80});
    panel->anchorMin = {0, 0};
    panel->anchorMax = {1, 1};
    t.Layout();
    const float half = c.unitsWide / 2;
    ExpectRect(corner->worldRect(), half - 220, 640 - 100, 200, 80);
    ExpectRect(panel->worldRect(), -half + 40, -600, c.unitsWide - 80, 1200);
    // In pixels the corner stays 20 units (scaled) from the screen's corner.
    Vec2 topRight = t.root->UnitsToPixel({corner->worldRect().x + 200, corner->worldRect().y + 80});
    EXPECT_NEAR(topRight.x, c.width - 20 * t.root->pixelsPerUnit(), 0.05f);
    EXPECT_NEAR(topRight.y, c.height - 20 * t.root->pixelsPerUnit(), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Screens, UILayoutAspect,
                         ::testing::Values(AspectCase{720, 1280, 720}, AspectCase{1080, 1920, 720},
                                           AspectCase{1080, 2340, 1280.0f * 1080 / 2340},
                                           AspectCase{1536, 2048, 960}, AspectCase{540, 960, 720}));

TEST(UILayout, ChildrenAnchorToTheirParentAndFollowItsScale) {
    UITestWorld t;
    UIWidget* card = t.Add("card", nullptr, {400, 300});
    card->transform().SetLocalPosition({100, 50, 0});
    UIWidget* badge = t.Add("badge", &card->transform(), {40, 40});
    badge->anchorMin = badge->anchorMax = {0, 1};  // the card's top-left corner
    badge->pivot = {0, 1};
    t.Layout();
    ExpectRect(card->worldRect(), -100, -100, 400, 300);
    ExpectRect(badge->worldRect(), -100, 160, 40, 40);
    // Scaling the card scales the badge about the card's pivot.
    card->transform().SetLocalScale({0.5f, 0.5f, 1});
    t.Layout();
    ExpectRect(card->worldRect(), 0, -25, 200, 150);
    ExpectRect(badge->worldRect(), 0, 105, 20, 20);
}

TEST(UILayout, AGroupWithoutAWidgetCarriesItsChildrenAlong) {
    UITestWorld t;
    GameObject* group = t.world.NewGameObject("group", &t.root->transform());
    group->transform().SetLocalPosition({50, 0, 0});
    UIWidget* fill = t.Add("fill", &group->transform(), {0, 0});
    fill->anchorMin = {0, 0};
    fill->anchorMax = {1, 1};
    t.Layout();
    // The whole screen's rectangle, moved with the group.
    ExpectRect(fill->worldRect(), -310, -640, 720, 1280);
    group->transform().SetLocalScale({0.5f, 0.5f, 1});
    t.Layout();
    ExpectRect(fill->worldRect(), 50 - 180, -320, 360, 640);
}

TEST(UILayout, SetWidthOfAStretchedWidgetKeepsItsAnchors) {
    UITestWorld t;
    UIWidget* bar = t.Add("bar", nullptr, {0, 100});
    bar->anchorMin = {0, 0.5f};
    bar->anchorMax = {1, 0.5f};
    t.Layout();
    EXPECT_NEAR(bar->width(), 720, 0.01f);
    bar->SetWidth(600);
    t.Layout();
    EXPECT_NEAR(bar->width(), 600, 0.01f);
    t.Resize(1536, 2048);  // 960 units wide: the bar stays 120 units short of the span
    t.Layout();
    EXPECT_NEAR(bar->width(), 840, 0.01f);
}

TEST(UILayout, ResizeIsReportedOnceWithTheNewSize) {
    UITestWorld t(720, 1280);
    int calls = 0, lastW = 0, lastH = 0;
    t.ui.onScreenResize.Add([&](int w, int h) {
        ++calls;
        lastW = w;
        lastH = h;
    });
    t.Layout();
    EXPECT_EQ(calls, 0);
    t.Resize(1080, 2340);
    t.Layout();
    t.Layout();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lastW, 1080);
    EXPECT_EQ(lastH, 2340);
}

TEST(UILayout, AWidgetCanFollowAScreenPoint) {
    UITestWorld t(1080, 1920);
    GameObject* group = t.world.NewGameObject("labels", &t.root->transform());
    group->transform().SetLocalPosition({30, -40, 0});
    UIWidget* tag = t.Add("tag", &group->transform(), {60, 30});
    t.Layout();
    tag->SetScreenPosition({900, 300});
    t.Layout();
    Vec2 centre = t.root->UnitsToPixel({tag->worldRect().x + tag->worldRect().width / 2,
                                        tag->worldRect().y + tag->worldRect().height / 2});
    EXPECT_NEAR(centre.x, 900, 0.05f);
    EXPECT_NEAR(centre.y, 300, 0.05f);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

TEST(UILayoutTurned, ATurnedWidgetDrawsItsCornersAndIsTouchedOnlyOnItsShape) {
    UITestWorld t;
    UISprite* bar = t.Add<UISprite>("bar", nullptr, {400, 40});
    bar->raycastTarget = true;
    bar->transform().SetLocalEulerAngles({0, 0, 90});
    t.Layout();
    // Upright now: 40 wide, 400 high.
    ExpectRect(bar->worldRect(), -20, -200, 40, 400);
    const auto& quads = t.Draw();
    ASSERT_EQ(quads.size(), 1u);
    ASSERT_TRUE(quads[0].hasCorners);
    // The picture's lower-left corner went to the lower right (a quarter turn left).
    Vec2 lowerLeft = t.root->PixelToUnits(quads[0].corners[0]);
    EXPECT_NEAR(lowerLeft.x, 20, 0.01f);
    EXPECT_NEAR(lowerLeft.y, -200, 0.01f);

    // At 45 degrees the box round it is big, but only the bar itself takes touches.
    bar->transform().SetLocalEulerAngles({0, 0, 45});
    t.Layout();
    EXPECT_EQ(t.ui.HitTest(t.root->UnitsToPixel({100, 100})), bar);
    EXPECT_EQ(t.ui.HitTest(t.root->UnitsToPixel({100, -100})), nullptr);
    // A child turns with it.
    UIWidget* tip = t.Add("tip", &bar->transform(), {10, 10});
    tip->transform().SetLocalPosition({200, 0, 0});
    t.Layout();
    Rect r = tip->worldRect();
    EXPECT_NEAR(r.x + r.width / 2, 200 * 0.70710678f, 0.01f);
    EXPECT_NEAR(r.y + r.height / 2, 200 * 0.70710678f, 0.01f);
}

}  // namespace
}  // namespace engine::test
