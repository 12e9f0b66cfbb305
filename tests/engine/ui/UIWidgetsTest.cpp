// Drawing order, inherited alpha and clipping as they reach the quads; progress bars,
// sliders and grids; scroll views that drag, glide back and page; and that a screen
// that does not change draws without touching the heap.
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "UITestWorld.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UIProgressBar.h"
#include "engine/ui/UIScrollView.h"

namespace engine::test {
namespace {

Vec2 At(UITestWorld& t, float x, float y) {
    return t.root->UnitsToPixel({x, y});
}

UISprite* Plain(UITestWorld& t, const char* name, Transform* parent, Vec2 size, Color c) {
    UISprite* s = t.Add<UISprite>(name, parent, size);
    s->color = c;  // no sprite name: a plain rectangle
    return s;
}

TEST(UIDrawing, SiblingsDrawByDepthThenOrderAndChildrenAfterTheirParent) {
    UITestWorld t;
    UISprite* a = Plain(t, "a", nullptr, {10, 10}, {1, 0, 0, 1});
    UISprite* b = Plain(t, "b", nullptr, {10, 10}, {0, 1, 0, 1});
    UISprite* c = Plain(t, "c", nullptr, {10, 10}, {0, 0, 1, 1});
    UISprite* child = Plain(t, "child", &a->transform(), {5, 5}, {1, 1, 0, 1});
    a->depth = 2;
    b->depth = 0;
    c->depth = 0;
    const auto& quads = t.Draw();
    ASSERT_EQ(quads.size(), 4u);
    // b and c keep their order (same depth), a (highest) comes last with its child.
    EXPECT_EQ(quads[0].color.g, 1);
    EXPECT_EQ(quads[1].color.b, 1);
    EXPECT_EQ(quads[2].color.r, 1);
    EXPECT_EQ(quads[2].color.g, 0);
    EXPECT_EQ(quads[3].color.r, 1);
    EXPECT_EQ(quads[3].color.g, 1);
    (void)child;
    // The topmost under a point is the last drawn that takes touches.
    a->raycastTarget = b->raycastTarget = true;
    t.Layout();
    EXPECT_EQ(t.ui.HitTest(At(t, 0, 0)), a);
}

TEST(UIDrawing, AlphaMultipliesDownTheTreeAndColourStaysOwn) {
    UITestWorld t;
    UIWidget* panel = t.Add("panel", nullptr, {300, 300});
    panel->alpha = 0.5f;
    panel->color = {1, 0, 0, 1};  // a container's colour tints nothing under it
    UIWidget* group = t.Add("group", &panel->transform(), {200, 200});
    group->alpha = 0.5f;
    UISprite* icon = Plain(t, "icon", &group->transform(), {50, 50}, {0.2f, 0.4f, 0.6f, 0.8f});
    const auto& quads = t.Draw();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(icon->finalAlpha(), 0.25f, 1e-6f);
    EXPECT_NEAR(quads[0].color.a, 0.8f * 0.25f, 1e-6f);
    EXPECT_NEAR(quads[0].color.r, 0.2f, 1e-6f);
    // Fully faded: nothing is drawn.
    panel->alpha = 0;
    EXPECT_TRUE(t.Draw().empty());
}

TEST(UIDrawing, AClipPanelCutsQuadsAndTheirUvs) {
    UITestWorld t;
    UIWidget* panel = t.Add("panel", nullptr, {200, 200});
    panel->clip = true;
    // A textured quad 200 wide, half of it past the panel's right edge.
    auto tex = Texture::FromPixels(2, 2, std::vector<uint8_t>(16, 255));
    auto atlas = UIAtlas::FromTexture("Test", tex);
    UIAtlasSprite s;
    s.name = "square";
    s.width = s.height = 2;
    atlas->AddSprite(s);
    t.ui.AddAtlas(std::move(atlas));
    UISprite* wide = t.Add<UISprite>("wide", &panel->transform(), {200, 100});
    wide->atlas = "Test";
    wide->spriteName = "square";
    wide->transform().SetLocalPosition({100, 0, 0});
    const auto& quads = t.Draw();
    ASSERT_EQ(quads.size(), 1u);
    const float ppu = t.root->pixelsPerUnit();
    EXPECT_NEAR(quads[0].rect.width, 100 * ppu, 0.01f);
    EXPECT_NEAR(quads[0].rect.x, t.root->UnitsToPixel({0, 0}).x, 0.01f);
    EXPECT_NEAR(quads[0].uv.x, 0, 1e-5f);
    EXPECT_NEAR(quads[0].uv.width, 0.5f, 1e-5f);
    // Nested clips intersect: a smaller inner panel cuts further.
    UIWidget* inner = t.Add("inner", &panel->transform(), {100, 100});
    inner->clip = true;
    inner->transform().SetLocalPosition({-80, 0, 0});  // x -130..-30, outer clip -100..100
    Plain(t, "dot", &inner->transform(), {100, 100}, {1, 1, 1, 1});
    const auto& q2 = t.Draw();
    ASSERT_EQ(q2.size(), 2u);
    EXPECT_NEAR(q2[1].rect.width, 70 * ppu, 0.01f);
}

TEST(UIProgress, BarsShowTheirValueAndSayWhenItChanges) {
    UITestWorld t;
    UISprite* back = Plain(t, "bar", nullptr, {400, 40}, {0, 0, 0, 1});
    UISprite* fill = Plain(t, "fill", &back->transform(), {400, 40}, {0, 1, 0, 1});
    fill->type = UISpriteType::Filled;
    GameObject* thumb = t.world.NewGameObject("thumb", &back->transform());
    auto* bar = back->gameObject()->AddComponent<UIProgressBar>();
    bar->foreground = WeakRef<UIWidget>(fill);
    bar->thumb = WeakRef<Transform>(&thumb->transform());
    std::vector<float> changes;
    bar->onChange.Add([&](float v) { changes.push_back(v); });
    t.Tick();
    bar->SetValue(0.25f);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.25f);
    EXPECT_NEAR(thumb->transform().localPosition().x, -200 + 100, 1e-4f);
    bar->value = 2;  // set directly: clamped and shown at the next late update
    t.Tick();
    EXPECT_FLOAT_EQ(bar->value, 1);
    EXPECT_FLOAT_EQ(fill->fillAmount, 1);
    t.Tick();
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 1}));
    bar->numberOfSteps = 5;
    bar->SetValue(0.3f);
    EXPECT_FLOAT_EQ(bar->value, 0.25f);
}

