/*
 * Owns the engine's services and the world, and drives them from start-up to shutdown. Init builds
 * the services, opens a window if one is wanted, creates the world and publishes pointers through
 * Service<T>, which is how the rest of the engine finds them. Run then repeats Frame, which takes
 * input, steps physics, updates the world and draws, until a quit request or a limit ends it, and
 * writes the screenshot and report. Init must succeed before a scene is loaded or Run is called,
 * since both use the world. The destructor takes things down in an order that keeps each
 * dependency alive for its users.
 */
#include "engine/app/App.h"

#include <SDL.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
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

namespace {

// How long ago the process started: Linux says when, in clock ticks since boot.
std::chrono::steady_clock::time_point ProcessStartTime() {
    const auto now = std::chrono::steady_clock::now();
    std::ifstream stat("/proc/self/stat");
    std::ifstream uptimeFile("/proc/uptime");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    double uptime = 0;
    // The command name may hold blanks; fields count from the last ')'.
    const size_t close = text.rfind(')');
    // Where either file cannot be read, as on a system without /proc, the start counts from this
    // call.
    if (close == std::string::npos || !(uptimeFile >> uptime)) return now;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Field 22 (starttime) is the 20th after the name.
    for (int i = 0; i < 20 && fields >> field; ++i) {
    }
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    double startTicks = 0;
    if (!(fields >> startTicks) || ticksPerSecond <= 0) return now;
    const double agoSeconds = uptime - startTicks / static_cast<double>(ticksPerSecond);
    if (agoSeconds < 0 || agoSeconds > 60) return now;  // not believable for a fresh start
    return now - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                     std::chrono::duration<double>(agoSeconds));
}

}  // namespace

// Takes the time here, before Init does its work, so that the first-frame figure includes
// start-up.
App::App(AppOptions options) : options_(std::move(options)), processStarted_(ProcessStartTime()) {}

// Also runs after a failed Init, when the world and perhaps the window were never made, hence the
// checks. The Service slots are cleared before the objects they point to are freed.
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

// Split from InstallServices because Init needs these slots filled before it opens the window;
// InstallServices then sets them again with the same pointers.
void App::InstallRenderServices() {
    Service<RenderAssets>::Set(renderAssets_.get());
    Service<RenderScene>::Set(renderScene_.get());
    Service<ShaderGlobals>::Set(shaderGlobals_.get());
    Service<ScreenState>::Set(screen_.get());
    Service<AnimationLibrary>::Set(animations_.get());
    Service<UIService>::Set(ui_.get());
}

// The slots get raw pointers while this App keeps the ownership, so UninstallServices has to clear
// each one before the members go. Needs every service built, the world included, because the clock
// is taken from it.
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

// Init sets installed_ as soon as the logger is in place, so a start that failed halfway is
// cleaned up here too. A slot added to InstallServices needs its line here, or it would outlive
// its object.
void App::UninstallServices() {
    if (!installed_) return;
    Service<SettingOverrides>::Set(nullptr);
    Service<DevOverlay>::Set(nullptr);
    Service<QualitySettings>::Set(nullptr);
    Service<SystemInfo>::Set(nullptr);
    Service<AudioService>::Set(nullptr);
    Service<InputService>::Set(nullptr);
    Service<HostActivity>::Set(nullptr);
    // A failed Init never reached the point of setting this slot, so another App's entry is left
    // alone.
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
    // Gives back the log that was in force before Init, which may be null.
    Service<Logger>::Set(previousLog_);
    installed_ = false;
}

// Has to run before Init checks the --set keys against the registry, or valid switches would be
// reported as unknown.
void App::RegisterEngineComponents() {
    RegisterRenderComponents();
    RegisterAudioComponents();
    RegisterAnimComponents();
    RegisterPhysicsComponents();
    RegisterUIComponents();
    // The designer switch of the frame-time guard (`--set FrameGuard.isEnabled=false`).
    ComponentRegistry::Instance().RegisterStaticSetting("FrameGuard.isEnabled");
}

