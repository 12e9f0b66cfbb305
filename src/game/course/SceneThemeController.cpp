#include "game/course/SceneThemeController.h"

#include "engine/prefs/Prefs.h"
#include "game/foundation/ConstantVar.h"

namespace game {

void SceneThemeController::Awake() {
    MSingleton::Awake();
    currType = static_cast<ThemeType>(
        Prefs::GetInt(ConstantVar::PlayerPrefs_CurrTheme, static_cast<int>(defaultType)));
    currCollectThemeType = static_cast<ThemeType>(Prefs::GetInt(
        ConstantVar::PlayerPrefs_CurrCollectTheme, static_cast<int>(unlockThemeOrder[0])));
}

}  // namespace game
