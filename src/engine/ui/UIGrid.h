#pragma once
#include "engine/core/Component.h"

namespace engine {

// Lays its children out in cells, first child at the grid's own position, then along
// rows (Horizontal: rightwards, `maxPerLine` to a row, rows going down) or columns
// (Vertical: downwards, then the next column to the right). Reposition() places them
// now; `repositionNow` asks for it at the next late update; it also runs on Start.
class UIGrid : public Component {
public:
    enum class Arrangement : uint8_t { Horizontal, Vertical };
    Arrangement arrangement = Arrangement::Horizontal;
    float cellWidth = 200;
    float cellHeight = 200;
    int maxPerLine = 0;        // 0: one line
    bool hideInactive = true;  // inactive children take no cell
    bool repositionNow = false;

    void Start() override { Reposition(); }
    void LateUpdate() override {
        if (repositionNow) Reposition();
    }
    void Reposition();
};

}  // namespace engine
