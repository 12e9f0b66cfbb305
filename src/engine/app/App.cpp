#include "engine/app/App.h"

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioService.h"
#include "engine/bus/MessageBus.h"
#include "engine/content/ContentRoot.h"
#include "engine/content/ResourceService.h"
#include "engine/host/DesktopHost.h"
#include "engine/input/InputService.h"
#include "engine/prefs/MemoryPreferencesStore.h"
#include "engine/render/RenderComponents.h"
#include "engine/tween/TweenManager.h"
#include "engine/prefs/SqlitePreferencesStore.h"

namespace engine {

App::App(AppOptions options) : options_(std::move(options)) {}

App::~App() {
    if (world_) world_->BroadcastApplicationQuit();
    world_.reset();  // OnDestroy hooks run while every service is still there
    UninstallServices();
}

void App::InstallServices() {
    Service<Logger>::Set(&logger_);
    Service<RandomService>::Set(&random_);
    Service<World>::Set(world_.get());
    Service<Clock>::Set(&world_->clock());
    Service<MessageBus>::Set(bus_.get());
    Service<TweenManager>::Set(tweens_.get());
    Service<PreferencesStore>::Set(prefs_.get());
    Service<ResourceService>::Set(resources_.get());
    Service<HostActivity>::Set(host_.get());
    Service<InputService>::Set(input_.get());
    Service<AudioService>::Set(audio_.get());
    Service<SystemInfo>::Set(&systemInfo_);
    Service<QualitySettings>::Set(&qualitySettings_);
    installed_ = true;
}

void App::UninstallServices() {
    if (!installed_) return;
    Service<QualitySettings>::Set(nullptr);
    Service<SystemInfo>::Set(nullptr);
    Service<AudioService>::Set(nullptr);
    Service<InputService>::Set(nullptr);
    Service<HostActivity>::Set(nullptr);
    Service<ResourceService>::Set(nullptr);
    Service<PreferencesStore>::Set(nullptr);
    Service<TweenManager>::Set(nullptr);
    Service<MessageBus>::Set(nullptr);
    Service<Clock>::Set(nullptr);
    Service<World>::Set(nullptr);
    Service<RandomService>::Set(nullptr);
    Service<Logger>::Set(nullptr);
    installed_ = false;
}

void App::RegisterEngineComponents() {
    RegisterRenderComponents();
    RegisterAudioComponents();
}

bool App::Init() {
    RegisterEngineComponents();
    started_ = std::chrono::steady_clock::now();
    lastFrame_ = started_;
    if (options_.seed) random_.Seed(*options_.seed);
    dataDir_ = ResolveDataDir(options_);

    bus_ = std::make_unique<MessageBus>();
    tweens_ = std::make_unique<TweenManager>();
    prefs_ = SqlitePreferencesStore::Open(std::filesystem::path(dataDir_) / "prefs.sqlite");
    if (!prefs_) {
        logger_.Write(LogLevel::Error, "saves cannot be kept in " + dataDir_ + "; this run keeps them in memory only");
        prefs_ = std::make_unique<MemoryPreferencesStore>();
    }
    resources_ = std::make_unique<ResourceService>(FindContentRoot(options_.contentDir.empty() ? nullptr : options_.contentDir.c_str()));
    DesktopHost::Settings host;
    host.dataDir = dataDir_;
    host.ads = options_.ads == "never"  ? DesktopHost::AdReadiness::Never
               : options_.ads == "slow" ? DesktopHost::AdReadiness::Slow
                                        : DesktopHost::AdReadiness::Ready;
    host_ = std::make_unique<DesktopHost>(host);
    systemInfo_.systemMemorySize = static_cast<int>(DesktopHost::ReadSystemMemoryMegabytes());
    audio_ = OpenAudio(options_.headless);
    input_ = std::make_unique<InputService>();
    input_->SetScreenSize(options_.windowWidth, options_.windowHeight);
    world_ = std::make_unique<World>();
    world_->SetSceneLoader(resources_->SceneLoader());
    InstallServices();

    for (auto& [key, text] : options_.sets) {
        nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
        if (value.is_discarded()) value = text;  // a bare word is a string
        ComponentRegistry::Instance().SetOverride(key, value);
    }
    return true;
}

bool App::LoadStartScene(const std::string& sceneName) { return world_->LoadScene(sceneName); }

void App::RequestQuit(int exitCode) {
    quit_ = true;
    exitCode_ = exitCode;
}

void App::Frame() {
    Clock& clock = world_->clock();
    float realDelta;
    auto now = std::chrono::steady_clock::now();
    if (options_.headless) {
        // A fixed step at the target rate, so a Poor-quality run still moves at 30 fps.
        realDelta = 1.0f / static_cast<float>(clock.targetFrameRate > 0 ? clock.targetFrameRate : 60);
    } else {
        realDelta = std::chrono::duration<float>(now - lastFrame_).count();
    }
    lastFrame_ = now;
    clock.BeginFrame(realDelta);
    input_->BeginFrame();
    host_->Update(clock.unscaledDeltaTime);

    int steps = clock.TakeFixedSteps();
    for (int i = 0; i < steps; ++i) {
        world_->RunFixedUpdate();
    }
    world_->RunUpdate();
    world_->RunInvokes();
    tweens_->Update(clock.deltaTime, clock.unscaledDeltaTime);
    world_->RunLateUpdate();
    world_->FlushDestroyed();
    ++frames_;
    if (afterFrame) afterFrame(*this);
}

int App::Run() {
    while (!quit_) {
        if (options_.frames >= 0 && frames_ >= options_.frames) break;
        if (options_.seconds >= 0 && world_->clock().time >= options_.seconds) break;
        Frame();
    }
    WriteReport();
    return exitCode_;
}

bool App::WriteReport() const {
    if (options_.report.empty()) return true;
    nlohmann::json report;
    report["frames"] = frames_;
    report["gameSeconds"] = world_->clock().time;
    report["wallMilliseconds"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count();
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
