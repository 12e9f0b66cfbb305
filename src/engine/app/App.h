#pragma once
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/app/AdOverlay.h"
#include "engine/app/AppOptions.h"
#include "engine/core/Core.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/SettingOverrides.h"
#include "engine/core/SystemInfo.h"
#include "engine/render/FrameGuard.h"
#include "engine/render/FrameTimes.h"

namespace engine {

class MessageBus;
class TweenManager;
class PhysicsWorld;
class PreferencesStore;
class ResourceService;
class DesktopHost;
class InputService;
class AudioService;
class UIService;
class Window;
class Renderer;
class DevOverlay;
class RenderAssets;
class RenderScene;
class ShaderGlobals;
struct ScreenState;
class AnimationLibrary;
class SdlInput;

// The running game: every engine service, the world, and the frame loop in the order
// the components rely on (input, fixed steps with physics, Update, delayed calls and
// tweens, LateUpdate, destruction, rendering). It knows nothing of the game; the game
// registers its components, names the first scene and adds its fields to the report.
//
// The app owns every service the engine's facades reach (log, dice, clock, bus, tweens,
// saves, resources, render assets, render scene, shader globals, screen, animation
// library, physics, host, input, audio, overlay) and installs them while it lives, with
// every path taken from the content root; nothing is left behind for the next app.
//
// A window is opened when one was asked for (--window, --screenshot) or a display is
// there, unless --headless; a run is headless only when no window was asked for and
// there is no display. When a window was asked for and GL does not start, Init fails
// with one error line: a broken renderer is never passed off as a headless run.
class App {
public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Creates every service and registers the engine's component types. False (with
    // one error line) when a window was asked for and it or GL could not start.
    bool Init();
    // Registers every engine component type (safe to call more than once).
    static void RegisterEngineComponents();
    // Loads the first scene (the bootstrap scene of managers, or --scene).
    bool LoadStartScene(const std::string& sceneName);
    // Runs frames until the limit of the options, RequestQuit or a closed window, writes
    // the report and returns the exit code. With --screenshot the last frame is written
    // to the file; when no picture could be written the exit code is 1 (one error line).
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
    UIService& ui() { return *ui_; }
    // nullptr in headless runs.
    Window* window() { return window_.get(); }
    Renderer* renderer() { return renderer_.get(); }
    DevOverlay& devOverlay() { return *overlay_; }
    SystemInfo& systemInfo() { return systemInfo_; }
    QualitySettings& qualitySettings() { return qualitySettings_; }
    ResourceService& resources() { return *resources_; }
    RenderAssets& renderAssets() { return *renderAssets_; }
    RenderScene& renderScene() { return *renderScene_; }
    ShaderGlobals& shaderGlobals() { return *shaderGlobals_; }
    ScreenState& screen() { return *screen_; }
    AnimationLibrary& animations() { return *animations_; }
    int framesRun() const { return frames_; }
    // The frame-time guard of windowed runs (off headless, in captures, with --quality and
    // with the "FrameGuard.isEnabled" switch false) and its line for the developer overlay.
    const FrameGuard& frameGuard() const { return guard_; }
    FrameGuard& frameGuard() { return guard_; }
    const char* frameGuardStatus() const { return guardStatus_.data(); }
    // What each frame cost to update and draw (without the wait that paces it).
    const FrameTimes& frameTimes() const { return frameTimes_; }
    // From the process's start to the first frame shown in the window (-1 until then).
    double firstFrameMilliseconds() const { return firstFrameMs_; }
    // With a window, whether frames draw the world (on by default). A capture that only
    // needs the picture of one moment steps the frames before it without drawing them.
    void SetDrawing(bool on) { drawing_ = on; }
    bool drawing() const { return drawing_; }

    // Called after every frame (autoplay bots, scripted checks).
    std::function<void(App&)> afterFrame;
    // Called every frame once the device's input is in, before anything updates: where a
    // bot injects its touches so the frame sees their beginnings and ends.
    std::function<void(App&)> onInput;
    // Adds the game's fields to the report at exit.
    std::function<void(nlohmann::json&)> fillReport;

    // Writes the report now (Run does it at exit).
    bool WriteReport() const;

private:
    // Whether this run draws in a window (see the class comment).
    bool WantsWindow() const;
    bool OpenWindow(std::string& error);
    bool SaveScreenshot();
    void PollEvents();
    void RenderFrame();
    void StartFrameGuard();
    void GuardFrame(float workSeconds);
    void PaceFrame(std::chrono::steady_clock::time_point frameStart);
    void InstallServices();
    void InstallRenderServices();
    void UninstallServices();

    AppOptions options_;
    std::string dataDir_;
    Logger logger_;
    Logger* log_ = &logger_;         // the log in force during this app
    Logger* previousLog_ = nullptr;  // restored when the app goes
    RandomService random_;
    std::unique_ptr<MessageBus> bus_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<PreferencesStore> prefs_;
    std::unique_ptr<ResourceService> resources_;
    // Render and animation state every world of this app shares; they outlive the world.
    std::unique_ptr<RenderAssets> renderAssets_;
    std::unique_ptr<RenderScene> renderScene_;
    std::unique_ptr<ShaderGlobals> shaderGlobals_;
    std::unique_ptr<ScreenState> screen_;
    std::unique_ptr<AnimationLibrary> animations_;
    std::unique_ptr<UIService> ui_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<DesktopHost> host_;
    std::unique_ptr<InputService> input_;
    std::unique_ptr<SdlInput> sdlInput_;  // windowed runs: SDL events to input_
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
    bool drawing_ = true;
    int exitCode_ = 0;
    int frames_ = 0;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point lastFrame_;
    // When the process started, on the steady clock (read from the OS; the app's own
    // construction when the OS does not say).
    std::chrono::steady_clock::time_point processStarted_;
    double firstFrameMs_ = -1;
    FrameGuard guard_;
    std::array<char, 160> guardStatus_{};
    FrameTimes frameTimes_;
};

}  // namespace engine
