#pragma once

namespace engine {

// Size of the frame the game draws into, in pixels. The app owns one, installs it with
// Service<ScreenState> and keeps it equal to the window's drawable size (or the size
// the options ask for in a headless run); cameras and the UI read it.
struct ScreenState {
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    // The screen in force, or nullptr when none is installed.
    static ScreenState* Current();
};

}  // namespace engine

// The facade game code reads the screen size through. With no screen installed it
// reads the portrait default and a new size goes nowhere.
namespace Screen {
int width();
int height();
void SetSize(int width, int height);
}  // namespace Screen
