#pragma once
#include <string_view>
#include <utility>

#include "game/foundation/EnumNames.h"

namespace game {

// The three kinds of course piece a part is made of. The names are part of the pool
// keys ("Snow_Road_0_3"), so they are written exactly so.
enum class SceneResourceType { Road = 0, Decoration = 1, Content = 2 };

template <>
struct EnumNames<SceneResourceType> {
    using V = SceneResourceType;
    static constexpr std::pair<std::string_view, V> entries[] = {
        {"Road", V::Road},
        {"Decoration", V::Decoration},
        {"Content", V::Content},
    };
};

}  // namespace game
