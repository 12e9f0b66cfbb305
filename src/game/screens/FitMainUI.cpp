/*
 * Shifts each listed element a single time, sideways by the extra half width and down for the
 * banner.
 */
#include "game/screens/FitMainUI.h"

#include "engine/render/Screen.h"
#include "game/screens/FitMath.h"
#include "game/services/ABTest.h"

namespace game {

void FitMainUI::SetPosition() {
    if (isInit) return;
    isInit = true;
    const float k =
        FitMath::K(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    const float half = FitMath::ReferenceWidth / 2;
    for (const WeakRef<GameObject>& item : itemData) {
        GameObject* go = item.Get();
        if (!go) continue;
        Vec3 p = go->transform().localPosition();
        // With k = 1.25 the half width grows from 360 to 450, so x = 300 becomes 390, still 60
        // from the edge.
        if (k > 1) p.x = k * half - (half - p.x);
        if (ABTest::IsCollectSkin()) p.y -= CollectSkinDrop;
        go->transform().SetLocalPosition(p);
    }
}

}  // namespace game
