#pragma once
#include "game/foundation/EngineTypes.h"

namespace game {

// Sizes its widget to the largest 9:16 area that fits the screen (720 x 1280 on a screen
// of 9:16 or wider; the full width and a shorter height on a narrower one), on creation
// and after every resize of the screen.
class UIWidgetFit : public Component {
public:
    WeakRef<GameObject> uiWidget;  // default: this object
    int width = 720;
    int height = 1280;

    void Awake() override;
    void Update() override;
    void Fit();
};

}  // namespace game
