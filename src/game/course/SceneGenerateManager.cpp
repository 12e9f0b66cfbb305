#include "game/course/SceneGenerateManager.h"

#include "game/run/GameController.h"
#include "game/run/LevelManager.h"

namespace game {

float SceneGenerateManager::GetLevelLength() const {
    if (LevelManager::Instance()->isGuideLevel()) return 150.0f;
    if (GameController::Instance()->newViewType != GameController::NewViewType::None)
        return 4000.0f;
    return levelLength;
}

}  // namespace game
