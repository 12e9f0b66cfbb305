#pragma once

namespace engine {

// Size of the frame the game draws into, in pixels. The window (or the headless
// runner) keeps it current; cameras and the UI read it.
struct ScreenState {
    int width = 540;
    int height = 960;
    // The screen in force (installed with Service<ScreenState>), else a process default.
    static ScreenState& Current();
};

}  // namespace engine

// The facade game code reads the screen size through.
namespace Screen {
int width();
int height();
void SetSize(int width, int height);
}  // namespace Screen
