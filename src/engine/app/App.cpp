#include "engine/app/App.h"

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/app/DevOverlay.h"
#include "engine/app/SdlEvents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioService.h"
#include "engine/bus/MessageBus.h"
#include "engine/content/ContentRoot.h"
#include "engine/content/ResourceService.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/host/DesktopHost.h"
#include "engine/input/InputService.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/prefs/MemoryPreferencesStore.h"
#include "engine/prefs/SqlitePreferencesStore.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/render/Window.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UIService.h"

namespace engine {

App::App(AppOptions options) : options_(std::move(options)) {}

App::~App() {
    if (world_) world_->BroadcastApplicationQuit();
    world_.reset();  // OnDestroy hooks run while every service is still there
    UninstallServices();
    sdlInput_.reset();  // closes the gamepads while SDL still runs
    overlay_.reset();
    renderer_.reset();  // GL objects go while the context still exists
    window_.reset();
    audio_.reset();
    if (sdlStarted_) SDL_Quit();
}

void App::InstallRenderServices() {
    Service<RenderAssets>::Set(renderAssets_.get());
    Service<RenderScene>::Set(renderScene_.get());
    Service<ShaderGlobals>::Set(shaderGlobals_.get());
    Service<ScreenState>::Set(screen_.get());
    Service<AnimationLibrary>::Set(animations_.get());
    Service<UIService>::Set(ui_.get());
}

void App::InstallServices() {
    Service<Logger>::Set(log_);
    Service<RandomService>::Set(&random_);
    Service<World>::Set(world_.get());
    Service<Clock>::Set(&world_->clock());
    Service<MessageBus>::Set(bus_.get());
    Service<TweenManager>::Set(tweens_.get());
    Service<PreferencesStore>::Set(prefs_.get());
    Service<ResourceService>::Set(resources_.get());
    InstallRenderServices();
    Service<PhysicsWorld>::Set(physics_.get());
    Service<HostActivity>::Set(host_.get());
    // The game's own quit button asks the running app to stop.
    Service<App>::Set(this);
    Service<InputService>::Set(input_.get());
    Service<AudioService>::Set(audio_.get());
    Service<SystemInfo>::Set(&systemInfo_);
    Service<QualitySettings>::Set(&qualitySettings_);
    Service<DevOverlay>::Set(overlay_.get());
    Service<SettingOverrides>::Set(&settings_);
    installed_ = true;
}

void App::UninstallServices() {
    if (!installed_) return;
    Service<SettingOverrides>::Set(nullptr);
    Service<DevOverlay>::Set(nullptr);
    Service<QualitySettings>::Set(nullptr);
    Service<SystemInfo>::Set(nullptr);
    Service<AudioService>::Set(nullptr);
    Service<InputService>::Set(nullptr);
    Service<HostActivity>::Set(nullptr);
    if (Service<App>::Get() == this) Service<App>::Set(nullptr);
    Service<PhysicsWorld>::Set(nullptr);
    Service<AnimationLibrary>::Set(nullptr);
    Service<UIService>::Set(nullptr);
    Service<ScreenState>::Set(nullptr);
    Service<ShaderGlobals>::Set(nullptr);
    Service<RenderScene>::Set(nullptr);
    Service<RenderAssets>::Set(nullptr);
    Service<ResourceService>::Set(nullptr);
    Service<PreferencesStore>::Set(nullptr);
    Service<TweenManager>::Set(nullptr);
    Service<MessageBus>::Set(nullptr);
    Service<Clock>::Set(nullptr);
    Service<World>::Set(nullptr);
    Service<RandomService>::Set(nullptr);
    Service<Logger>::Set(previousLog_);
    installed_ = false;
}

void App::RegisterEngineComponents() {
    RegisterRenderComponents();
    RegisterAudioComponents();
    RegisterAnimComponents();
    RegisterPhysicsComponents();
    RegisterUIComponents();
}

bool App::Init() {
    // The log and the dice first, so everything start-up says goes to this run's log. A
    // log already in force (a test capturing lines) is kept.
    previousLog_ = Service<Logger>::Get();
    log_ = previousLog_ ? previousLog_ : &logger_;
    Service<Logger>::Set(log_);
    Service<RandomService>::Set(&random_);
    installed_ = true;
    RegisterEngineComponents();
    started_ = std::chrono::steady_clock::now();
    lastFrame_ = started_;
    if (options_.seed) random_.Seed(*options_.seed);
    dataDir_ = ResolveDataDir(options_);

    bus_ = std::make_unique<MessageBus>();
    tweens_ = std::make_unique<TweenManager>();
    prefs_ = SqlitePreferencesStore::Open(std::filesystem::path(dataDir_) / "prefs.sqlite");
    if (!prefs_) {
        Debug::LogError("saves cannot be kept in " + dataDir_ +
                        "; this run keeps them in memory only");
        prefs_ = std::make_unique<MemoryPreferencesStore>();
    }
    resources_ = std::make_unique<ResourceService>(
        FindContentRoot(options_.contentDir.empty() ? nullptr : options_.contentDir.c_str()));
    // Everything that loads content reads it from the one root found above, whatever the
    // working directory.
    renderAssets_ = std::make_unique<RenderAssets>(resources_->contentRoot().string());
    renderScene_ = std::make_unique<RenderScene>();
    shaderGlobals_ = std::make_unique<ShaderGlobals>();
    screen_ = std::make_unique<ScreenState>();
    animations_ = std::make_unique<AnimationLibrary>(resources_.get());
    ui_ =
        std::make_unique<UIService>(UIService::DefaultFontsDirectory(resources_->contentRoot()),
                                    UIService::DefaultAtlasDirectory(), resources_->contentRoot());
    Service<ResourceService>::Set(resources_.get());
    InstallRenderServices();  // the window keeps the screen size from the start
    physics_ = std::make_unique<PhysicsWorld>();
    systemInfo_.systemMemorySize = static_cast<int>(DesktopHost::ReadSystemMemoryMegabytes());
    overlay_ = std::make_unique<DevOverlay>();
    input_ = std::make_unique<InputService>();
    if (WantsWindow()) {
        std::string error;
        if (!OpenWindow(error)) {
            const bool asked = options_.windowRequested || !options_.screenshot.empty();
            Debug::LogError(std::string(asked ? "a window was asked for"
                                              : "a display is there (use --headless to run "
                                                "without a window)") +
                            " but OpenGL could not start: " + error);
            return false;
        }
    } else {
        options_.headless = true;
    }
    DesktopHost::Settings host;
    host.dataDir = dataDir_;
    host.autoClose = options_.headless;
    host.ads = options_.ads == "never"  ? DesktopHost::AdReadiness::Never
               : options_.ads == "slow" ? DesktopHost::AdReadiness::Slow
                                        : DesktopHost::AdReadiness::Ready;
    host_ = std::make_unique<DesktopHost>(host);
    audio_ = OpenAudio(options_.headless);
    if (window_) {
        input_->SetScreenSize(window_->width(), window_->height());
        Screen::SetSize(window_->drawableWidth(), window_->drawableHeight());
    } else {
        input_->SetScreenSize(options_.windowWidth, options_.windowHeight);
        Screen::SetSize(options_.windowWidth, options_.windowHeight);
    }
    world_ = std::make_unique<World>();
    world_->SetSceneLoader(resources_->SceneLoader());
    InstallServices();

    for (auto& [key, text] : options_.sets) {
        nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
        if (value.is_discarded()) value = text;  // a bare word is a string
        if (!ComponentRegistry::Instance().IsKnownSetting(key))
            Debug::LogWarning("--set " + key + ": no designer or experiment switch has that name");
        settings_.Set(key, value);
    }
    return true;
}

bool App::WantsWindow() const {
    if (options_.headless) return false;
    return options_.windowRequested || !options_.screenshot.empty() || Window::DisplayAvailable();
}

bool App::OpenWindow(std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("SDL did not start (") + SDL_GetError() + ")";
        return false;
    }
    sdlStarted_ = true;
    WindowOptions w;
    w.width = options_.windowWidth;
    w.height = options_.windowHeight;
    // A screenshot run draws into a hidden window (or an Xvfb display).
    w.hidden = !options_.screenshot.empty();
    window_ = Window::Create(w, error);
    if (!window_) return false;
    auto gl = std::make_unique<GlRenderer>();
    if (!gl->Initialize(error)) {
        gl.reset();
        window_.reset();
        return false;
    }
    renderer_ = std::move(gl);
    sdlInput_ = std::make_unique<SdlInput>(*input_);
    overlay_->Attach(*window_);
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        // A phone is portrait: its width is the short side.
        systemInfo_.screenWidth = std::min(mode.w, mode.h);
        systemInfo_.screenHeight = std::max(mode.w, mode.h);
    }
    window_->AddResizeListener([](int w, int h) { Screen::SetSize(w, h); });
    return true;
}

