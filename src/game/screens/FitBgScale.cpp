/*
 * Multiplies one component of the object's local scale, the one dir picks as an index, by the
 * screen's width factor relative to 9:16.
 */
#include "game/screens/FitBgScale.h"

#include "engine/render/Screen.h"
#include "game/screens/FitMath.h"

namespace game {

void FitBgScale::Awake() {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    if (!FitMath::IsWider(w, h)) return;
    Vec3 scale = transform().localScale();
    scale[static_cast<int>(dir)] *= FitMath::K(w, h);
    transform().SetLocalScale(scale);
}

}  // namespace game
