#pragma once
#include "game/foundation/EngineTypes.h"
#include "game/foundation/EnumNames.h"

namespace game {

// Fits a block of the layout once: on a wider screen than 9:16 it widens the widget; on a
// taller one it shrinks the whole block, keeping its top or bottom edge where it was.
class FitScaleWidget : public Component {
public:
    enum class BorderType { Top = 0, Bottom = 1, Center = 2 };

    WeakRef<GameObject> widget;  // default: this object
    BorderType type = BorderType::Center;
    bool isInit = false;
    float offsetY = 0;

    void Awake() override;
    // How far a shrunk Top block moved up (0 otherwise); fits first if not yet done.
    float GetOffsetY();
    void Init();
};

template <>
struct EnumNames<FitScaleWidget::BorderType> {
    using V = FitScaleWidget::BorderType;
    static constexpr std::pair<std::string_view, V> entries[] = {
        {"Top", V::Top}, {"Bottom", V::Bottom}, {"Center", V::Center}};
};

}  // namespace game