bool App::LoadStartScene(const std::string& sceneName) {
    return world_->LoadScene(sceneName);
}

void App::RequestQuit(int exitCode) {
    quit_ = true;
    exitCode_ = exitCode;
}

void App::PollEvents() {
    if (!window_) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        ForwardToDevOverlay(*overlay_, event);
        window_->ProcessEvent(event);
        if (!AdOverlayTakesEvent(*host_, event, window_->width(), window_->height()))
            sdlInput_->Handle(event);
        if (event.type == SDL_QUIT) RequestQuit(0);
        if (event.type == SDL_WINDOWEVENT) {
            bool focus = hasFocus_;
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focus = false;
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focus = true;
            if (focus != hasFocus_) {
                hasFocus_ = focus;
                audio_->SetPaused(!focus);
                world_->BroadcastApplicationFocus(focus);
            }
        }
    }
}

void App::RenderFrame() {
    if (!renderer_ || !window_) return;
    RenderQuality quality = renderer_->quality();
    quality.shadows = qualitySettings_.shadows;
    quality.shadowDistance = qualitySettings_.shadowDistance;
    quality.antiAliasing = qualitySettings_.antiAliasing;
    renderer_->SetQuality(quality);
    // The screens go over the world, the host's ad cards over the screens.
    ui_->Draw(renderer_->overlay(), window_->drawableWidth(), window_->drawableHeight());
    adOverlay_.Draw(*host_, renderer_->overlay(), window_->drawableWidth(),
                    window_->drawableHeight());
    renderer_->Render(*world_, window_->drawableWidth(), window_->drawableHeight());
    overlay_->Draw(window_->drawableWidth(), window_->drawableHeight());
    window_->Swap();
}

