// How the game starts: headless only when nothing asked for a window and there is no
// display; a window that was asked for and cannot start, or a screenshot that was not
// written, is a failure with one clear line. Content loads from any working directory,
// and an app leaves nothing behind for the next one.
//
// The game binary is run as a player would start it (PD_GAME_BINARY).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "VisualTest.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/app/App.h"
#include "engine/core/Core.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/render/ShaderGlobals.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct GameRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr
    std::vector<std::string> errorLines;
    bool Mentions(const std::string& text) const { return output.find(text) != std::string::npos; }
};

// A scratch folder of this test, empty.
fs::path Scratch() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::path(PD_TEST_BINARY_DIR) / "test-data" / "app-startup" /
                   (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Runs the game in `cwd` with `arguments`; `environment` goes to env(1) first ("-u
// DISPLAY" options before "NAME=value" settings).
GameRun RunGame(const fs::path& cwd, const std::string& environment, const std::string& arguments) {
    std::string command = "cd '" + cwd.string() + "' && env " + environment +
                          " SDL_AUDIODRIVER=dummy '" PD_GAME_BINARY "' " + arguments + " 2>&1";
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        run.output.append(buffer.data(), n);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    size_t start = 0;
    while (start < run.output.size()) {
        size_t end = run.output.find('\n', start);
        if (end == std::string::npos) end = run.output.size();
        std::string line = run.output.substr(start, end - start);
        if (line.rfind("[error]", 0) == 0) run.errorLines.push_back(line);
        start = end + 1;
    }
    return run;
}

const char* const kNoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";

// SDL's dummy video driver stands for a display on which GL cannot start: it opens
// no GL window, deterministically, on any machine.
const char* const kDisplayWithoutGl = "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy";

TEST(AppStartup, HeadlessOnlyWhenNoWindowWasAskedForAndThereIsNoDisplay) {
    struct Case {
        const char* name;
        const char* environment;
        std::string arguments;
        bool succeeds;
        const char* errorText;  // the one error line of a failure
    };
    const fs::path dir = Scratch();
    const std::string shot = (dir / "shot.png").string();
    const std::string report = (dir / "r.json").string();
    const std::string common = "--data-dir '" + dir.string() + "' --scene Showcase --frames 3 ";
    const Case cases[] = {
        {"no display, nothing asked for a window", kNoDisplay, common + "--report '" + report + "'",
         true, ""},
        {"a display, --headless", kDisplayWithoutGl,
         common + "--headless --report '" + report + "'", true, ""},
        {"a display without GL", kDisplayWithoutGl, common, false, "OpenGL could not start"},
        {"--window without GL", kDisplayWithoutGl, common + "--window 540x960", false,
         "a window was asked for but OpenGL could not start"},
        {"--screenshot without GL", kDisplayWithoutGl, common + "--screenshot '" + shot + "'",
         false, "a window was asked for but OpenGL could not start"},
        {"--headless with --screenshot", kNoDisplay,
         common + "--headless --screenshot '" + shot + "'", false, "no picture was written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(report);
        GameRun run = RunGame(dir, c.environment, c.arguments);
        if (c.succeeds) {
            EXPECT_EQ(run.exitCode, 0) << run.output;
            EXPECT_TRUE(run.errorLines.empty()) << run.output;
            std::ifstream in(report);
            nlohmann::json written = nlohmann::json::parse(in, nullptr, false);
            EXPECT_TRUE(written.is_object() && written.value("headless", false)) << run.output;
        } else {
            EXPECT_NE(run.exitCode, 0) << run.output;
            ASSERT_EQ(run.errorLines.size(), 1u) << run.output;
            EXPECT_NE(run.errorLines[0].find(c.errorText), std::string::npos) << run.output;
            EXPECT_FALSE(fs::exists(shot));
        }
    }
}

TEST(AppStartup, LoadsAllItsContentFromAnyWorkingDirectory) {
    const fs::path dir = Scratch();
    const fs::path elsewhere = dir / "somewhere" / "else";
    fs::create_directories(elsewhere);
    GameRun run =
        RunGame(elsewhere, kNoDisplay,
                "--headless --data-dir '" + dir.string() + "' --scene Showcase --frames 10");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.Mentions("cannot load")) << run.output;
    EXPECT_FALSE(run.Mentions("cannot open")) << run.output;
    EXPECT_TRUE(run.errorLines.empty()) << run.output;
    EXPECT_FALSE(run.Mentions("[warning]")) << run.output;
}

// An app owns its services: while it runs the facades reach them, afterwards nothing it
// set is seen, and a second app in the same process starts from the defaults.
TEST(AppStartup, ASecondAppStartsCleanWithoutAnyoneClearingAnything) {
    const fs::path dir = Scratch();
    AppOptions o;
    o.headless = true;
    o.dataDir = dir.string();
    o.contentDir = PD_TEST_CONTENT_DIR;
    o.windowWidth = 300;
    o.windowHeight = 600;
    {
        App app(o);
        ASSERT_TRUE(app.Init());
        EXPECT_EQ(RenderAssets::Current(), &app.renderAssets());
        EXPECT_EQ(RenderScene::Current(), &app.renderScene());
        EXPECT_EQ(ShaderGlobals::Current(), &app.shaderGlobals());
        EXPECT_EQ(ScreenState::Current(), &app.screen());
        EXPECT_EQ(AnimationLibrary::Current(), &app.animations());
        EXPECT_EQ(app.renderAssets().contentRoot(),
                  fs::path(PD_TEST_CONTENT_DIR).lexically_normal().string());
        EXPECT_EQ(Screen::width(), 300);
        ASSERT_TRUE(app.LoadStartScene("Showcase"));
        app.Frame();
        EXPECT_FALSE(app.renderScene().meshRenderers().empty());
        Shader::SetGlobalFloat("_CurvePara", 0.5f);
        Screen::SetSize(111, 222);
        Time::SetTimeScale(0.25f);
    }
    EXPECT_EQ(RenderScene::Current(), nullptr);
    EXPECT_EQ(RenderAssets::Current(), nullptr);
    EXPECT_EQ(Shader::GetGlobalFloat("_CurvePara"), 0.0f);
    EXPECT_EQ(Screen::width(), ScreenState::kDefaultWidth);
    EXPECT_EQ(Time::timeScale(), 1.0f);

    App second(o);
    ASSERT_TRUE(second.Init());
    EXPECT_EQ(Shader::GetGlobalFloat("_CurvePara"), 0.0f);
    EXPECT_EQ(Screen::width(), 300);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(second.renderScene().meshRenderers().empty());
}

// With a display there, GL that cannot start is a failure of the run, whether or not a
// window was asked for; never a silent headless run. Mesa is told to offer only GL 2.1.
TEST(AppStartupVisual, ADisplayWithoutUsableGlFailsTheRunWithOneLine) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    const fs::path dir = Scratch();
    const std::string shot = (dir / "x.png").string();
    const std::string common = "--data-dir '" + dir.string() + "' --scene Showcase --frames 10 ";
    for (const std::string& arguments :
         {common + "--window 540x960 --screenshot '" + shot + "'", common}) {
        SCOPED_TRACE(arguments);
        GameRun run = RunGame(dir, "MESA_GL_VERSION_OVERRIDE=2.1", arguments);
        EXPECT_NE(run.exitCode, 0) << run.output;
        ASSERT_EQ(run.errorLines.size(), 1u) << run.output;
        EXPECT_NE(run.errorLines[0].find("OpenGL could not start"), std::string::npos)
            << run.output;
        EXPECT_FALSE(fs::exists(shot));
    }
}

// And with working GL the screenshot is written and the run succeeds.
TEST(AppStartupVisual, AScreenshotRunWritesThePicture) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    const fs::path dir = Scratch();
    const std::string shot = (dir / "shot.png").string();
    GameRun run = RunGame(dir, "",
                          "--data-dir '" + dir.string() +
                              "' --scene Showcase --frames 5 --screenshot '" + shot + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.errorLines.empty()) << run.output;
    EXPECT_TRUE(fs::exists(shot)) << run.output;
}

}  // namespace
