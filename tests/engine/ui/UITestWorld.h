#pragma once
// A world with a UI service of its own (fonts from the shipped content, the built
// atlases), a root for a chosen screen size and an input service to touch it with.
#include <string>

#include "engine/core/Core.h"
#include "engine/input/InputService.h"
#include "engine/render/SpriteBatch.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIService.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"

namespace engine::test {

struct UITestWorld {
    World world;
    ScopedService<World> installedWorld{&world};
    ScopedService<Clock> installedClock{&world.clock()};
    UIService ui{std::string(PD_TEST_CONTENT_DIR) + "/fonts", UIService::DefaultAtlasDirectory(),
                 PD_TEST_CONTENT_DIR};
    ScopedService<UIService> installedUi{&ui};
    InputService input;
    int width, height;
    UIRoot* root = nullptr;

    explicit UITestWorld(int w = 720, int h = 1280) : width(w), height(h) {
        RegisterUIComponents();
        input.SetScreenSize(w, h);
        root = world.NewGameObject("UI Root")->AddComponent<UIRoot>();
        ui.Layout(w, h);
    }

    template <class T = UIWidget>
    T* Add(const std::string& name, Transform* parent = nullptr, Vec2 size = {100, 100}) {
        GameObject* go = world.NewGameObject(name, parent ? parent : &root->transform());
        T* w = go->AddComponent<T>();
        w->size = size;
        return w;
    }

    void Resize(int w, int h) {
        width = w;
        height = h;
        input.SetScreenSize(w, h);
    }
    void Layout() { ui.Layout(width, height); }
    // One frame with no new input (touches held stay where they are).
    void Frame() {
        input.BeginFrame();
        ui.ProcessInput(input, width, height);
    }
    void Press(int id, Vec2 pixel) {
        input.BeginFrame();
        input.InjectTouchBegin(id, pixel);
        ui.ProcessInput(input, width, height);
    }
    void Move(int id, Vec2 pixel) {
        input.BeginFrame();
        input.InjectTouchMove(id, pixel);
        ui.ProcessInput(input, width, height);
    }
    void Release(int id, Vec2 pixel) {
        input.BeginFrame();
        input.InjectTouchEnd(id, pixel);
        ui.ProcessInput(input, width, height);
        Frame();  // the touch is dropped the frame after it ended
    }
    void Tap(int id, Vec2 pixel) {
        Press(id, pixel);
        Release(id, pixel);
    }
    // Game frames of `dt` seconds (updates and late updates), laid out after each.
    void Tick(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) {
            world.clock().BeginFrame(dt);
            world.RunUpdate();
            world.RunInvokes();
            world.RunLateUpdate();
            world.FlushDestroyed();
            Layout();
        }
    }
    // The quads one frame draws.
    const std::vector<OverlayQuad>& Draw() {
        batch.Clear();
        ui.Draw(batch, width, height);
        return batch.quads();
    }
    SpriteBatch batch;
};

}  // namespace engine::test
