#include "game/screens/ScreenWidgets.h"

#include "engine/tween/Tween.h"

namespace game {

using engine::Ease;
using engine::Tween;

void SetProgressValue(GameObject*, float) {}
void SetLabelText(GameObject*, std::string_view) {}
void SetWidgetAlpha(GameObject*, float) {}
float GetWidgetAlpha(GameObject*) {
    return 1;
}

void SetScale(GameObject* go, float scale) {
    if (go) go->transform().SetLocalScale(Vec3(scale, scale, scale));
}

void SetWidgetHeight(GameObject*, float) {}
void SetWidgetWidth(GameObject*, float) {}
Vec2 GetWidgetSize(GameObject*) {
    return Vec2(0, 0);
}

engine::TweenHandle ScaleTween(const Component* owner, const WeakRef<GameObject>& go, float to,
                               float time, engine::Ease ease, bool gameTime) {
    GameObject* g = go.Get();
    if (!g) return Tween::Delay(owner, time, nullptr).SetUpdate(!gameTime);
    return Tween::Scale(&g->transform(), to, time)
        .SetOwner(owner)
        .SetEase(ease)
        .SetUpdate(!gameTime);
}

}  // namespace game