TEST(UIProgress, ASliderFollowsTheFinger) {
    UITestWorld t;
    UISprite* back = Plain(t, "slider", nullptr, {400, 60}, {0, 0, 0, 1});
    auto* slider = back->gameObject()->AddComponent<UISlider>();
    slider->value = 0;
    t.Tick();
    t.Press(0, At(t, 100, 0));  // three quarters along
    EXPECT_NEAR(slider->value, 0.75f, 1e-3f);
    t.Move(0, At(t, -100, 10));
    EXPECT_NEAR(slider->value, 0.25f, 1e-3f);
    t.Move(0, At(t, -500, 10));  // past the end: clamped
    EXPECT_NEAR(slider->value, 0, 1e-6f);
    t.Release(0, At(t, -500, 10));
}

TEST(UIGridLayout, CellsFillRowsAndSkipInactiveChildren) {
    UITestWorld t;
    UIWidget* holder = t.Add("grid", nullptr, {10, 10});
    auto* grid = holder->gameObject()->AddComponent<UIGrid>();
    grid->cellWidth = 100;
    grid->cellHeight = 50;
    grid->maxPerLine = 3;
    std::vector<UIWidget*> cells;
    for (int i = 0; i < 6; ++i)
        cells.push_back(
            t.Add(("cell" + std::to_string(i)).c_str(), &holder->transform(), {90, 40}));
    cells[1]->gameObject()->SetActive(false);
    grid->Reposition();
    auto pos = [&](int i) { return Vec2(cells[i]->transform().localPosition()); };
    EXPECT_EQ(pos(0), Vec2(0, 0));
    EXPECT_EQ(pos(2), Vec2(100, 0));
    EXPECT_EQ(pos(3), Vec2(200, 0));
    EXPECT_EQ(pos(4), Vec2(0, -50));
    EXPECT_EQ(pos(5), Vec2(100, -50));
    grid->arrangement = UIGrid::Arrangement::Vertical;
    grid->maxPerLine = 2;
    grid->Reposition();
    EXPECT_EQ(pos(3), Vec2(100, 0));
    EXPECT_EQ(pos(5), Vec2(200, 0));
}

