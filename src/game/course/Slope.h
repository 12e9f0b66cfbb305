#pragma once
#include <string_view>
#include <utility>

#include "game/foundation/EngineTypes.h"
#include "game/foundation/EnumNames.h"

namespace game {

// Names the kind of a ramp. Riders read ramps through their physics layers, not through
// this marker; it documents the piece and lets tools sort ramps.
class Slope : public Component {
public:
    enum class Type { low = 0, mid = 1, high = 2 };

    Type mType = Type::low;

    Type GetMType() const { return mType; }
};

template <>
struct EnumNames<Slope::Type> {
    using V = Slope::Type;
    static constexpr std::pair<std::string_view, V> entries[] = {
        {"low", V::low},
        {"mid", V::mid},
        {"high", V::high},
    };
};

}  // namespace game