void App::PaceFrame(std::chrono::steady_clock::time_point frameStart) {
    // Vsync paces 60 fps; a lower target (a slower quality class) waits out the rest.
    if (!window_ || !options_.screenshot.empty()) return;
    int fps = world_->clock().targetFrameRate;
    if (fps <= 0) return;
    auto budget = std::chrono::duration<double>(1.0 / fps);
    auto spent = std::chrono::steady_clock::now() - frameStart;
    if (spent < budget)
        std::this_thread::sleep_for(budget - spent - std::chrono::microseconds(200));
}

void App::Frame() {
    Clock& clock = world_->clock();
    const auto frameStart = std::chrono::steady_clock::now();
    float realDelta;
    auto now = std::chrono::steady_clock::now();
    // A capture (--screenshot) steps fixed too: frame N then pictures the same moment of
    // the game on every machine, and a software renderer's slow frames cannot let the
    // timed tweens run ahead of the motion that is counted in frames.
    if (options_.headless || !options_.screenshot.empty()) {
        // A fixed step at the target rate, so a Poor-quality run still moves at 30 fps.
        realDelta =
            1.0f / static_cast<float>(clock.targetFrameRate > 0 ? clock.targetFrameRate : 60);
    } else {
        realDelta = std::chrono::duration<float>(now - lastFrame_).count();
    }
    lastFrame_ = now;
    clock.BeginFrame(realDelta);
    input_->BeginFrame();
    PollEvents();
    if (onInput) onInput(*this);
    // Widgets take their touches before any Update reads them.
    ui_->ProcessInput(*input_, Screen::width(), Screen::height());
    host_->Update(clock.unscaledDeltaTime);

    int steps = clock.TakeFixedSteps();
    for (int i = 0; i < steps; ++i) {
        world_->RunFixedUpdate();
        physics_->Step(clock.fixedDeltaTime);  // syncs moved transforms first
        physics_->DispatchContacts();
    }
    world_->RunUpdate();
    world_->RunInvokes();
    tweens_->Update(clock.deltaTime, clock.unscaledDeltaTime);
    world_->RunLateUpdate();
    world_->FlushDestroyed();
    if (window_ && drawing_)
        RenderFrame();
    else {
        ui_->Layout(Screen::width(), Screen::height());
        overlay_->Draw(0, 0);
    }
    ++frames_;
    if (afterFrame) afterFrame(*this);
    PaceFrame(frameStart);
}

int App::Run() {
    while (!quit_) {
        if (options_.frames >= 0 && frames_ >= options_.frames) break;
        if (options_.seconds >= 0 && world_->clock().time >= options_.seconds) break;
        Frame();
    }
    if (!options_.screenshot.empty() && !SaveScreenshot() && exitCode_ == 0) exitCode_ = 1;
    WriteReport();
    return exitCode_;
}

bool App::SaveScreenshot() {
    // The last frame drawn is still in the renderer's target.
    std::string error = "no frame was drawn (a headless run has no renderer)";
    if (renderer_ && frames_ > 0 && renderer_->SaveLastFrame(options_.screenshot, error))
        return true;
    if (renderer_ && frames_ == 0) error = "no frame was drawn";
    Debug::LogError("--screenshot " + options_.screenshot + ": no picture was written: " + error);
    return false;
}

bool App::WriteReport() const {
    if (options_.report.empty()) return true;
    nlohmann::json report;
    report["frames"] = frames_;
    report["gameSeconds"] = world_->clock().time;
    report["wallMilliseconds"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_)
            .count();
    report["headless"] = options_.headless;
    report["scene"] = world_->activeSceneName();
    if (fillReport) fillReport(report);
    std::ofstream out(options_.report);
    if (!out) {
        Debug::LogError("cannot write the report to " + options_.report);
        return false;
    }
    out << report.dump(2) << '\n';
    return static_cast<bool>(out);
}

}  // namespace engine
