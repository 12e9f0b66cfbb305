#pragma once
#include "game/foundation/EngineTypes.h"

namespace game {

// Widens a background widget on a screen wider than 9:16, once.
class FitBgWidget : public Component {
public:
    WeakRef<GameObject> uiWidget;  // default: this object

    void Awake() override;
};

}  // namespace game
