// The race view of each theme as the game draws it: the theme's world scene with the
// real course the course managers build through it (and the bonus level), seen from the
// race camera behind a rider riding down the course at full speed (from the rider's-eye
// view the game ships, and from the classic view high behind the rider), drawn by Mesa
// llvmpipe at 540 x 960. Counters: draw calls, triangles, shadow draws and visible
// renderers per frame (averaged over the ride).
// Without a display the program restarts itself under xvfb-run; when it cannot draw at
// all it says so and fails.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "RaceScene.h"
#include "XvfbRestart.h"
#include "engine/core/Log.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"

namespace {

using Theme = game::SceneThemeController::ThemeType;

struct ViewCase {
    const char* name;
    const char* scene;
    Theme theme;
    bool bonusLevel;
    bool newView;  // the rider's-eye view the game ships; false: the classic view
};

const ViewCase kViews[] = {
    {"Snow/riderEye", "SnowScene", Theme::Snow, false, true},
    {"City/riderEye", "CityScene", Theme::City, false, true},
    {"ModernCityScene/riderEye", "ModernCityScene", Theme::ModernCityScene, false, true},
    {"Moon/riderEye", "MoonScene", Theme::Moon, false, true},
    {"Bonus/riderEye", "BonusScene", Theme::Snow, true, true},
    {"Snow/classic", "SnowScene", Theme::Snow, false, false},
    {"City/classic", "CityScene", Theme::City, false, false},
    {"ModernCityScene/classic", "ModernCityScene", Theme::ModernCityScene, false, false},
    {"Moon/classic", "MoonScene", Theme::Moon, false, false},
    {"Bonus/classic", "BonusScene", Theme::Snow, true, false},
};

// About full speed: 0.37 units a frame. The rider rides the first 420 units of the
// course and starts again; a restart rebuilds the course as the game's does.
constexpr float kRiderStep = 0.37f;
constexpr float kRideLength = 420.0f;

// false (with the reason on the state) when the view could not be drawn.
bool RaceView(benchmark::State& state, const ViewCase* view) {
    engine::Logger quiet;
    quiet.SetEcho(false);
    engine::ScopedService<engine::Logger> installedLog(&quiet);
    pd_support::RaceScene race(PD_CONTENT_DIR);
    if (!race.Load(view->scene)) {
        state.SkipWithError((std::string("cannot load ") + view->scene).c_str());
        return false;
    }
    pd_support::RaceCourse wanted;
    wanted.theme = view->theme;
    wanted.bonusLevel = view->bonusLevel;
    wanted.newView = view->newView;
    std::string error;
    if (!race.BuildCourse(wanted, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    engine::GlRenderer renderer;
    if (!renderer.Initialize(error)) {
        state.SkipWithError(("the GL renderer did not start: " + error).c_str());
        return false;
    }
    renderer.SetPresentToWindow(false);
    engine::RenderQuality quality;
    quality.shadowDistance = 60;
    renderer.SetQuality(quality);

    float riderZ = 0;
    auto step = [&] {
        riderZ += kRiderStep;
        if (riderZ > kRideLength) {
            riderZ = 0;
            race.course->ResetToBegin();
        }
        race.PlaceCamera({0, 0, riderZ});
        race.Frame();
    };
    race.PlaceCamera({0, 0, 0});
    for (int i = 0; i < 3; ++i) renderer.Render(race.world, 540, 960);  // uploads
    glFinish();
    double drawCalls = 0, triangles = 0, shadowDraws = 0, visible = 0;
    long long frames = 0;
    for (auto _ : state) {
        step();
        renderer.Render(race.world, 540, 960);
        glFinish();  // the frame is done, not just queued
        const engine::RenderStats& s = renderer.stats();
        drawCalls += s.drawCalls;
        triangles += s.triangles;
        shadowDraws += s.shadowDrawCalls;
        visible += s.visibleRenderers;
        ++frames;
    }
    const double n = frames ? static_cast<double>(frames) : 1.0;
    state.counters["draw_calls"] = drawCalls / n;
    state.counters["triangles"] = triangles / n;
    state.counters["shadow_draws"] = shadowDraws / n;
    state.counters["visible"] = visible / n;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    pd_support::RestartUnderXvfbWithoutDisplay(argc, argv, "bench_race_view");
    if (!engine::Window::DisplayAvailable()) {
        // Nothing here can be measured without drawing: say so, never print nothing.
        std::fprintf(stderr, "bench_race_view: no display to draw on; nothing measured\n");
        return 1;
    }
    engine::WindowOptions options;
    options.width = 64;
    options.height = 64;
    options.hidden = true;
    options.vsync = false;
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Create(options, error);
    if (!window) {
        std::fprintf(stderr, "bench_race_view: a display is there but GL did not start: %s\n",
                     error.c_str());
        return 1;
    }
    int failed = 0;  // views that could not be drawn: the run fails
    for (const ViewCase& view : kViews)
        benchmark::RegisterBenchmark((std::string("BM_RaceView/") + view.name).c_str(),
                                     [&failed, &view](benchmark::State& state) {
                                         if (!RaceView(state, &view)) ++failed;
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()  // llvmpipe draws on its own threads: the frame is wall time
            ->MinTime(2.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window.reset();
    if (failed) std::fprintf(stderr, "bench_race_view: %d views could not be drawn\n", failed);
    return failed ? 1 : 0;
}
