#pragma once
#include <array>
#include <string_view>
#include <utility>

#include "game/foundation/EnumNames.h"
#include "game/foundation/MSingleton.h"

namespace game {

// The world themes: which one is played and which one the collection works towards.
// For now it holds the themes' saved choice only; unlocking, the world scene of a theme
// and the collection's progress come with the themed worlds.
class SceneThemeController : public MSingleton<SceneThemeController> {
public:
    // The values are saved, so they never change.
    enum class ThemeType { Snow = 0, City = 1, ModernCityScene = 2, Moon = 3 };

    ThemeType defaultType = ThemeType::Snow;  // designer: the theme every player owns
    ThemeType currType = ThemeType::Snow;
    ThemeType currCollectThemeType = ThemeType::City;
    std::array<ThemeType, 3> unlockThemeOrder = {ThemeType::City, ThemeType::ModernCityScene,
                                                 ThemeType::Moon};

    void Awake() override;

    ThemeType GetCurrType() const { return currType; }
    ThemeType GetCollectThemeType() const { return currCollectThemeType; }
};

template <>
struct EnumNames<SceneThemeController::ThemeType> {
    using V = SceneThemeController::ThemeType;
    static constexpr std::pair<std::string_view, V> entries[] = {
        {"Snow", V::Snow},
        {"City", V::City},
        {"ModernCityScene", V::ModernCityScene},
        {"Moon", V::Moon},
    };
};

}  // namespace game
