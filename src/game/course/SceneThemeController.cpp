/*
 * Holds the player's theme progress in memory and in Prefs side by side, and turns the current
 * theme into a scene to load. Awake reads the saved values and repairs the unlocked states; after
 * that, unlocking and collecting write both places together. ChangeScene is the exception: it
 * writes the saved theme alone, while GetCurrSceneName reads currType, so currType must be set
 * before LoadNormalLevel is called. ChangeCollectItem chooses its target from the unlocked states,
 * so a theme just won should be unlocked before the next choice is made.
 */
#include "game/course/SceneThemeController.h"

#include "engine/bus/Messenger.h"
#include "engine/prefs/Prefs.h"
#include "game/course/SceneGenerateManager.h"
#include "game/foundation/ConstantVar.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"
#include "game/services/ABTest.h"

namespace game {

std::string SceneThemeController::ThemeDataKey(ThemeType type) {
    // The key is built from the enum's number, so Moon is saved under the prefix followed by "3".
    // Renaming a theme keeps old saves readable; renumbering it would not.
    return ConstantVar::PlayerPrefs_ThemeData_Prefix + std::to_string(static_cast<int>(type));
}

void SceneThemeController::SaveUnlocked(ThemeType type) {
    Prefs::SetInt(ThemeDataKey(type), 1);
    themeDataDic[type] = true;
}

int SceneThemeController::IndexInOrder(ThemeType type) const {
    for (size_t i = 0; i < unlockThemeOrder.size(); ++i)
        if (unlockThemeOrder[i] == type) return static_cast<int>(i);
    // Callers rely on -1 for a theme outside the order, such as Snow with the default list:
    // Awake's loop up to it does nothing, and ChangeCollectItem, which starts one further on,
    // begins at 0.
    return -1;
}

void SceneThemeController::Awake() {
    MSingleton::Awake();
    const ThemeType firstOfOrder = unlockThemeOrder.empty() ? defaultType : unlockThemeOrder[0];
    currType = static_cast<ThemeType>(
        Prefs::GetInt(ConstantVar::PlayerPrefs_CurrTheme, static_cast<int>(defaultType)));
    currCollectType = static_cast<CollectType>(
        Prefs::GetInt(ConstantVar::PlayerPrefs_CurrCollect, static_cast<int>(CollectType::theme)));
    currCollectThemeType = static_cast<ThemeType>(
        Prefs::GetInt(ConstantVar::PlayerPrefs_CurrCollectTheme, static_cast<int>(firstOfOrder)));

    themeDataDic.clear();
    // Ends as the index of the furthest unlocked theme, or -1 if there is none. If ModernCityScene
    // (1) is saved as unlocked but City (0) is not, it ends at 1 and City is then unlocked and
    // saved too.
    int lastUnlocked = -1;
    for (size_t i = 0; i < unlockThemeOrder.size(); ++i) {
        const ThemeType type = unlockThemeOrder[i];
        const bool unlocked =
            isUnlockAllTheme || type == defaultType || Prefs::GetInt(ThemeDataKey(type), 0) > 0;
        themeDataDic[type] = unlocked;
        if (unlocked) lastUnlocked = static_cast<int>(i);
    }
    // A theme unlocked later in the order means every one before it was unlocked too.
    for (int i = 0; i < lastUnlocked; ++i) SaveUnlocked(unlockThemeOrder[static_cast<size_t>(i)]);
    // What is being collected says how far the player has come.
    if (currCollectType == CollectType::box) {
        for (ThemeType type : unlockThemeOrder) SaveUnlocked(type);
    } else {
        // Themes before the target must have been won already. Collecting Moon (2) unlocks City
        // and ModernCityScene, while Moon keeps the state read above.
        const int collecting = IndexInOrder(currCollectThemeType);
        for (int i = 0; i < collecting; ++i) SaveUnlocked(unlockThemeOrder[static_cast<size_t>(i)]);
    }
    // The default theme need not be in the unlock order, so the loop above may have missed it.
    // Without this entry it would count as locked, and GetThemeCount would give 3 instead of 4
    // with the default settings.
    themeDataDic[defaultType] = true;
    currCollectProgress = Prefs::GetFloat(ConstantVar::PlayerPrefs_CurrCollectProgress, 0.0f);
}

void SceneThemeController::ChangeScene(ThemeType type) {
    Prefs::SetInt(ConstantVar::PlayerPrefs_CurrTheme, static_cast<int>(type));
}

std::string SceneThemeController::GetCurrSceneName() const {
    if (const GameController* run = GameController::Instance()) {
        // The run's special worlds come before the theme, and the space world wins if both flags
        // are set.
        if (run->isSpaceWorld) return run->spaceWorldSceneName;
        if (run->isGreenBg) return run->greenSceneName;
    }
    const SceneGenerateManager* course = SceneGenerateManager::Instance();
    if (!course) return {};
    for (const auto& path : course->scenePath) {
        if (path.themeType != currType) continue;
        // This sits inside the match, so the experiment's scene is used only if scenePath has an
        // entry for City.
        if (ABTest::IsNewCityScene() && currType == ThemeType::City) return NewCitySceneName;
        return path.sceneName;
    }
    return {};
}

void SceneThemeController::LoadNormalLevel() {
    const std::string sceneName = GetCurrSceneName();
    if (sceneName.empty())
        Debug::LogError("SceneThemeController : no world scene for the theme " +
                        std::string(EnumNameOf(currType)));
    else
        world().LoadScene(sceneName);
    Messenger::Broadcast(ConstantVar::Messenger_LoadedScene);
    ChangePersonNormal();
}

void SceneThemeController::LoadBonusLevel() {
    world().LoadScene(bonusSceneName);
    Messenger::Broadcast(ConstantVar::Messenger_LoadedScene);
    Invoke(this, &SceneThemeController::ChangePersonBonus, BonusLookDelay);
}

void SceneThemeController::ChangePersonBonus() {
    // The player is looked up when the delay ends, not when it starts, so a rider who appeared in
    // between gets the look and a missing one is skipped.
    if (const PlayerManager* players = PlayerManager::InstanceOrNull())
        if (Player* player = players->player.Get()) player->ChangeToBonus();
}

void SceneThemeController::ChangePersonNormal() {
    if (const PlayerManager* players = PlayerManager::InstanceOrNull())
        if (Player* player = players->player.Get()) player->ChangeToNormal();
}

bool SceneThemeController::IsThemeUnlock(ThemeType type) const {
    auto it = themeDataDic.find(type);
    return it != themeDataDic.end() && it->second;
}

void SceneThemeController::UnLockThemeType(ThemeType type) {
    SaveUnlocked(type);
}

int SceneThemeController::GetUnLockThemeCount() const {
    // Starts at 1 for the default theme, which therefore should not be listed in the unlock order,
    // or it would be counted twice. With only City unlocked besides it, the result is 2.
    int count = 1;
    for (ThemeType type : unlockThemeOrder) count += IsThemeUnlock(type) ? 1 : 0;
    return count;
}

void SceneThemeController::ChangeProgress(float progress) {
    currCollectProgress = progress;
    Prefs::SetFloat(ConstantVar::PlayerPrefs_CurrCollectProgress, currCollectProgress);
}

void SceneThemeController::ChangeCollectItem() {
    auto collect = [this](ThemeType type) {
        currCollectType = CollectType::theme;
        currCollectThemeType = type;
        Prefs::SetInt(ConstantVar::PlayerPrefs_CurrCollectTheme, static_cast<int>(type));
    };
    if (currCollectType == CollectType::box) {
        for (ThemeType type : unlockThemeOrder) {
            if (IsThemeUnlock(type)) continue;
            collect(type);
            break;
        }
    } else {
        const int collected = IndexInOrder(currCollectThemeType);
        // Boxes are the fallback, and collect switches back to a theme if a locked one follows.
        // After City (0) the search starts at 1; after Moon (2) it starts at 3, past the end, and
        // boxes stay.
        currCollectType = CollectType::box;
        for (size_t i = static_cast<size_t>(collected + 1); i < unlockThemeOrder.size(); ++i) {
            if (IsThemeUnlock(unlockThemeOrder[i])) continue;
            collect(unlockThemeOrder[i]);
            break;
        }
    }
    // Both branches meet here because collect saves the target theme but not the collect type.
    Prefs::SetInt(ConstantVar::PlayerPrefs_CurrCollect, static_cast<int>(currCollectType));
    ChangeProgress(0);
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    levels->ResetFinishAddCollectProgressTimes();
    if (!IsCollectTheme()) return;
    // Later themes are collected in more rounds, so the count jumps to where their
    // smaller per-run rate starts.
    const int times = levels->GetCollectTimes();
    // The count is raised but not lowered: at 12 it stays 12 for ModernCityScene, whose floor is
    // 10, and becomes 25 for Moon.
    if (currCollectThemeType == ThemeType::ModernCityScene && times < ModernCityCollectTimes)
        levels->SetCollectTimes(ModernCityCollectTimes);
    else if (currCollectThemeType == ThemeType::Moon && times < MoonCollectTimes)
        levels->SetCollectTimes(MoonCollectTimes);
}

}  // namespace game
