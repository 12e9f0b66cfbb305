#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/app/AdOverlay.h"
#include "engine/app/AppOptions.h"
#include "engine/core/Core.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/SettingOverrides.h"
#include "engine/core/SystemInfo.h"

namespace engine {

class MessageBus;
class TweenManager;
class PhysicsWorld;
class PreferencesStore;
class ResourceService;
class DesktopHost;
class InputService;
class AudioService;
class Window;
class Renderer;
class DevOverlay;

// The running game: every engine service, the world, and the frame loop in the order
// the components rely on (input, fixed steps with physics, Update, delayed calls and
// tweens, LateUpdate, destruction, rendering). It knows nothing of the game; the game
// registers its components, names the first scene and adds its fields to the report.
class App {
public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Creates every service and registers the engine's component types. False (with a
    // log line) only when nothing can run.
    bool Init();
    // Registers every engine component type (safe to call more than once).
    static void RegisterEngineComponents();
    // Loads the first scene (the bootstrap scene of managers, or --scene).
    bool LoadStartScene(const std::string& sceneName);
    // Runs frames until the limit of the options, RequestQuit or a closed window, writes
    // the report and returns the exit code.
    int Run();
    // One frame.
    void Frame();
    void RequestQuit(int exitCode = 0);
    bool quitRequested() const { return quit_; }

    World& world() { return *world_; }
    const AppOptions& options() const { return options_; }
    const std::string& dataDir() const { return dataDir_; }
    DesktopHost& host() { return *host_; }
    PreferencesStore& prefs() { return *prefs_; }
    InputService& input() { return *input_; }
    AudioService& audio() { return *audio_; }
    // nullptr in headless runs.
    Window* window() { return window_.get(); }
    Renderer* renderer() { return renderer_.get(); }
    DevOverlay& devOverlay() { return *overlay_; }
    SystemInfo& systemInfo() { return systemInfo_; }
    QualitySettings& qualitySettings() { return qualitySettings_; }
    ResourceService& resources() { return *resources_; }
    int framesRun() const { return frames_; }

    // Called after every frame (autoplay bots, scripted checks).
    std::function<void(App&)> afterFrame;
    // Adds the game's fields to the report at exit.
    std::function<void(nlohmann::json&)> fillReport;

    // Writes the report now (Run does it at exit).
    bool WriteReport() const;

private:
    bool OpenWindow();
    void PollEvents();
    void RenderFrame();
    void PaceFrame(std::chrono::steady_clock::time_point frameStart);
    void InstallServices();
    void UninstallServices();

    AppOptions options_;
    std::string dataDir_;
    Logger logger_;
    Logger* log_ = &logger_;           // the log in force during this app
    Logger* previousLog_ = nullptr;    // restored when the app goes
    RandomService random_;
    std::unique_ptr<MessageBus> bus_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<PreferencesStore> prefs_;
    std::unique_ptr<ResourceService> resources_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<DesktopHost> host_;
    std::unique_ptr<InputService> input_;
    std::unique_ptr<AudioService> audio_;
    // Windowed runs only; declared before the world so GL outlives every component.
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<DevOverlay> overlay_;
    AdOverlay adOverlay_;
    SystemInfo systemInfo_;
    QualitySettings qualitySettings_;
    SettingOverrides settings_;  // the `--set` switches of this run
    // Last: destroyed first, so components' OnDestroy still reach every service.
    std::unique_ptr<World> world_;
    bool installed_ = false;
    bool sdlStarted_ = false;
    bool hasFocus_ = true;
    bool quit_ = false;
    int exitCode_ = 0;
    int frames_ = 0;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point lastFrame_;
};

}  // namespace engine
