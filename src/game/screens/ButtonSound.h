#pragma once
#include "game/foundation/EngineTypes.h"

namespace game {

// Plays the click sound when the button on its object is clicked.
class ButtonSound : public Component {
public:
    void Awake() override;
    void OnClick();
};

}  // namespace game