// A 600-unit view over four 600-unit pages laid out by a grid, with a button on page 0.
struct Pages {
    UITestWorld& t;
    UIScrollView* view = nullptr;
    UICenterOnChild* centre = nullptr;
    UIGrid* grid = nullptr;
    Transform* content = nullptr;
    std::vector<UIWidget*> pages;
    UIButton* button = nullptr;
    explicit Pages(UITestWorld& world, bool paging) : t(world) {
        UIWidget* panel = t.Add("view", nullptr, {600, 400});
        panel->clip = true;
        view = panel->gameObject()->AddComponent<UIScrollView>();
        content = &t.world.NewGameObject("content", &panel->transform())->transform();
        GameObject* g = t.world.NewGameObject("pages", content);
        grid = g->AddComponent<UIGrid>();
        grid->cellWidth = 600;
        for (int i = 0; i < 4; ++i)
            pages.push_back(
                t.Add(("page" + std::to_string(i)).c_str(), &g->transform(), {600, 400}));
        UISprite* face = Plain(t, "buy", &pages[0]->transform(), {200, 100}, {0, 1, 0, 1});
        button = face->gameObject()->AddComponent<UIButton>();
        if (paging) centre = g->AddComponent<UICenterOnChild>();
        t.Tick();
    }
    float x() const { return content->localPosition().x; }
    // A drag from the view's centre by dx units over `steps` frames of dt seconds.
    void Drag(float dx, int steps = 10, float dt = 1.0f / 60.0f) {
        t.Press(0, At(t, 0, 0));
        for (int i = 1; i <= steps; ++i) {
            t.world.clock().BeginFrame(dt);
            t.Move(0, At(t, dx * static_cast<float>(i) / static_cast<float>(steps), 0));
        }
        t.Release(0, At(t, dx, 0));
    }
};

TEST(UIScrolling, ADragMovesTheContentAndReleasesTheButtonUnderIt) {
    UITestWorld t;
    Pages p(t, false);
    int clicks = 0, releases = 0;
    p.button->onClick.Add([&] { ++clicks; });
    p.button->onPress.Add([&](bool down) { releases += down ? 0 : 1; });
    // A tap on the button inside the scroll view still clicks.
    t.Tap(0, At(t, 0, 0));
    EXPECT_EQ(clicks, 1);
    // A drag starting on the button scrolls instead.
    t.Press(0, At(t, 0, 0));
    t.Move(0, At(t, -10, 0));  // under the threshold: nothing moves yet
    EXPECT_EQ(p.x(), 0);
    t.Move(0, At(t, -200, 0));
    EXPECT_TRUE(p.view->isDragging());
    EXPECT_EQ(releases, 2);  // released when the scroll view took the touch
    t.Move(0, At(t, -250, 0));
    EXPECT_NEAR(p.x(), -50 - 190 + 0, 1.0f);  // moves with the finger after the threshold
    t.Release(0, At(t, -250, 0));
    EXPECT_EQ(clicks, 1);
}

