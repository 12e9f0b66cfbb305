/*
 * Switches off a piece's detail objects according to device quality, leaving them as they are when
 * there is no QualityManager.
 */
#include "game/course/SceneResource.h"

#include "game/presentation/QualityManager.h"

namespace game {

namespace {
void HideAll(const std::vector<WeakRef<GameObject>>& items) {
    // Expired entries are skipped, so lists may outlive their objects.
    for (const WeakRef<GameObject>& item : items)
        if (GameObject* go = item.Get()) go->SetActive(false);
}
}  // namespace

void SceneResource::Init() {
    const QualityManager* quality = QualityManager::Instance();
    if (!quality) return;
    if (!quality->IsShowSceneMiddleItem()) HideAll(middleItem);
    if (!quality->IsShowSceneSmallItem()) HideAll(smallItem);
}

}  // namespace game
