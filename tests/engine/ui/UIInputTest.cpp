// Touch routing: what a touch lands on, taps against drags, the order widgets are
// stacked in, and that a touch a widget takes never reaches anything under it.
#include <gtest/gtest.h>

#include "UITestWorld.h"

namespace engine::test {
namespace {

// A screen pixel at root units (x, y) of a 720 x 1280 test screen.
Vec2 At(UITestWorld& t, float x, float y) {
    // Touches are given to the world in pixels, while widgets are sized in units. Going through
    // the root keeps the tests in the same units as the layouts they build, with (0, 0) on a
    // widget that has no offset.
    return t.root->UnitsToPixel({x, y});
}

// A listener that lives on a GameObject of its own, so that a test can destroy it while the button
// stays.
struct Counter : Component {
    int clicks = 0, presses = 0, releases = 0;
    void Click() { ++clicks; }
    // The one handler hears both edges of a press, and counting them apart shows a press that was
    // not followed by its release.
    void Press(bool down) { down ? ++presses : ++releases; }
};

TEST(UIButtonInput, ATapClicksAndAPressGoesDownThenUp) {
    UITestWorld t;
    UISprite* face = t.Add<UISprite>("play", nullptr, {300, 120});
    auto* button = face->gameObject()->AddComponent<UIButton>();
    auto* counter = t.world.NewGameObject("screen")->AddComponent<Counter>();
    button->onClick.Add(counter, &Counter::Click);
    button->onPress.Add(counter, &Counter::Press);
    t.Layout();
    t.Press(0, At(t, 10, 10));
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(counter->presses, 1);
    // A press alone is no click yet. That is decided at the release, which may still turn out to
    // be off the button or the end of a drag.
    EXPECT_EQ(counter->clicks, 0);
    EXPECT_TRUE(t.ui.IsTouchTaken(0));
    // A few units from the press, as with a real finger, and still a click.
    t.Release(0, At(t, 12, 8));
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(counter->releases, 1);
    EXPECT_FALSE(button->pressed());
    // A tap beside the button does nothing.
    t.Tap(1, At(t, 200, 10));
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_FALSE(t.ui.IsTouchTaken(1));
}

TEST(UIButtonInput, AListenerOfADestroyedScreenIsNeverCalled) {
    UITestWorld t;
    UISprite* face = t.Add<UISprite>("play", nullptr, {300, 120});
    auto* button = face->gameObject()->AddComponent<UIButton>();
    GameObject* screen = t.world.NewGameObject("screen");
    auto* counter = screen->AddComponent<Counter>();
    button->onClick.Add(counter, &Counter::Click);
    // Destroyed after it was added and before the tap, so the button is left with a listener whose
    // owner is gone. The tap must pass it by, and the list ends up empty.
    t.world.Destroy(screen);
    t.Layout();
    t.Tap(0, At(t, 0, 0));
    EXPECT_EQ(button->onClick.count(), 0);
}

TEST(UIButtonInput, ReleasingOffTheButtonOrAfterADragIsNoClick) {
    struct Case {
        const char* what;
        Vec2 releaseAt;  // units
        bool click;
    };
    // The button reaches 150 units to each side and 60 up and down. So (40, 0) is still on it and
    // fails for the distance moved, while (0, 200) is off it altogether.
    const Case cases[] = {
        {"released where pressed", {0, 0}, true},
        {"moved a little, under the threshold", {10, 0}, true},
        {"dragged past the threshold but back on the button", {40, 0}, false},
        {"slid off the button", {0, 200}, false},
    };
    for (const Case& c : cases) {
        // A new world for each case, so no press or drag carries over into the next.
        UITestWorld t;
        auto* face = t.Add<UISprite>("b", nullptr, {300, 120});
        auto* button = face->gameObject()->AddComponent<UIButton>();
        int clicks = 0;
        button->onClick.Add([&] { ++clicks; });
        t.Layout();
        t.Press(0, At(t, 0, 0));
        // The finger moves before it lifts, so the button sees the travel as a drag and not just a
        // release somewhere else.
        t.Move(0, At(t, c.releaseAt.x, c.releaseAt.y));
        t.Release(0, At(t, c.releaseAt.x, c.releaseAt.y));
        EXPECT_EQ(clicks, c.click ? 1 : 0) << c.what;
    }
}

TEST(UIButtonInput, ADisabledButtonTakesTheTouchButTellsNoOne) {
    UITestWorld t;
    auto* surface = t.Add("surface", nullptr, {0, 0});
    // Anchors from corner to corner stretch the surface over the whole screen, so its own size can
    // stay 0. That puts it behind the button at the point tapped.
    surface->anchorMin = {0, 0};
    surface->anchorMax = {1, 1};
    auto* input = surface->gameObject()->AddComponent<UIInputSurface>();
    auto* face = t.Add<UISprite>("b", nullptr, {300, 120});
    auto* button = face->gameObject()->AddComponent<UIButton>();
    button->isEnabled = false;
    int clicks = 0, surfacePresses = 0;
    button->onClick.Add([&] { ++clicks; });
    input->onPress.Add([&](const UIPointer&) { ++surfacePresses; });
    t.Layout();
    t.Tap(0, At(t, 0, 0));
    EXPECT_EQ(clicks, 0);
    // If a disabled button let the touch through, this would be 1 and a tap on a greyed button
    // would act on the game behind it.
    EXPECT_EQ(surfacePresses, 0);
}

TEST(UITouchRouting, TheTopmostWidgetTakesTheTouchAndNothingUnderItSeesIt) {
    UITestWorld t;
    // The race's input surface under everything, then a button, then a dialog's mask
    // over half the screen.
    auto* surface = t.Add("surface", nullptr, {0, 0});
    surface->anchorMin = {0, 0};
    surface->anchorMax = {1, 1};
    surface->depth = -10;
    auto* input = surface->gameObject()->AddComponent<UIInputSurface>();
    auto* face = t.Add<UISprite>("pause", nullptr, {200, 200});
    // Covers y from 200 to 400 and x from -100 to 100, clear of the mask, which covers y from -640
    // to 0.
    face->transform().SetLocalPosition({0, 300, 0});
    auto* button = face->gameObject()->AddComponent<UIButton>();
    auto* mask = t.Add<UISprite>("mask", nullptr, {720, 640});
    mask->transform().SetLocalPosition({0, -320, 0});
    // The mask has no button or listener, so it has to be marked as something a touch can land on.
    mask->raycastTarget = true;
    mask->depth = 5;
    int surfacePresses = 0, clicks = 0;
    input->onPress.Add([&](const UIPointer&) { ++surfacePresses; });
    button->onClick.Add([&] { ++clicks; });
    t.Layout();

    t.Tap(0, At(t, 0, 300));  // the button
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(surfacePresses, 0);
    t.Tap(0, At(t, 0, -300));  // the mask: nothing reacts
    EXPECT_EQ(surfacePresses, 0);
    // Right of the button's edge at 100 and above the mask's edge at 0, so the surface is what
    // remains.
    t.Tap(0, At(t, 250, 100));  // bare screen: the surface
    EXPECT_EQ(surfacePresses, 1);

    // Depth, not creation order, decides: lowering the mask under the surface lets the
    // surface have that touch.
    mask->depth = -20;
    // Laid out again after the depth change, before the next touch is sent.
    t.Layout();
    t.Tap(0, At(t, 0, -300));
    EXPECT_EQ(surfacePresses, 2);
}

TEST(UITouchRouting, TheInputSurfaceFollowsEachFingerWithItsId) {
    UITestWorld t;
    auto* surface = t.Add("surface", nullptr, {0, 0});
    surface->anchorMin = {0, 0};
    surface->anchorMax = {1, 1};
    auto* input = surface->gameObject()->AddComponent<UIInputSurface>();
    std::vector<std::pair<char, int>> log;
    input->onPress.Add([&](const UIPointer& p) { log.push_back({'p', p.fingerId}); });
    input->onDrag.Add([&](const UIPointer& p) { log.push_back({'d', p.fingerId}); });
    input->onRelease.Add([&](const UIPointer& p) { log.push_back({'r', p.fingerId}); });
    t.Layout();
    // Plain pixels are enough here, since the surface fills the screen.
    t.Press(0, {100, 100});
    t.Press(1, {500, 500});
    EXPECT_EQ(input->pressedCount(), 2);
    // Two pixels would not count as a drag on a button. Finger 0 does not move, so the log has no
    // 'd' entry for it.
    t.Move(1, {502, 500});  // any move is a drag for the surface
    t.Release(0, {100, 100});
    t.Release(1, {502, 500});
    std::vector<std::pair<char, int>> expected{{'p', 0}, {'p', 1}, {'d', 1}, {'r', 0}, {'r', 1}};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(input->pressedCount(), 0);
}

TEST(UITouchRouting, AHiddenOrClippedWidgetTakesNoTouch) {
    UITestWorld t;
    auto* panel = t.Add("panel", nullptr, {200, 200});
    // The panel shows x and y from -100 to 100. The second child spans x from 250 to 350, so none
    // of it is left to touch.
    panel->clip = true;
    auto* inside = t.Add<UISprite>("inside", &panel->transform(), {100, 100});
    auto* outside = t.Add<UISprite>("outside", &panel->transform(), {100, 100});
    outside->transform().SetLocalPosition({300, 0, 0});  // beyond the panel's clip
    inside->gameObject()->AddComponent<UIButton>();
    outside->gameObject()->AddComponent<UIButton>();
    t.Layout();
    EXPECT_EQ(t.ui.HitTest(At(t, 0, 0)), inside);
    EXPECT_EQ(t.ui.HitTest(At(t, 300, 0)), nullptr);
    // With the child hidden, the same point finds nothing: the bare panel behind it is not a touch
    // target.
    inside->gameObject()->SetActive(false);
    t.Layout();
    EXPECT_EQ(t.ui.HitTest(At(t, 0, 0)), nullptr);
}

}  // namespace
}  // namespace engine::test
