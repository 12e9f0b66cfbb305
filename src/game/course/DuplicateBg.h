#pragma once
#include "game/foundation/EngineTypes.h"

namespace game {

// A designer tool that tiles a background: copies of one widget in a grid of columns
// and rows under the tool's parent, each overlapping its neighbours by half a unit so
// no seam shows. Until the 2D widgets exist, the widget is a plain object and its size
// is given here.
class DuplicateBg : public Component {
public:
    WeakRef<GameObject> uiWidget;  // the tile to copy
    int horCount = 5;              // columns
    int verCount = 8;              // rows
    float widgetWidth = 0;         // the tile's size
    float widgetHeight = 0;

    static constexpr float Overlap = 0.5f;

    // Spelled so, as designers know it. Every cell but the first (0, 0), which is the
    // tile itself, gets a copy.
    void Deplicate();
};

}  // namespace game
