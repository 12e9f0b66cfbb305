// An offscreen render tells "no display here" (a test may skip) from "a display, but GL
// did not start" (a failure). SDL's dummy video driver is a display without GL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "RenderTestWorld.h"
#include "engine/render/RenderSceneToPng.h"

using namespace engine;

namespace {

// Sets (or with nullopt unsets) an environment variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(OffscreenStatus, NoDisplayIsToldApartFromGlThatDoesNotStart) {
    struct Case {
        const char* name;
        std::optional<std::string> videoDriver;
        OffscreenStatus expected;
    };
    const Case cases[] = {
        {"no display at all", std::nullopt, OffscreenStatus::NoDisplay},
        {"a display without GL", "dummy", OffscreenStatus::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv display("DISPLAY", std::nullopt), wayland("WAYLAND_DISPLAY", std::nullopt);
        ScopedEnv driver("SDL_VIDEODRIVER", c.videoDriver);
        test::RenderTestWorld t;
        t.AddCamera({0, 1, -5});
        const std::string file = std::string(PD_TEST_BINARY_DIR) + "/offscreen-status.png";
        std::remove(file.c_str());
        OffscreenResult result = RenderSceneToPng(t.world, 64, 64, 1, file);
        EXPECT_EQ(result.status, c.expected) << result.message;
        EXPECT_FALSE(result.message.empty());
        EXPECT_NE(std::remove(file.c_str()), 0) << "no picture may be written";
    }
}

}  // namespace
