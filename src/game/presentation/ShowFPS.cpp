#include "game/presentation/ShowFPS.h"

#include <cstdio>

#include "engine/app/App.h"
#include "engine/app/DevOverlay.h"
#include "engine/core/Service.h"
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
    // What the frame-time guard has lowered to keep frames in time, under the rate (only
    // where something is drawn).
    if (engine::App* app = engine::Service<engine::App>::Get(); app && app->renderer())
        DevOverlayLabels::Add(8, styleFontSize + 8, static_cast<float>(Screen::width()) - 16, 60,
                              app->frameGuardStatus(), styleColor, styleFontSize * 0.45f);
}

}  // namespace game
