#pragma once
#include "game/foundation/EngineTypes.h"

namespace game {

// Spreads a left and a right element apart on a screen wider than 9:16, once.
class FitDouble : public Component {
public:
    WeakRef<GameObject> leftItem, rightItem;

    void Awake() override;
};

}  // namespace game
