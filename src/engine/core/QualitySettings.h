#pragma once

namespace engine {

// Render quality the game asks for; the renderer reads it every frame, so a change
// takes effect on the next frame.
struct QualitySettings {
    bool shadows = true;   // real shadow maps; blob shadows when off
    int antiAliasing = 4;  // MSAA samples: 0, 2 or 4
    float shadowDistance = 60.0f;
};

}  // namespace engine
