#pragma once
#include <string_view>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/UIButton.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The few widget calls the screens make, on an object that may be missing or may hold a
// different widget: each does nothing then, so a screen with a part left out of its
// prefab still works.
void SetProgressValue(GameObject* go, float value);
void SetLabelText(GameObject* go, std::string_view text);
void SetWidgetAlpha(GameObject* go, float alpha);
float GetWidgetAlpha(GameObject* go);
void SetScale(GameObject* go, float scale);
void SetWidgetHeight(GameObject* go, float height);
void SetWidgetWidth(GameObject* go, float width);
// The widget's size in UI units, (0, 0) without one.
Vec2 GetWidgetSize(GameObject* go);

// Scales `go` uniformly to `to` in `time` (unscaled time unless `gameTime`), owned by
// `owner`. A missing object still gives a tween of that length, so what waits for its
// end still happens.
engine::TweenHandle ScaleTween(const Component* owner, const WeakRef<GameObject>& go, float to,
                               float time, engine::Ease ease, bool gameTime = false);

// Calls `owner->method()` when the button on `go` is clicked (nothing without one).
template <class T>
void BindClick(const WeakRef<GameObject>& go, T* owner, void (T::*method)()) {
    GameObject* g = go.Get();
    if (auto* button = g ? g->GetComponent<engine::UIButton>() : nullptr)
        button->onClick.Add(owner, method);
}

}  // namespace game
