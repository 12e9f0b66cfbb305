/*
 * Multiplies the local x of both elements by the width factor, so with a factor of 1.25 positions
 * of -200 and 200 become -250 and 250.
 */
#include "game/screens/FitDouble.h"

#include "engine/render/Screen.h"
#include "game/screens/FitMath.h"

namespace game {

void FitDouble::Awake() {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    if (!FitMath::IsWider(w, h)) return;
    const float k = FitMath::K(w, h);
    for (GameObject* go : {leftItem.Get(), rightItem.Get()}) {
        if (!go) continue;
        Vec3 p = go->transform().localPosition();
        p.x *= k;
        go->transform().SetLocalPosition(p);
    }
}

}  // namespace game
