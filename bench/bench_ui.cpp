// Costs of the widget toolkit on the paths a screen pays every frame: laying out, routing
// touches and drawing a busy screen (counters, a grid of 36 cells each with a sliced
// button, an icon and a label, a clipped scroll view) with nothing changing, and with
// one label's text changing every frame (a counter). Heap allocations per frame are
// counted by the replaced global operator new; the target is zero. Also the start-up cost
// of the font (its distance-field atlas) and the quads a frame makes.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "engine/core/Core.h"
#include "engine/input/InputService.h"
#include "engine/render/SpriteBatch.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UIFont.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIService.h"
#include "engine/ui/UISprite.h"

namespace {

using namespace engine;

// The whole screen with the services it needs. Each ScopedService follows the object it installs,
// so it is destroyed first.
struct BusyScreen {
    World world;
    ScopedService<World> installedWorld{&world};
    UIService ui{std::string(PD_BENCH_CONTENT_DIR) + "/fonts", UIService::DefaultAtlasDirectory(),
                 PD_BENCH_CONTENT_DIR};
    ScopedService<UIService> installedUi{&ui};
    InputService input;
    SpriteBatch batch;
    UILabel* counter = nullptr;
    // Counts only what Add() makes: the bar, its counter, the view and 36 cells of three widgets,
    // 111 in all. The root, content and grid objects are left out.
    int widgets = 0;

    template <class T>
    T* Add(const std::string& name, Transform* parent, Vec2 size) {
        T* w = world.NewGameObject(name, parent)->AddComponent<T>();
        w->size = size;
        ++widgets;
        return w;
    }

    BusyScreen() {
        RegisterUIComponents();
        input.SetScreenSize(1080, 1920);
        Transform* root = &world.NewGameObject("UI Root")->AddComponent<UIRoot>()->transform();
        auto* bar = Add<UISprite>("Coins", root, {220, 70});
        bar->spriteName = "panel_dark";
        bar->type = UISpriteType::Sliced;
        counter = Add<UILabel>("Count", &bar->transform(), {140, 60});
        counter->SetText("12.3k");
        counter->outlineWidth = 4;
        auto* view = Add<UIWidget>("View", root, {700, 900});
        // Three columns of 220 are 660 wide and fit the view, but twelve rows of 150 are 1800 high
        // against its 900, so clipping has real work to do.
        view->clip = true;
        view->gameObject()->AddComponent<UIScrollView>();
        Transform* content = &world.NewGameObject("Content", &view->transform())->transform();
        auto* grid = world.NewGameObject("Grid", content)->AddComponent<UIGrid>();
        grid->cellWidth = 220;
        grid->cellHeight = 150;
        grid->maxPerLine = 3;
        for (int i = 0; i < 36; ++i) {
            auto* cell = Add<UISprite>("Cell" + std::to_string(i), &grid->transform(), {200, 130});
            cell->spriteName = "btn_blue";
            cell->type = UISpriteType::Sliced;
            cell->gameObject()->AddComponent<UIButton>();
            auto* icon = Add<UISprite>("Icon", &cell->transform(), {70, 70});
            icon->spriteName = "icon_coin";
            auto* label = Add<UILabel>("Price", &cell->transform(), {180, 40});
            label->SetText(std::to_string(100 * i));
            label->outlineWidth = 3;
            label->shadowOffset = {0, -3};
        }
        // Called once all 36 cells exist, as it is what lays them out.
        grid->Reposition();
    }
    // No touch is ever fed in, so routing is measured with no finger down. Clearing the batch
    // first leaves just this frame's quads in it, which Report() reads after the loop.
    void Frame() {
        input.BeginFrame();
        ui.ProcessInput(input, 1080, 1920);
        batch.Clear();
        ui.Draw(batch, 1080, 1920);
    }
};

void Report(benchmark::State& state, BusyScreen& s, long long allocations) {
    state.counters["widgets"] = s.widgets;
    state.counters["quads"] = static_cast<double>(s.batch.quads().size());
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    // The rate is inverted, so the value is time per widget in seconds: a frame of 11.1 us over
    // 111 widgets gives 1e-7, shown as 100n.
    state.counters["ns/widget"] = benchmark::Counter(
        static_cast<double>(s.widgets),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_StaticScreenFrame(benchmark::State& state) {
    BusyScreen s;
    // The first frames may allocate while layout and buffers settle, so they run before the count
    // is taken.
    for (int i = 0; i < 5; ++i) s.Frame();
    long long before = AllocationCount();
    for (auto _ : state) s.Frame();
    // The difference is worked out before Report() is entered, so allocations made by adding
    // counters are not included.
    Report(state, s, AllocationCount() - before);
}
BENCHMARK(BM_StaticScreenFrame);

void BM_ScreenWithACounterTickingEveryFrame(benchmark::State& state) {
    BusyScreen s;
    char text[16];
    int n = 0;
    for (int i = 0; i < 5; ++i) s.Frame();
    long long before = AllocationCount();
    for (auto _ : state) {
        // Values run from 10000 to 89999 and then wrap, so the text changes every frame but stays
        // five digits long, well within the buffer.
        std::snprintf(text, sizeof(text), "%d", 10000 + (n++ % 80000));
        s.counter->SetText(text);
        s.Frame();
    }
    Report(state, s, AllocationCount() - before);
}
BENCHMARK(BM_ScreenWithACounterTickingEveryFrame);

// The font is released at the end of each pass, so every iteration loads it anew and its
// destruction is timed as well.
void BM_FontLoadWithDistanceFieldAtlas(benchmark::State& state) {
    for (auto _ : state) {
        std::string error;
        auto font =
            UIFont::Load(std::string(PD_BENCH_CONTENT_DIR) + "/fonts/Quicksand-Bold.ttf", error);
        benchmark::DoNotOptimize(font.get());
    }
}
BENCHMARK(BM_FontLoadWithDistanceFieldAtlas)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
