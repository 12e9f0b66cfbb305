#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/foundation/EnumNames.h"
#include "game/foundation/MSingleton.h"

namespace game {

// The themed worlds: which one is played, which ones the player has unlocked, and what
// the theme collection works towards (the next locked theme, or boxes once every theme
// is unlocked). It names the world scene of the current theme and loads the world
// scenes of normal and bonus levels. Everything it keeps is saved the moment it changes.
class SceneThemeController : public MSingleton<SceneThemeController> {
public:
    // The values are saved, so they never change.
    enum class ThemeType { Snow = 0, City = 1, ModernCityScene = 2, Moon = 3 };
    enum class CollectType { theme = 0, box = 1 };

    bool isUnlockAllTheme = false;            // designer test switch: every theme is unlocked
    ThemeType defaultType = ThemeType::Snow;  // designer: the theme every player owns
    ThemeType currType = ThemeType::Snow;
    CollectType currCollectType = CollectType::theme;
    ThemeType currCollectThemeType = ThemeType::City;
    // The order in which the collection unlocks the themes.
    std::vector<ThemeType> unlockThemeOrder = {ThemeType::City, ThemeType::ModernCityScene,
                                               ThemeType::Moon};
    std::map<ThemeType, bool> themeDataDic;  // unlocked state, the default theme included
    float currCollectProgress = 0;           // 0 to 1
    bool isChangeScene = false;              // the collection screens have a switch pending
    ThemeType changeToThemeType = ThemeType::Snow;
    std::string bonusSceneName = "BonusScene";  // designer: the bonus level's world scene
    // Designer: the riders' bonus-level look, as material descriptions.
    nlohmann::json bonus_HelMet;
    nlohmann::json bonus_Skate;
    nlohmann::json bonus_Clothes;
    bool isBonusCollect = false;  // a collection screen was opened from a bonus level

    // The world scene of the city theme under the new-city-scene experiment.
    static constexpr const char* NewCitySceneName = "chengShi_2_0";
    // How far the collection count is raised when the collection turns to a theme.
    static constexpr int ModernCityCollectTimes = 10;
    static constexpr int MoonCollectTimes = 25;

    // Loads the saved theme state and repairs it so the unlocked themes always form a
    // prefix of the unlock order and agree with what is being collected.
    void Awake() override;

    ThemeType GetCurrType() const { return currType; }
    // Saves the theme; callers set currType themselves.
    void ChangeScene(ThemeType type);
    // The world scene to load for the current theme; "" when no theme entry names one.
    std::string GetCurrSceneName() const;
    // Loads the current theme's world scene and tells everyone it loaded.
    void LoadNormalLevel();
    // Loads the bonus scene, tells everyone, and gives the player the bonus look 0.1 s later.
    void LoadBonusLevel();
    bool IsThemeUnlock(ThemeType type) const;
    void UnLockThemeType(ThemeType type);
    int GetThemeCount() const { return static_cast<int>(themeDataDic.size()); }
    // The default theme plus the unlocked themes of the unlock order.
    int GetUnLockThemeCount() const;
    bool IsCollectTheme() const { return currCollectType == CollectType::theme; }
    ThemeType GetCollectThemeType() const { return currCollectThemeType; }
    float GetCollectProgress() const { return currCollectProgress; }
    void ChangeProgress(float progress);
    // Moves the collection on to its next target: the next locked theme of the order,
    // else boxes. Progress starts again from 0.
    void ChangeCollectItem();

    // The saved key of a theme's unlocked state.
    static std::string ThemeDataKey(ThemeType type);

    static constexpr float BonusLookDelay = 0.1f;

private:
    // The player rider takes the bonus level's look.
    void ChangePersonBonus();
    // The player rider takes its own look again.
    void ChangePersonNormal();
    // Marks a theme unlocked and saves it.
    void SaveUnlocked(ThemeType type);
    int IndexInOrder(ThemeType type) const;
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

template <>
struct EnumNames<SceneThemeController::CollectType> {
    using V = SceneThemeController::CollectType;
    static constexpr std::pair<std::string_view, V> entries[] = {
        {"theme", V::theme},
        {"box", V::box},
    };
};

}  // namespace game
