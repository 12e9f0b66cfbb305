#pragma once
#include "game/foundation/EngineTypes.h"

namespace game {

// Developer overlay that prints the measured frame rate at the top of the screen.
// F1 shows or hides it while the game runs.
class ShowFPS : public Component {
public:
    float fpsMeasuringDelta = 1.0f;
    float timePassed = 0;
    int m_FrameCount = 0;
    float m_FPS = 0;
    Color styleColor{0.1f, 0.35f, 1.0f, 1.0f};  // blue
    float styleFontSize = 40;
    bool isVisible = true;

    void Update() override;
};

}  // namespace game
