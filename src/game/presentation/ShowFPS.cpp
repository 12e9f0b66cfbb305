#include "game/presentation/ShowFPS.h"

#include <cstdio>

#include "engine/app/DevOverlay.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace game {

void ShowFPS::Update() {
    if (Input::GetKeyDown(engine::Key::F1)) isVisible = !isVisible;
    // Real time, so a paused game still shows how fast it draws.
    ++m_FrameCount;
    timePassed += Time::unscaledDeltaTime();
    if (timePassed > fpsMeasuringDelta) {
        m_FPS = static_cast<float>(m_FrameCount) / timePassed;
        m_FrameCount = 0;
        timePassed = 0;
    }
    if (!isVisible) return;
    char text[32];
    std::snprintf(text, sizeof text, "FPS: %.1f", m_FPS);
    DevOverlayLabels::Add(static_cast<float>(Screen::width()) / 2 - 40, 0, 200, 200, text,
                          styleColor, styleFontSize);
}

}  // namespace game