// Returns false only when a window was wanted and could not be opened. The world, host and audio
// are still null then, so the caller must not go on to Run.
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
    // Seeding comes before any service is built; with the same seed, a draw made during start-up
    // is repeatable as well.
    if (options_.seed) random_.Seed(*options_.seed);
    dataDir_ = ResolveDataDir(options_);

    bus_ = std::make_unique<MessageBus>();
    tweens_ = std::make_unique<TweenManager>();
    prefs_ = SqlitePreferencesStore::Open(std::filesystem::path(dataDir_) / "prefs.sqlite");
    // A store that cannot be opened does not stop the run: play goes on, and preferences last
    // until exit.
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
            // Separates a window the options asked for from one tried merely because a display
            // exists, so the message can point to --headless in the second case.
            const bool asked = options_.windowRequested || !options_.screenshot.empty();
            Debug::LogError(std::string(asked ? "a window was asked for"
                                              : "a display is there (use --headless to run "
                                                "without a window)") +
                            " but OpenGL could not start: " + error);
            return false;
        }
    } else {
        // A run without a display becomes headless here, so the later checks (fixed time step, ad
        // closing, audio, report) need not ask about the display again.
        options_.headless = true;
    }
    DesktopHost::Settings host;
    host.dataDir = dataDir_;
    // Without a window no event is polled, so nobody could click a card away.
    host.autoClose = options_.headless;
    // Any value other than "never" and "slow" means ads are ready.
    host.ads = options_.ads == "never"  ? DesktopHost::AdReadiness::Never
               : options_.ads == "slow" ? DesktopHost::AdReadiness::Slow
                                        : DesktopHost::AdReadiness::Ready;
    host_ = std::make_unique<DesktopHost>(host);
    audio_ = OpenAudio(options_.headless);
    // Input works in window units and drawing in drawable pixels; the two differ on high-density
    // displays.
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
        // Parsing without exceptions turns 30 into a number and true into a boolean, while Poor is
        // no valid JSON and is kept as text. A key the registry does not know only warns; its
        // value is stored all the same.
        nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
        if (value.is_discarded()) value = text;  // a bare word is a string
        if (!ComponentRegistry::Instance().IsKnownSetting(key))
            Debug::LogWarning("--set " + key + ": no designer or experiment switch has that name");
        settings_.Set(key, value);
    }
    // Must follow the loop above, since it looks up a switch in settings_.
    StartFrameGuard();
    return true;
}

// The first reason that applies wins and is the one logged. Only a boolean false switches the
// guard off: --set FrameGuard.isEnabled=0 parses to a number and leaves it on.
void App::StartFrameGuard() {
    const nlohmann::json* switched = settings_.Find("FrameGuard.isEnabled");
    if (!renderer_)
        guard_.SetEnabled(false, "nothing is drawn");
    else if (!options_.quality.empty())
        guard_.SetEnabled(false, "the quality was forced with --quality");
    else if (!options_.screenshot.empty())
        // A capture pictures the same frame on every machine.
        guard_.SetEnabled(false, "a --screenshot capture");
    else if (switched && switched->is_boolean() && !switched->get<bool>())
        guard_.SetEnabled(false, "switched off");
    else
        guard_.SetEnabled(true);
    if (!guard_.enabled() && renderer_) Debug::Log("FrameGuard: off (" + guard_.offReason() + ")");
    // The status text is filled in even when the guard is off, so there is something to read
    // before the first frame.
    guard_.Describe(renderer_ ? renderer_->quality() : RenderQuality{}, guardStatus_.data(),
                    guardStatus_.size());
}

// Feeds the guard the time a frame's work took, without the pacing wait, and hands its new budget
// to the renderer only when the guard reports a change. A target rate of 0 or below counts as 60.
void App::GuardFrame(float workSeconds) {
    if (!renderer_ || !guard_.enabled()) return;
    const RenderQuality& asked = renderer_->quality();
    const int fps = world_->clock().targetFrameRate > 0 ? world_->clock().targetFrameRate : 60;
    const FrameGuard::Change change = guard_.AddFrame(workSeconds, fps, asked);
    if (change != FrameGuard::Change::None) {
        renderer_->SetBudget(guard_.budget());
        Debug::Log(guard_.lastChangeLine());
    }
    guard_.Describe(asked, guardStatus_.data(), guardStatus_.size());
}