TEST(UIScrolling, ContentDraggedPastItsEndSpringsBack) {
    UITestWorld t;
    Pages p(t, false);
    p.Drag(300);  // page 0 is the first: pulling right leaves a gap on the left
    EXPECT_GT(p.x(), 100);
    t.Tick(120);
    EXPECT_NEAR(p.x(), 0, 0.5f);
    // Far left: the last page's right edge comes back to the view's right edge.
    p.view->SetScroll({-2400, 0});
    t.Tick(120);
    EXPECT_NEAR(p.x(), -1800, 0.5f);
}

TEST(UIScrolling, PagesSnapToTheCentreAndSayWhichOne) {
    struct Case {
        const char* what;
        float drag;
        int steps;
        int page;
    };
    const Case cases[] = {
        {"a short slow drag stays on the page", -150, 20, 0},
        {"past half a page goes to the next", -350, 20, 1},
        {"a quick flick turns a page", -120, 2, 1},
        {"a quick flick back at the first page stays", 120, 2, 0},
    };
    for (const Case& c : cases) {
        UITestWorld t;
        Pages p(t, true);
        p.centre->CenterOnInstant(&p.pages[0]->transform());
        GameObject* centred = nullptr;
        int finished = 0;
        p.centre->onCenter.Add([&](GameObject* go) { centred = go; });
        p.centre->onFinished.Add([&] { ++finished; });
        p.Drag(c.drag, c.steps);
        ASSERT_EQ(centred, p.pages[static_cast<size_t>(c.page)]->gameObject()) << c.what;
        EXPECT_EQ(finished, 0) << c.what;
        t.Tick(120);
        EXPECT_NEAR(p.x(), -600.0f * static_cast<float>(c.page), 0.5f) << c.what;
        EXPECT_EQ(finished, 1) << c.what;
    }
}

TEST(UIScrolling, CentringOnAChildJumpsOrGlidesThere) {
    UITestWorld t;
    Pages p(t, true);
    p.centre->CenterOnInstant(&p.pages[2]->transform());
    EXPECT_NEAR(p.x(), -1200, 0.01f);
    EXPECT_EQ(p.centre->centeredObject(), p.pages[2]->gameObject());
    t.Tick();
    p.centre->CenterOn(&p.pages[3]->transform());
    t.Tick(3);
    EXPECT_LT(p.x(), -1200);
    EXPECT_GT(p.x(), -1800);
    t.Tick(120);
    EXPECT_NEAR(p.x(), -1800, 0.5f);
    // With dragging off the view ignores fingers.
    p.view->dragEnabled = false;
    p.Drag(400);
    t.Tick(60);
    EXPECT_NEAR(p.x(), -1800, 0.5f);
}

TEST(UIFrameCost, AStaticScreenLaysOutAndDrawsWithoutTheHeap) {
    if (!AllocationCounting()) GTEST_SKIP() << "allocation counting is off in this build";
    UITestWorld t;
    UISprite* panel = Plain(t, "panel", nullptr, {500, 500}, {1, 1, 1, 1});
    panel->clip = true;
    for (int i = 0; i < 20; ++i) {
        auto* l =
            t.Add<UILabel>(("label" + std::to_string(i)).c_str(), &panel->transform(), {300, 40});
        l->SetText("Coins 12.3k");
        l->outlineWidth = 2;
        l->shadowOffset = {0, -3};
        auto* s = Plain(t, ("icon" + std::to_string(i)).c_str(), &panel->transform(), {40, 40},
                        {1, 0, 0, 1});
        s->depth = i % 3;
        s->gameObject()->AddComponent<UIButton>();
    }
    for (int i = 0; i < 3; ++i) {
        t.Frame();
        t.Draw();
    }
    long long before = AllocationCount();
    for (int i = 0; i < 30; ++i) {
        t.Frame();
        t.Tick();
        t.Draw();
    }
    EXPECT_EQ(AllocationCount() - before, 0);
}

}  // namespace
}  // namespace engine::test
