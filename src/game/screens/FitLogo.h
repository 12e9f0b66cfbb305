#pragma once
#include "game/foundation/EngineTypes.h"

namespace game {

// Sizes the logo once: to the host's own logo when it reports one (pixels to UI units),
// else shrunk with a screen narrower than 9:16.
class FitLogo : public Component {
public:
    WeakRef<GameObject> uiWidget;  // default: this object

    void Awake() override;
};

}  // namespace game