// --headless wins over a requested window and over a screenshot.
bool App::WantsWindow() const {
    if (options_.headless) return false;
    return options_.windowRequested || !options_.screenshot.empty() || Window::DisplayAvailable();
}

// Each failure fills `error` and leaves window_ and renderer_ null, so outside the destructor a
// renderer implies a window.
bool App::OpenWindow(std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("SDL did not start (") + SDL_GetError() + ")";
        return false;
    }
    // Set before the window is tried, so the destructor shuts SDL down even if no window comes up.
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
        // The GL objects go before the window that holds their context.
        gl.reset();
        window_.reset();
        return false;
    }
    // A capture reads its picture after the last frame was shown: it keeps its own copy.
    gl->SetPresentDirect(options_.screenshot.empty());
    renderer_ = std::move(gl);
    sdlInput_ = std::make_unique<SdlInput>(*input_);
    overlay_->Attach(*window_);
    SDL_DisplayMode mode;
    // The sides are sorted, so a 1920 x 1080 desktop reports a screen 1080 wide and 1920 high.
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

// Only raises a flag that Run reads between frames, so the current frame is finished first. With
// several calls the last exit code stands.
void App::RequestQuit(int exitCode) {
    quit_ = true;
    exitCode_ = exitCode;
}

// Every event reaches the developer overlay and the window. The game's input gets it only if no ad
// card took it, while quit and focus changes are handled either way.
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
            // Repeated focus events are dropped, so audio and world hear of a change once.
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
    // Copies the game's quality settings on each drawn frame, so a change made during Update shows
    // in the same frame. The renderer's other quality values are kept.
    RenderQuality quality = renderer_->quality();
    quality.shadows = qualitySettings_.shadows;
    quality.shadowDistance = qualitySettings_.shadowDistance;
    quality.antiAliasing = qualitySettings_.antiAliasing;
    renderer_->SetQuality(quality);
    // The screens go over the world, the host's ad cards over the screens.
    ui_->Draw(renderer_->overlay(), window_->drawableWidth(), window_->drawableHeight());
    adOverlay_.Draw(*host_, renderer_->overlay(), window_->drawableWidth(),
                    window_->drawableHeight());
    // Comes after the UI and ad drawing because those fill the overlay batch, and before the
    // developer overlay, which thereby ends up on top.
    renderer_->Render(*world_, window_->drawableWidth(), window_->drawableHeight());
    overlay_->Draw(window_->drawableWidth(), window_->drawableHeight());
    window_->Swap();
    // Negative until the first swap, so the time is taken once.
    if (firstFrameMs_ < 0)
        firstFrameMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                  processStarted_)
                            .count();
}

void App::PaceFrame(std::chrono::steady_clock::time_point frameStart) {
    // Vsync paces 60 fps; a lower target (a slower quality class) waits out the rest.
    if (!window_ || !options_.screenshot.empty()) return;
    int fps = world_->clock().targetFrameRate;
    if (fps <= 0) return;
    auto budget = std::chrono::duration<double>(1.0 / fps);
    auto spent = std::chrono::steady_clock::now() - frameStart;
    // At 30 fps the budget is 33.3 ms; a frame that took 12 ms sleeps about 21.1 ms. The 0.2 ms
    // held back allows for a late wake-up. If less than that is left the duration is negative and
    // sleep_for returns at once.
    if (spent < budget)
        std::this_thread::sleep_for(budget - spent - std::chrono::microseconds(200));
}

