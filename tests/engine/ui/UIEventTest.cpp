// Listener lists: order, removal while running, owners that die, copies.
#include <gtest/gtest.h>

#include "UITestWorld.h"
#include "engine/render/Texture.h"
#include "engine/ui/UITexture.h"

namespace engine::test {
namespace {

struct Listener : Component {
    std::vector<int>* log = nullptr;
    int id = 0;
    UIEvent<int>* event = nullptr;
    void Hear(int v) {
        log->push_back(id * 100 + v);
        if (event && id == 1) event->Remove(this, &Listener::Hear);  // only once
    }
};

TEST(UIEvents, ListenersRunInOrderAndChangesWaitForTheNextCall) {
    UITestWorld t;
    std::vector<int> log;
    UIEvent<int> event;
    auto* a = t.world.NewGameObject("a")->AddComponent<Listener>();
    auto* b = t.world.NewGameObject("b")->AddComponent<Listener>();
    a->log = b->log = &log;
    a->id = 1;
    b->id = 2;
    a->event = &event;
    event.Add(a, &Listener::Hear);
    event.Add(b, &Listener::Hear);
    event.Add(a, &Listener::Hear);  // twice is once
    int added = 0;
    event.Add([&](int) {
        if (added++ == 0) event.Add([&](int v) { log.push_back(900 + v); });
    });
    event.Invoke(1);
    EXPECT_EQ(log, (std::vector<int>{101, 201}));  // the listener added inside waits
    log.clear();
    event.Invoke(2);
    EXPECT_EQ(log, (std::vector<int>{202, 902}));  // a removed itself while running
    log.clear();
    t.world.Destroy(b->gameObject());
    event.Invoke(3);
    EXPECT_EQ(log, (std::vector<int>{903}));
    EXPECT_EQ(event.count(), 2);
    // A copy (an instantiated widget) starts without the original's listeners.
    UIEvent<int> copy(event);
    EXPECT_EQ(copy.count(), 0);
}

TEST(UIEvents, ATextureWidgetDrawsItsPictureOverItsRectangle) {
    UITestWorld t;
    auto* picture = t.Add<UITexture>("card", nullptr, {300, 200});
    picture->SetTexture(Texture::FromPixels(4, 4, std::vector<uint8_t>(64, 200), "card"));
    picture->uvRect = {0.25f, 0, 0.5f, 1};
    const auto& quads = t.Draw();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].texture, picture->texture());
    EXPECT_NEAR(quads[0].uv.x, 0.25f, 1e-6f);
    EXPECT_NEAR(quads[0].uv.width, 0.5f, 1e-6f);
    EXPECT_NEAR(quads[0].rect.width, 300 * t.root->pixelsPerUnit(), 0.01f);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

TEST(UIResources, TexturesComeOnlyFromTheContentFolder) {
    UITestWorld t;
    EXPECT_EQ(t.ui.FindTexture("../secret.png"), nullptr);
    EXPECT_EQ(t.ui.FindTexture("/etc/passwd"), nullptr);
    EXPECT_NE(t.ui.FindTexture("ui/cards/snow.png"),
              nullptr);  // read (or shown magenta) on first draw
    // A missing atlas or font is reported and draws nothing, without crashing.
    EXPECT_EQ(t.ui.FindAtlas("NoSuchAtlas"), nullptr);
    EXPECT_EQ(t.ui.FindFont("NoSuchFont"), nullptr);
    auto* s = t.Add<UISprite>("s", nullptr, {10, 10});
    s->atlas = "NoSuchAtlas";
    s->spriteName = "x";
    auto* l = t.Add<UILabel>("l", nullptr, {10, 10});
    l->font = "NoSuchFont";
    l->SetText("hi");
    EXPECT_TRUE(t.Draw().empty());
}

}  // namespace
}  // namespace engine::test
