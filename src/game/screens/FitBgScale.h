#pragma once
#include "game/foundation/EngineTypes.h"
#include "game/foundation/EnumNames.h"

namespace game {

// Stretches a background object along one axis on a screen wider than 9:16, once.
class FitBgScale : public Component {
public:
    enum class Dir { x = 0, y = 1, z = 2 };
    Dir dir = Dir::z;

    void Awake() override;
};

template <>
struct EnumNames<FitBgScale::Dir> {
    using V = FitBgScale::Dir;
    static constexpr std::pair<std::string_view, V> entries[] = {
        {"x", V::x}, {"y", V::y}, {"z", V::z}};
};

}  // namespace game
