#pragma once
#include <string>

namespace engine {

// Facts about the device the engine runs on, filled by the app at start-up. The screen
// is the device's display (what a phone's screen is), not the game window, so the
// quality class of a desktop does not change with the window size.
struct SystemInfo {
    int graphicsMemorySize = 2048;  // megabytes; from the driver where it reports it
    int systemMemorySize = 4096;    // megabytes
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::string graphicsDeviceName = "headless";
};

}  // namespace engine
