#pragma once
#include <vector>

#include "game/foundation/EngineTypes.h"

namespace engine {
class UITexture;
}

namespace game {

// Cycles a strip of arrows by stepping its texture's offset through a few places, so the
// arrows seem to run along a button.
class ArrowAnimation : public Component {
public:
    // The arrow strip; its texture offset is the left-bottom corner of its uv rectangle.
    WeakRef<engine::UITexture> mat;
    float changeTime = 0.12f;
    std::vector<Vec2> arr{{0.33f, 0.33f}, {0.66f, 0.66f}, {1, 1}};
    int index = 0;

    void Awake() override;
    void Advance();

private:
    void Apply();
};

}  // namespace game