// Runs one full frame; the order of the calls matters. Time and input are fixed first, physics
// runs before Update, and drawing comes after everything that moves objects.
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
        // Measured from the start of the last frame, so it includes that frame's pacing wait.
        realDelta = std::chrono::duration<float>(now - lastFrame_).count();
    }
    lastFrame_ = now;
    clock.BeginFrame(realDelta);
    // Opens the new input frame before events are polled, so that what arrives now belongs to this
    // frame.
    input_->BeginFrame();
    PollEvents();
    if (onInput) onInput(*this);
    // Widgets take their touches before any Update reads them.
    ui_->ProcessInput(*input_, Screen::width(), Screen::height());
    // Unscaled time keeps an ad's countdown running while the game's own time is slowed or
    // stopped.
    host_->Update(clock.unscaledDeltaTime);

    // Can be zero on a short frame or several on a long one, so that physics keeps its fixed step
    // whatever the frame rate.
    int steps = clock.TakeFixedSteps();
    for (int i = 0; i < steps; ++i) {
        world_->RunFixedUpdate();
        physics_->Step(clock.fixedDeltaTime);  // syncs moved transforms first
        physics_->DispatchContacts();
    }
    world_->RunUpdate();
    world_->RunInvokes();
    // Tweens run between Update and LateUpdate, so LateUpdate code, such as a camera that follows,
    // sees the values of this frame.
    tweens_->Update(clock.deltaTime, clock.unscaledDeltaTime);
    world_->RunLateUpdate();
    // Objects destroyed during the frame go before it is drawn.
    world_->FlushDestroyed();
    if (window_ && drawing_)
        RenderFrame();
    else {
        // The UI is laid out even when nothing is drawn, so widgets still have current positions
        // in headless runs.
        ui_->Layout(Screen::width(), Screen::height());
        overlay_->Draw(0, 0);
    }
    ++frames_;
    if (afterFrame) afterFrame(*this);
    // Taken before PaceFrame, so the sleep does not count as work in the statistics or for the
    // guard.
    const float workSeconds =
        std::chrono::duration<float>(std::chrono::steady_clock::now() - frameStart).count();
    frameTimes_.Add(static_cast<double>(workSeconds) * 1000.0);
    GuardFrame(workSeconds);
    PaceFrame(frameStart);
}

// A negative limit means none, and a frame limit of 0 draws nothing. The seconds are game time: 2
// seconds headless at 60 fps is about 120 frames, however fast they pass.
int App::Run() {
    while (!quit_) {
        if (options_.frames >= 0 && frames_ >= options_.frames) break;
        if (options_.seconds >= 0 && world_->clock().time >= options_.seconds) break;
        Frame();
    }
    // A missing picture turns a success into exit code 1 but never replaces another failure code.
    // A report that cannot be written is logged and leaves the code alone.
    if (!options_.screenshot.empty() && !SaveScreenshot() && exitCode_ == 0) exitCode_ = 1;
    WriteReport();
    return exitCode_;
}

bool App::SaveScreenshot() {
    // The last frame drawn is still in the renderer's target.
    std::string error = "no frame was drawn (a headless run has no renderer)";
    // The tests before the call keep SaveLastFrame from running without a renderer or a drawn
    // frame; the text set above covers the first case, the line below the second.
    if (renderer_ && frames_ > 0 && renderer_->SaveLastFrame(options_.screenshot, error))
        return true;
    if (renderer_ && frames_ == 0) error = "no frame was drawn";
    Debug::LogError("--screenshot " + options_.screenshot + ": no picture was written: " + error);
    return false;
}

// Returns true when no report was asked for. Needs the world, so it must run before the
// destructor.
bool App::WriteReport() const {
    if (options_.report.empty()) return true;
    nlohmann::json report;
    report["frames"] = frames_;
    report["gameSeconds"] = world_->clock().time;
    report["wallMilliseconds"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_)
            .count();
    report["headless"] = options_.headless;
    // Null when no frame was shown (a headless run).
    report["firstFrameMilliseconds"] =
        firstFrameMs_ >= 0 ? nlohmann::json(firstFrameMs_) : nlohmann::json(nullptr);
    // Each frame's update and draw, without the wait that paces it to the target rate.
    report["frameMilliseconds"] = {{"median", frameTimes_.Percentile(0.5)},
                                   {"p95", frameTimes_.Percentile(0.95)},
                                   {"worst", frameTimes_.worst()},
                                   {"frames", frameTimes_.count()}};
    // Left out of the report altogether when nothing was rendered.
    if (renderer_) {
        const RenderQuality& q = renderer_->activeQuality();
        report["frameGuard"] = {{"enabled", guard_.enabled()},
                                {"step", guard_.step()},
                                {"renderScale", q.renderScale},
                                {"antiAliasing", q.antiAliasing},
                                {"shadowMapSize", q.shadowMapSize}};
    }
    report["scene"] = world_->activeSceneName();
    // The hook runs after the engine's own entries are in place and before the file is opened.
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
